/*
 * Builds a motion's channels and routes every operation either to one channel by index or, through
 * forEachChannel, to each channel present in the list. Key lists are handed to a channel first,
 * and init() then has each channel take its key count. behaviorHandler is the per-frame step: it
 * fixes the scene offset, advances the clocks, wraps or derives the local time, and evaluates.
 * Scene-wide readings such as the scene frame and frame count come from channel 0 alone.
 */
#include "SplineOrLinearHandler.h"

#include "FloatArrayList.h"

SplineOrLinearHandler::SplineOrLinearHandler(int n)
    : channelList(new ObjectArrayList<SplineOrLinear>(n))
{
    for (int i = 0; i < channelList->size; i++)
        channelList->setObject(new SplineOrLinear(), i);
}

SplineOrLinearHandler::~SplineOrLinearHandler()
{
    delete channelList;
}

SplineOrLinear* SplineOrLinearHandler::getSplineOrLinear(int i) const
{
    return channelList->getObject(i);
}

void SplineOrLinearHandler::addChannel(int i, FloatArrayList* values, FloatArrayList* frames,
                                       IntArrayList* linear, FloatArrayList* tension,
                                       FloatArrayList* continuity, FloatArrayList* bias)
{
    SplineOrLinear* channel = getSplineOrLinear(i);
    if (!channel)
        return;
    // These setters do not update the key count; init() must run after the lists are in place, or
    // the channel keeps evaluating with its old count.
    channel->setChannel(values);
    channel->setMotionFrame(frames);
    channel->setSplineOrLinear(linear);
    channel->setTension(tension);
    channel->setContinuity(continuity);
    channel->setBias(bias);
}

void SplineOrLinearHandler::addChannel(int i, FloatLinkedList& values, FloatLinkedList& frames,
                                       IntLinkedList& linear, FloatLinkedList& tension,
                                       FloatLinkedList& continuity, FloatLinkedList& bias)
{
    SplineOrLinear* channel = getSplineOrLinear(i);
    if (!channel)
        return;
    channel->addChannel(values);
    channel->addMotionFrame(frames);
    channel->addSplineOrLinear(linear);
    channel->addTension(tension);
    channel->addContinuity(continuity);
    channel->addBias(bias);
}

// Run once every channel has its lists; each channel takes its key count from its value list and
// evaluates once.
void SplineOrLinearHandler::init()
{
    forEachChannel([](SplineOrLinear& c) { c.init(); });
}

void SplineOrLinearHandler::setPreBehavior(int i, int behavior)
{
    if (SplineOrLinear* channel = getSplineOrLinear(i))
        channel->preBehavior = behavior;
}

void SplineOrLinearHandler::setEndBehavior(int i, int behavior)
{
    if (SplineOrLinear* channel = getSplineOrLinear(i))
        channel->postBehavior = behavior;
}

// The code reaches every present channel unchecked, so a value outside Behavior is stored as
// given.
void SplineOrLinearHandler::setPreBehavior(int behavior)
{
    forEachChannel([behavior](SplineOrLinear& c) { c.preBehavior = behavior; });
}

void SplineOrLinearHandler::setEndBehavior(int behavior)
{
    forEachChannel([behavior](SplineOrLinear& c) { c.postBehavior = behavior; });
}

// Only channel i's key count is walked, and a key the other lists lack reads as 0.0. So channel i
// with keys {1, 0} and channel i+1 with keys {1} still agree: key 1 of i+1 reads 0.0, which equals
// 0. The comparison is exact float equality.
int SplineOrLinearHandler::checkIfProportional(int i)
{
    SplineOrLinear* first = getSplineOrLinear(i);
    SplineOrLinear* second = getSplineOrLinear(i + 1);
    SplineOrLinear* third = getSplineOrLinear(i + 2);
    // A list without slots returns 0 before the loop and leaves the stored flag unchanged.
    if (!channelList->slots || !first || !second || !third)
        return 0;
    const int keys = first->getNumberOfKeys();
    for (int k = 0; k < keys; k++) {
        const float v = first->getKeyValue(k);
        if (second->getKeyValue(k) != v || third->getKeyValue(k) != v) {
            proportional = 0;
            return 0;
        }
    }
    proportional = 1;
    return 1;
}

void SplineOrLinearHandler::empty(int i, float v)
{
    if (SplineOrLinear* channel = getSplineOrLinear(i))
        channel->empty(v);
}

