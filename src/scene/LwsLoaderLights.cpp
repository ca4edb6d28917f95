// Light entries, ambient light, camera values and the backdrop entries.
#include "LwsLoader.h"
#include "LwsWords.h"

#include "EngineObject3d.h"
#include "Object3d.h"
#include "Parse.h"
#include "Scene3d.h"
#include "System.h"
#include "SplineOrLinearHandler.h"

#include <string>

using namespace LwsWords;

void LwsLoader::computeAddLight(String& keyword)
{
    if (!is(keyword, "AddLight"))
        return;
    // The light's name is words[1], and the sixth word must be "LightMotion", possibly after
    // "SchematicPosition" and its two values.
    String words[6];
    for (String& w : words)
        w = word();
    if (is(words[5], "SchematicPosition")) {
        word();
        word();
        words[5] = word();
    }
    // When the sixth word does not match, the words are consumed but no light is made.
    if (!is(words[5], "LightMotion"))
        return;
    // The light is named by the word after "LightName" in both versions; the
    // version-1 word after "LightMotion" names only the motion.
    String name = words[1];
    // Version-1 files carry two more words after the motion word, and these are skipped before the
    // motion matching the version is made.
    if (!version3) {
        word();
        word();
    }
    SplineOrLinearHandler* motion = version3 ? makeMotion60() : makeMotion56();

    // Each light gets a group of its own and becomes that group's root and the currentItem.
    // computeLight then applies the settings that follow to it through currentLight.
    Object3d* group = newGroup(name);
    auto* light = new EngineObject3d(EngineObject3d::Light, firstImages, screenHandler, cache, group->sceneGroups,
                                     group->children, false, 0, 0, 0, 0, 0, 0, group);
    light->setMotion(motion);
    currentLight = light;
    EngineObject3d* item = group->addLightObject(name, String(), light);
    group->root = item;
    currentItem = item;
}

void LwsLoader::computeLight(String& keyword)
{
    if (is(keyword, "AmbientColor")) {
        ambientRed = real();
        ambientGreen = real();
        ambientBlue = real();
    } else if (is(keyword, "AmbIntensity") || is(keyword, "AmbientIntensity")) {
        // The intensity applies to the colour read before it; in version 3, a colour of 1,1,1 at
        // 0.25 gives 0.25 for each channel.
        ambientIntensity = real();
        // The scene takes the colour as read in both versions.
        if (scene)
            scene->setAmbientColour(ambientRed * ambientIntensity, ambientGreen * ambientIntensity,
                                    ambientBlue * ambientIntensity);
    } else if (currentLight) {
        if (is(keyword, "LightColor")) {
            // The colour is kept as text until the intensity arrives, so a colour must come before
            // its intensity; otherwise the previous light's text is used.
            lightRedText = word();
            lightGreenText = word();
            lightBlueText = word();
        } else if (is(keyword, "LgtIntensity") || is(keyword, "LightIntensity")) {
            const float intensity = real();
            const float r = Parse::stringToFloat(lightRedText.getString());
            const float g = Parse::stringToFloat(lightGreenText.getString());
            const float b = Parse::stringToFloat(lightBlueText.getString());
            if (!version3) {
                // In version 1, colours are divided by 255 and scaled by intensity plus 1: a
                // colour of 255,128,0 at intensity 0 gives 1, about 0.502 and 0.
                const float scale = intensity + 1.0f;
                currentLight->setDiffuseColour(scale * r / 255.0f, scale * g / 255.0f, scale * b / 255.0f);
                currentLight->setAmbientColour(ambientRed / 255.0f * ambientIntensity,
                                               ambientGreen / 255.0f * ambientIntensity,
                                               ambientBlue / 255.0f * ambientIntensity);
            } else {
                // In version 3, the colour is simply multiplied by the intensity.
                currentLight->setDiffuseColour(r * intensity, g * intensity, b * intensity);
                currentLight->setAmbientColour(ambientIntensity * ambientRed, ambientIntensity * ambientGreen,
                                               ambientIntensity * ambientBlue);
            }
        } else if (is(keyword, "LightType")) {
            currentLight->setLightType(integer());
        } else if (is(keyword, "LightConeAngle")) {
            currentLight->setConeAngle(real());
        } else if (is(keyword, "LightEdgeAngle")) {
            currentLight->setEdgeAngle(real());
        } else if (is(keyword, "LightRange")) {
            currentLight->setLightRange(real());
        } else if (is(keyword, "LightFalloff")) {
            currentLight->setLightFalloff(real());
        }
    }
    // The parent and end-behaviour checks run for every keyword, including ones already handled
    // above.
    computeChunkParentLight(keyword);
    if (!version3)
        computeChunkEndBehaviorForLight(keyword);
}

