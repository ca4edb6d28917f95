// Motion blocks of both versions, the motion, camera and end-behaviour
// entries.
#include "LwsLoader.h"
#include "LwsWords.h"

#include "EngineObject3d.h"
#include "FloatArrayList.h"
#include "FloatLinkedList.h"
#include "IntArrayList.h"
#include "IntLinkedList.h"
#include "Object3d.h"
#include "Parse.h"
#include "SplineOrLinearHandler.h"

#include <algorithm>
#include <cmath>

using namespace LwsWords;

namespace {

// Version-3 key times are seconds; at 30 frames a second a frame lasts
// this long (kept as the files have always been read).
constexpr float secondsPerFrameAt30 = 0.03333334f;
constexpr float degreesPerRadian = 57.29578f;

// Words of one version-1 key: nine values, frame, linear flag, TCB.
constexpr int wordsPerKey1 = 14;
// Words of one version-3 key line, and of an envelope around its keys.
constexpr int wordsPerKey3 = 10;
constexpr int wordsPerEnvelope3 = 9;

}  // namespace

float LwsLoader::secondsToFrames(float seconds) const
{
    const float rate = FramesPerSecond;
    if (!framesPerSecondSeen || rate == 30.0f || !std::isfinite(rate) || rate <= 0.0f)
        return seconds / secondsPerFrameAt30;
    return seconds * rate;
}

SplineOrLinearHandler* LwsLoader::makeMotion()
{
    return version3 ? makeMotion60() : makeMotion56();
}

SplineOrLinearHandler* LwsLoader::makeMotion56()
{
    String count = word();
    int keys = Parse::stringToInt(count.getString());
    // Keys the words left cannot hold are never read, nor a key past the
    // last word.
    keys = static_cast<int>(std::min<long>(keys, wordsLeft() / wordsPerKey1 + 1));

    FloatLinkedList values[SplineOrLinearHandler::StandardChannels];
    FloatLinkedList frames, tension, continuity, bias;
    IntLinkedList linear;
    for (int k = 0; k < keys && more() && wordsLeft() > 0; ++k) {
        for (FloatLinkedList& channel : values)
            channel.addLast(Parse::stringToFloat(word().getString()));
        frames.addLast(Parse::stringToFloat(word().getString()));
        linear.addLast(Parse::stringToInt(word().getString()));
        tension.addLast(Parse::stringToFloat(word().getString()));
        continuity.addLast(Parse::stringToFloat(word().getString()));
        bias.addLast(Parse::stringToFloat(word().getString()));
    }
    auto* motion = new SplineOrLinearHandler(SplineOrLinearHandler::StandardChannels);
    for (int i = 0; i < SplineOrLinearHandler::StandardChannels; ++i)
        motion->addChannel(i, values[i], frames, linear, tension, continuity, bias);
    motion->init();
    return motion;
}

SplineOrLinearHandler* LwsLoader::makeMotion60()
{
    wordB();
    int channels = integer();
    // A channel count may exceed the envelopes given, but never what the
    // words left could describe (beyond the nine channels of a motion); no
    // envelope is read past the last word.
    channels = static_cast<int>(std::min<long>(
        channels, std::max<long>(SplineOrLinearHandler::StandardChannels, wordsLeft() / wordsPerEnvelope3)));
    auto* motion = new SplineOrLinearHandler(channels);
    for (int e = 0; e < channels && more() && wordsLeft() > 0; ++e) {
        wordB();
        const int channel = integer();
        word();
        word();
        int keys = integer();
        if (keys == 0)
            keys = 1;
        keys = static_cast<int>(std::min<long>(keys, std::max<long>(1, wordsLeft() / wordsPerKey3)));
        auto* values = new FloatArrayList(keys);
        auto* frames = new FloatArrayList(keys);
        auto* linear = new IntArrayList(keys);
        auto* tension = new FloatArrayList(keys);
        auto* continuity = new FloatArrayList(keys);
        auto* bias = new FloatArrayList(keys);
        // Heading, pitch and bank are in radians; channel - 3 as unsigned
        // selects exactly channels 3, 4 and 5.
        const bool angle = static_cast<unsigned>(channel - 3) <= 2u;
        for (int k = 0; k < keys; ++k) {
            wordB();
            float value = real();
            if (angle)
                value *= degreesPerRadian;
            values->setFloat(value, k);
            frames->setFloat(secondsToFrames(real()), k);
            linear->setInt(integer() == 3 ? 1 : 0, k);
            for (int i = 0; i < 6; ++i)
                real();
        }
        wordB();
        const int pre = integer();
        const int post = integer();
        word();
        motion->setPreBehavior(channel, pre);
        motion->setEndBehavior(channel, post);
        if (motion->getSplineOrLinear(channel)) {
            motion->addChannel(channel, values, frames, linear, tension, continuity, bias);
        } else {
            delete values;
            delete frames;
            delete linear;
            delete tension;
            delete continuity;
            delete bias;
        }
    }
    motion->init();
    motion->checkIfProportional(SplineOrLinearHandler::SizeX);
    return motion;
}