void SplineOrLinearHandler::empty()
{
    forEachChannel([](SplineOrLinear& c) { c.empty(0.0f); });
}

// A channel without a value list or data is skipped without evaluation. A channel with zero keys
// is only evaluated, so it shows 0.0 and its clocks stay put.
void SplineOrLinearHandler::behaviorHandler(float dt, float firstFrame, float frameCount)
{
    forEachChannel([=](SplineOrLinear& c) {
        if (!c.keyValues || !c.keyValues->data)
            return;
        if (c.keyValues->size == 0) {
            c.update();
            return;
        }
        // The offset and length take hold only on the first call in a channel's life, so a later
        // firstFrame or frameCount changes nothing here.
        c.setFirstFrameInScene(firstFrame, frameCount);
        c.increaseTime(dt);
        // Past the end the wrap already derived the local time.
        if (c.resetEndOfTime(frameCount) == 0)
            c.setSceneFrame();
        c.update();
    });
}

void SplineOrLinearHandler::forceResetTime(float f)
{
    forEachChannel([f](SplineOrLinear& c) { c.forceResetTime(f); });
}

void SplineOrLinearHandler::setSceneFrame(float f)
{
    forEachChannel([f](SplineOrLinear& c) { c.setSceneFrame(f); });
}

// This wraps or holds the clocks without evaluating, so `value` keeps its old number until
// update() runs.
void SplineOrLinearHandler::resetTime(float frameCount)
{
    forEachChannel([frameCount](SplineOrLinear& c) { c.resetEndOfTime(frameCount); });
}

void SplineOrLinearHandler::increaseTime(float dt)
{
    forEachChannel([dt](SplineOrLinear& c) { c.increaseTime(dt); });
}

void SplineOrLinearHandler::update()
{
    forEachChannel([](SplineOrLinear& c) { c.update(); });
}

// Despite the names, these two save and restore each channel's local time; the scene frame is not
// touched.
void SplineOrLinearHandler::tempStoreSceneFrame()
{
    forEachChannel([](SplineOrLinear& c) { c.tempStoreSceneFrame(); });
}

void SplineOrLinearHandler::tempRestoreSceneFrame()
{
    forEachChannel([](SplineOrLinear& c) { c.tempRestoreSceneFrame(); });
}

float SplineOrLinearHandler::getChannelValue(int i) const
{
    SplineOrLinear* channel = getSplineOrLinear(i);
    return channel ? channel->value : 0.0f;
}

// Channel 0 stands for the whole motion's clock. The value is truncated toward zero, so 12.9 gives
// 12 and -0.5 gives 0.
int SplineOrLinearHandler::getSceneFrame() const
{
    SplineOrLinear* channel = getSplineOrLinear(0);
    return channel ? SplineOrLinear::truncateFrame(channel->sceneFrame) : 0;
}

int SplineOrLinearHandler::getNumberOfSceneFrames() const
{
    SplineOrLinear* channel = getSplineOrLinear(0);
    return channel ? SplineOrLinear::truncateFrame(channel->sceneFrameCount) : 0;
}

float SplineOrLinearHandler::getTime(int i) const
{
    SplineOrLinear* channel = getSplineOrLinear(i);
    return channel ? channel->localTime : 0.0f;
}

int SplineOrLinearHandler::getPreBehavior(int i) const
{
    SplineOrLinear* channel = getSplineOrLinear(i);
    return channel ? channel->preBehavior : 0;
}

int SplineOrLinearHandler::getEndBehavior(int i) const
{
    SplineOrLinear* channel = getSplineOrLinear(i);
    return channel ? channel->postBehavior : 0;
}

// A missing channel reports 1, so a caller waiting for the end treats it as already finished.
int SplineOrLinearHandler::endOfTime(int i) const
{
    SplineOrLinear* channel = getSplineOrLinear(i);
    return channel ? channel->endOfTime() : 1;
}

void SplineOrLinearHandler::setChannelValue(int i, float v, int k)
{
    if (SplineOrLinear* channel = getSplineOrLinear(i))
        channel->setChannelValue(v, k);
}

void SplineOrLinearHandler::setChannelAllValues(int i, float v)
{
    if (SplineOrLinear* channel = getSplineOrLinear(i))
        channel->setChannelAllValues(v);
}
