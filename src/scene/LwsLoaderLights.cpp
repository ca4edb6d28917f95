// Light entries, ambient light, camera values and the backdrop entries.
#include "LwsLoader.h"

#include "EngineObject3d.h"
#include "Object3d.h"
#include "Parse.h"
#include "SplineOrLinearHandler.h"

namespace {

bool is(String const& word, char const* keyword)
{
    return word == keyword;
}

bool isParentKeyword(String const& word)
{
    return is(word, "ParentObject") || is(word, "ParentItem");
}

}  // namespace

void LwsLoader::computeAddLight(String& keyword)
{
    if (!is(keyword, "AddLight"))
        return;
    String words[6];
    for (String& w : words)
        w = word();
    if (is(words[5], "SchematicPosition")) {
        word();
        word();
        words[5] = word();
    }
    if (!is(words[5], "LightMotion"))
        return;
    // The light is named by the word after "LightName" in both versions; the
    // version-1 word after "LightMotion" names only the motion.
    String name = words[1];
    if (!version3) {
        word();
        word();
    }
    SplineOrLinearHandler* motion = version3 ? makeMotion60() : makeMotion56();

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
        // The scene's own ambient light is set by the scene from these.
        ambientIntensity = real();
    } else if (currentLight) {
        if (is(keyword, "LightColor")) {
            lightRedText = word();
            lightGreenText = word();
            lightBlueText = word();
        } else if (is(keyword, "LgtIntensity") || is(keyword, "LightIntensity")) {
            const float intensity = real();
            const float r = Parse::stringToFloat(lightRedText.getString());
            const float g = Parse::stringToFloat(lightGreenText.getString());
            const float b = Parse::stringToFloat(lightBlueText.getString());
            if (!version3) {
                const float scale = intensity + 1.0f;
                currentLight->setDiffuseColour(scale * r / 255.0f, scale * g / 255.0f, scale * b / 255.0f);
                currentLight->setAmbientColour(ambientRed / 255.0f * ambientIntensity,
                                               ambientGreen / 255.0f * ambientIntensity,
                                               ambientBlue / 255.0f * ambientIntensity);
            } else {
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
    computeChunkParentLight(keyword);
    if (!version3)
        computeChunkEndBehaviorForLight(keyword);
}

void LwsLoader::computeChunkParentLight(String& keyword)
{
    if (!currentLight || !isParentKeyword(keyword) || !more())
        return;
    String parent = word();
    if (currentLight->currentMotion)
        recordParent(currentLight->currentMotion, parent);
}

void LwsLoader::computeCameraValues(String& keyword)
{
    void (EngineObject3d::*set)(float) = nullptr;
    if (is(keyword, "ApertureHeight"))
        set = &EngineObject3d::setCameraApertureHeight;
    else if (is(keyword, "ZoomFactor"))
        set = &EngineObject3d::setCameraZoomFactor;
    else if (is(keyword, "PixelAspect"))
        set = &EngineObject3d::setCameraPixelAspect;
    if (set && more())
        (camera->*set)(real());
}

void LwsLoader::computeChunkParentCamera(String& keyword)
{
    if (!isParentKeyword(keyword) || !more())
        return;
    String parent = word();
    if (camera->currentMotion)
        recordParent(camera->currentMotion, parent);
}

// The background picture and colour go to the scene, which takes them from
// its own entries; here their words are only consumed, in the same steps.
void LwsLoader::computeChunkBGImage(String& keyword)
{
    if (!is(keyword, "BGImage"))
        return;
    for (int i = 0; i < 5; ++i) {
        if (!more())
            return;
        word();
    }
    for (int i = 0; i < 3 && more(); ++i)
        word();
}

void LwsLoader::computeChunkBackdropColor(String& keyword)
{
    if (!is(keyword, "BackdropColor") || !more())
        return;
    for (int i = 0; i < 3; ++i) {
        real();
        if (!more())
            return;
    }
}