void LwsLoader::computeChunkParentLight(String& keyword)
{
    // The parent word is consumed only when a light exists; otherwise it is read later as a
    // keyword.
    if (!currentLight || !isParentKeyword(keyword) || !more())
        return;
    String parent = word();
    if (currentLight->currentMotion)
        recordParent(currentLight->currentMotion, parent);
}

void LwsLoader::computeCameraValues(String& keyword)
{
    computeChunkCameraApertureHeight(keyword);
    computeChunkCameraZoomFactor(keyword);
    computeChunkCameraPixelAspect(keyword);
}

void LwsLoader::computeChunkCameraApertureHeight(String& keyword)
{
    setCameraValue(keyword, "ApertureHeight", &EngineObject3d::setCameraApertureHeight);
}

void LwsLoader::computeChunkCameraZoomFactor(String& keyword)
{
    setCameraValue(keyword, "ZoomFactor", &EngineObject3d::setCameraZoomFactor);
}

void LwsLoader::computeChunkCameraPixelAspect(String& keyword)
{
    setCameraValue(keyword, "PixelAspect", &EngineObject3d::setCameraPixelAspect);
}

void LwsLoader::setCameraValue(String& keyword, char const* name, void (EngineObject3d::*set)(float))
{
    // A value is read only when a camera exists and the keyword matches, and it goes to the setter
    // passed by member pointer.
    if (camera && is(keyword, name) && more())
        (camera->*set)(real());
}

void LwsLoader::computeChunkParentCamera(String& keyword)
{
    if (!isParentKeyword(keyword) || !more())
        return;
    // The parent word is consumed and recorded on the camera's motion when the camera has one.
    String parent = word();
    if (camera->currentMotion)
        recordParent(camera->currentMotion, parent);
}

// The background picture: the fifth word's file name, as an ".rgb" picture
// of the background folder.
void LwsLoader::computeChunkBGImage(String& keyword)
{
    if (!is(keyword, "BGImage"))
        return;
    String path;
    // Only the fifth word is kept as the path; if words run out before it, nothing is loaded.
    for (int i = 0; i < 5; ++i) {
        if (!more())
            return;
        path = word();
    }
    // Version-1 files separate folders with '\\', as in their object paths.
    const std::string full = text(path);
    // Version 1 also accepts '/'. A name with no separator or no dot gives an empty name. For
    // version 1, "Images\sky.tga" becomes "data/backGroundPictures/sky.rgb".
    const size_t slash = version3 ? full.rfind('/') : full.find_last_of("/\\");
    std::string name;
    if (slash != std::string::npos) {
        const std::string file = full.substr(slash + 1);
        const size_t dot = file.rfind('.');
        name = dot == std::string::npos ? std::string() : file.substr(0, dot);
    }
    String fileName(("data/backGroundPictures/" + name + ".rgb").c_str());
    System::println("LWSTexture");
    System::println(fileName);
    if (scene)
        scene->loadBackgroundPicture(fileName);
    // Up to three trailing words of the entry are skipped.
    for (int i = 0; i < 3 && more(); ++i)
        word();
}

// Version-1 colours are 0..255 as read (like its light colours), version-3
// ones 0..1; either is clamped to a byte rather than wrapped.
void LwsLoader::computeChunkBackdropColor(String& keyword)
{
    if (!is(keyword, "BackdropColor") || !more())
        return;
    unsigned char rgb[3];
    for (unsigned char& channel : rgb) {
        // For version 3, 0.5 gives 127.5, which is truncated to 127; for version 1, 300 gives 255.
        const float value = real() * (version3 ? 255.0f : 1.0f);
        // NaN fails both tests and gives 0.
        channel = value >= 255.0f ? 255 : value > 0.0f ? static_cast<unsigned char>(value) : 0;
        // When no word follows a channel, including the third, nothing is printed and the colour
        // is not set.
        if (!more())
            return;
    }
    System::println("BackdropColor");
    for (unsigned char channel : rgb)
        System::println(static_cast<int>(channel));
    if (scene)
        scene->setBackGroundColour(rgb[0], rgb[1], rgb[2]);
}