void LwsLoader::attachMotion(EngineObject3d* item, SplineOrLinearHandler* motion, String& name)
{
    item->addMotion3d(motion, name);
    // An item keeps the first motion of a name; a later one stays current
    // for the entries that follow it and is released with the read.
    if (item->getMotion3d(name) != motion)
        refusedMotions.emplace_back(motion);
}

void LwsLoader::computeChunkObjectMotion(String& keyword, Object3d* group)
{
    if (!is(keyword, "ObjectMotion"))
        return;
    if (!version3) {
        word();
        word();
    }
    if (!more() || !group)
        return;
    SplineOrLinearHandler* motion = makeMotion();
    if (!currentItem) {
        delete motion;
        currentMotion = nullptr;
        return;
    }
    currentMotion = motion;
    attachMotion(currentItem, motion, objectMotionName);
}

void LwsLoader::computeChunkBoneMotion(String& keyword)
{
    if (!is(keyword, "BoneMotion"))
        return;
    if (!version3) {
        word();
        word();
    }
    if (!more() || !currentBone)
        return;
    SplineOrLinearHandler* motion = makeMotion();
    currentMotion = motion;
    attachMotion(currentBone, motion, boneMotionName);
}

void LwsLoader::computeChunkCameraMotion(String& keyword)
{
    if (is(keyword, "CameraName")) {
        cameraName = word();
        if (is(cameraName, "Camera"))
            cameraName = "(unnamed)";
        return;
    }
    if (!is(keyword, "CameraMotion"))
        return;
    if (!version3) {
        cameraName = word();
        word();
    }
    if (!more())
        return;
    // Before any group the camera takes the scene's group list and no
    // children list.
    auto* item = new EngineObject3d(EngineObject3d::Camera, firstImages, screenHandler, cache,
                                    currentGroup ? currentGroup->sceneGroups : groups,
                                    currentGroup ? currentGroup->children : nullptr, false, 0, 0, 0, 0, 0, 0,
                                    nullptr);
    camera = item;
    item->setMotion(makeMotion());

    const int index = groups->getObjectIndexByName(cameraName);
    if (index < 0) {
        Object3d* group = newGroup(cameraName);
        group->root = group->addCameraObject(cameraName, String(), item);
        currentItem = group->root;
    } else {
        currentGroup = groups->getObject(index);
        currentItem = currentGroup->addCameraObject(cameraName, String(), item);
    }
}

void LwsLoader::applyEndBehavior(SplineOrLinearHandler* motion)
{
    if (!more())
        return;
    String value = word();
    if (motion && value.getLength() > 0 && Parse::isItAInt(value.getString()))
        motion->setEndBehavior(Parse::stringToInt(value.getString()));
}

void LwsLoader::computeChunkEndBehavior(String& keyword, Object3d* group)
{
    if (is(keyword, "EndBehavior"))
        applyEndBehavior(group ? currentMotion : nullptr);
}

void LwsLoader::computeChunkEndBehaviorForLight(String& keyword)
{
    if (currentLight && is(keyword, "EndBehavior"))
        applyEndBehavior(currentLight->currentMotion);
}

void LwsLoader::computeChunkEndBehaviorForCamera(String& keyword)
{
    if (is(keyword, "EndBehavior"))
        applyEndBehavior(camera->currentMotion);
}
