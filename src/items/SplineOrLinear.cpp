/*
 * Evaluates one animation channel: key values at key frames, read at the current scene frame. Each
 * segment is read linearly or by a Hermite spline, and a chosen behaviour applies before the first
 * key and after the last. The object owns six lists; each set or add method deletes the list it
 * replaces. init takes the key count from the value list, setFirstFrameInScene then fixes
 * keyLength once, and increaseTime, setSceneFrame or resetEndOfTime move the time. Each of these
 * ends in update, which derives value from sceneFrame, localTime and the repeat counts the time
 * methods leave behind.
 */
#include "SplineOrLinear.h"

#include "FloatArrayList.h"
#include "FloatLinkedList.h"
#include "IntArrayList.h"
#include "IntLinkedList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Takes ownership of given; the held list is deleted unless it is the same pointer, so passing
// back the held list keeps it alive.
template <typename List>
void replaceList(List*& held, List* given)
{
    if (held != given)
        delete held;
    held = given;
}

} // namespace

SplineOrLinear::SplineOrLinear() = default;

// All six lists are owned; deleting a null one does nothing.
SplineOrLinear::~SplineOrLinear()
{
    delete keyValues;
    delete keyFrames;
    delete keyLinear;
    delete keyTension;
    delete keyContinuity;
    delete keyBias;
}

void SplineOrLinear::setChannel(FloatArrayList* values) { replaceList(keyValues, values); }
void SplineOrLinear::setMotionFrame(FloatArrayList* frames) { replaceList(keyFrames, frames); }
void SplineOrLinear::setSplineOrLinear(IntArrayList* linear) { replaceList(keyLinear, linear); }
void SplineOrLinear::setTension(FloatArrayList* list) { replaceList(keyTension, list); }
void SplineOrLinear::setContinuity(FloatArrayList* list) { replaceList(keyContinuity, list); }
void SplineOrLinear::setBias(FloatArrayList* list) { replaceList(keyBias, list); }

// The result of clone() on the linked list is stored and owned, replacing the held list.
void SplineOrLinear::addChannel(FloatLinkedList& values) { replaceList(keyValues, values.clone()); }
void SplineOrLinear::addMotionFrame(FloatLinkedList& frames) { replaceList(keyFrames, frames.clone()); }
void SplineOrLinear::addSplineOrLinear(IntLinkedList& linear) { replaceList(keyLinear, linear.clone()); }
void SplineOrLinear::addTension(FloatLinkedList& list) { replaceList(keyTension, list.clone()); }
void SplineOrLinear::addContinuity(FloatLinkedList& list) { replaceList(keyContinuity, list.clone()); }
void SplineOrLinear::addBias(FloatLinkedList& list) { replaceList(keyBias, list.clone()); }

void SplineOrLinear::init()
{
    // Only the value list sets the count; the other lists are read at the same indices.
    keyCount = keyValues ? keyValues->size : 0;
    if (keyCount < 0)
        keyCount = 0;
    // Zero until setFirstFrameInScene computes it, so until then the wraps and repeat counts treat
    // the channel as having no length.
    keyLength = 0;
    update();
}

void SplineOrLinear::empty(float v)
{
    auto oneFloat = [](float x) {
        // One-element lists: a single key at frame 0 holding v, with zero tension, continuity and
        // bias.
        auto* list = new FloatArrayList(1);
        list->setFloat(x, 0);
        return list;
    };
    setChannel(oneFloat(v));
    setMotionFrame(oneFloat(0.0f));
    setSplineOrLinear(new IntArrayList(1));
    setTension(oneFloat(0.0f));
    setContinuity(oneFloat(0.0f));
    setBias(oneFloat(0.0f));
    keyCount = 1;
    keyLength = 0;
    // With one key, update returns v without reading the linear flag.
    update();
}

void SplineOrLinear::setChannelValue(float v, int k)
{
    // An index outside the keys, or a missing value list, changes nothing and skips update.
    if (k < 0 || k >= keyCount || !keyValues)
        return;
    keyValues->setFloat(v, k);
    update();
}

void SplineOrLinear::setChannelAllValues(float v)
{
    if (keyValues) {
        for (int k = 0; k < keyValues->size; k++)
            keyValues->setFloat(v, k);
    }
    update();
}

int SplineOrLinear::getNumberOfKeys() const
{
    // -1 when there is no value list, unlike keyCount, which is 0 then.
    return keyValues ? keyValues->size : -1;
}

float SplineOrLinear::getKeyValue(int k) const
{
    // A missing list reads as 0.
    return keyValues ? keyValues->getFloat(k) : 0.0f;
}

float SplineOrLinear::keyFrame(int k) const
{
    return keyFrames ? keyFrames->getFloat(k) : 0.0f;
}

void SplineOrLinear::setFirstFrameInScene(float firstFrame, float frameCount)
{
    // Runs once per object; later calls keep the first offset and length.
    if (offsetSet)
        return;
    sceneFrameCount = frameCount;
    // Truncated toward zero: a first frame of -12.7 gives an offset of 12; a first frame at or
    // after 0 gives 0.
    firstFrameOffset = firstFrame < 0.0f ? truncateFrame(-firstFrame) : 0;
    if (keyCount > 0) {
        // Saturated: corrupt frames must not overflow the difference.
        const long long length = static_cast<long long>(truncateFrame(keyFrame(keyCount - 1))) - truncateFrame(keyFrame(0));
        // Example: keys at frames 10.6 and 40.2 give 40 - 10 = 30.
        keyLength = static_cast<int>(std::clamp<long long>(length, std::numeric_limits<int>::min() + 1LL,
                                                           std::numeric_limits<int>::max()));
    } else {
        keyLength = 0;
    }
    offsetSet = 1;
}

void SplineOrLinear::increaseTime(float dt)
{
    // A channel with one key (or none) holds still.
    if (keyCount <= 1)
        return;
    // localTime is advanced as it stands, not wrapped; only setSceneFrame derives it again from
    // sceneFrame.
    localTime += dt;
    sceneFrame += dt;
    update();
}

int SplineOrLinear::resetEndOfTime(float frameCount)
{
    // Example with 100 frames: the last frame is 99, and a scene frame of 101.5 becomes 99 under
    // Constant and 2.5 otherwise, returning 1.
    const float lastFrame = frameCount - 1.0f;
    if (sceneFrame < lastFrame)
        return 0;
    sceneFrame = postBehavior == Constant ? lastFrame : sceneFrame - lastFrame;
    setSceneFrame(sceneFrame);
    update();
    return 1;
}

void SplineOrLinear::setSceneFrame()
{
    setSceneFrame(sceneFrame);
}

void SplineOrLinear::setSceneFrame(float f)
{
    if (keyCount <= 1)
        return;
    sceneFrame = f;
    // Example with a first key time of 10 and a last of 40: frame 25 gives localTime 15; frame 5
    // goes to calcPreTime and frame 45 to deriveEndTime.
    if (f < firstKeyTime())
        calcPreTime();
    else if (f < lastKeyTime())
        localTime = f - firstKeyTime();
    else
        deriveEndTime(f);
    update();
}

void SplineOrLinear::deriveEndTime(float f)
{
    const float past = f - lastKeyTime();
    // Example with the last key time 40, keyLength 30 and frame 105: past is 65, cycles 2 and
    // wrapped 5.
    const int cycles = keyLength > 0 ? truncateFrame(past / static_cast<float>(keyLength)) : 0;
    const float wrapped = past - static_cast<float>(cycles) * static_cast<float>(keyLength);
    switch (postBehavior) {
    case Reset:
    case Constant:
        // The frame before the last key, not the last key itself.
        localTime = static_cast<float>(keyLength) - 1.0f;
        break;
    case Repeat:
    case Oscillate:
        // Oscillate shares the wrapped time; update mirrors it as the length minus the time.
        localTime = wrapped;
        break;
    case OffsetRepeat:
        localTime = wrapped;
        // Counts the finished cycles plus the current one: 3 in the example above, so update adds
        // three times the last value minus the first.
        postRepeatCount = keyLength > 0 ? truncateFrame(static_cast<float>(cycles) + 1.0f) : 1;
        break;
    default:
        break;
    }
}

void SplineOrLinear::calcEndTime()
{
    if (keyCount < 1)
        return;
    deriveEndTime(sceneFrame);
}

void SplineOrLinear::calcPreTime()
{
    if (keyCount < 1)
        return;
    const float first = firstKeyTime();
    const float length = static_cast<float>(keyLength);
    // Example with a first key time of 70 and keyLength 30: whole is 2 and r is 10. At frame 25, k
    // is 0 and wrapped is 15, so Repeat gives 15, and Oscillate, with k 0, gives 25 + 20 = 45.
    const int whole = keyLength > 0 ? truncateFrame(first / length) : 0;
    // The first key time moved back by whole key lengths, as an integer frame.
    const float r = static_cast<float>(truncateFrame(first - static_cast<float>(whole) * length));
    const float sf = sceneFrame;
    const int k = keyLength > 0 ? truncateFrame((sf - r) / length) : 0;
    const float wrapped = (sf - r) - static_cast<float>(k) * length;
    switch (preBehavior) {
    case Reset:
    case Constant:
        localTime = 0.0f;
        break;
    case Repeat:
        localTime = sf < r ? sf + (length - r) : wrapped;
        break;
    case Oscillate:
        localTime = (sf < r || keyLength <= 0 || k == 0) ? sf + (length - r) : wrapped;
        break;
    case OffsetRepeat:
        if (sf < r) {
            localTime = sf + (length - r);
            preRepeatCount = keyLength > 0 ? truncateFrame((first - r) / length + 1.0f) : 1;
        } else {
            localTime = wrapped;
            // In the same example, OffsetRepeat gives trunc((70 - 25 - 1) / 30 + 1) = 2 repeats.
            preRepeatCount = keyLength > 0 ? truncateFrame((first - sf - 1.0f) / length + 1.0f) : 1;
        }
        break;
    default:
        break;
    }
}

void SplineOrLinear::forceResetTime(float)
{
    // sceneFrame takes localTime first. With more than one key, setSceneFrame then sets it to 0;
    // with one key or none it returns early, and sceneFrame keeps the copied localTime.
    sceneFrame = localTime;
    setSceneFrame(0.0f);
    update();
}

void SplineOrLinear::update()
{
    // Without keys there is nothing to read: the value is what a missing key
    // reads as.
    if (keyCount < 1) {
        value = 0.0f;
        return;
    }
    if (!keyValues || !keyLinear)
        return;

    const int n = keyCount;
    auto v = [this](int k) { return keyValues->getFloat(k); };
    if (n == 1) {
        // Every key index points at the only key.
        previousKey = startKey = endKey = nextKey = 0;
        value = v(0);
        return;
    }

    const float sf = sceneFrame;
    const float t0k = firstKeyTime();
    const float tNk = lastKeyTime();
    const bool before = sf < t0k;
    const bool after = sf >= tNk;

    // Example: value 0 at the first key time 10 and 10 at time 20, frame 5: the slope is 1 and the
    // value -5.
    if (preBehavior == Linear && before) {
        const float slope = div(v(1) - v(0), keyTime(1) - t0k);
        value = v(0) - slope * (t0k - sf);
        return;
    }
    if (postBehavior == Linear && after) {
        const float slope = div(v(n - 1) - v(n - 2), tNk - keyTime(n - 2));
        value = v(n - 1) + slope * (sf - tNk);
        return;
    }

    float addend = 0.0f;
    if (preBehavior == OffsetRepeat && before)
        addend = -(v(n - 1) - v(0)) * static_cast<float>(preRepeatCount);
    if (postBehavior == OffsetRepeat && after)
        addend = (v(n - 1) - v(0)) * static_cast<float>(postRepeatCount);

    const float length = static_cast<float>(keyLength);
    float work = localTime;
    // Mirrors the local time within the key length, so alternate passes run the keys backwards.
    if (preBehavior == Oscillate && before)
        work = length - localTime;
    if (postBehavior == Oscillate && after)
        work = length - work;

    // A frame equal to key k >= 1 evaluates the segment that ends at key k.
    const float t = work + t0k;
    int segment = 0;
    // Counts keys whose time lies strictly below t. Example with key times 0, 10, 20 and 30: t 15
    // gives segment 1; t 35 counts 3, which is clamped to 2, the last segment.
    for (int k = 1; k < n && t > keyTime(k); k++)
        segment++;
    if (segment > n - 2)
        segment = n - 2;

    float tPrev, tNext, vPrev, vNext;
    // With two keys whose times differ, both tangents reduce to v1 - v0, and the Hermite sum then
    // equals va + s (vb - va): a straight line even for a spline key.
    if (n == 2) {
        previousKey = 0; startKey = 0; endKey = 1; nextKey = 1;
        tPrev = keyTime(0); vPrev = v(0);
        tNext = keyTime(1); vNext = v(1);
    } else {
        previousKey = segment - 1; startKey = segment; endKey = segment + 1; nextKey = segment + 2;
        if (segment == 0) {
            // Virtual key before the first: start tangent V1 - V0, or 0 when
            // the keys oscillate back from here.
            previousKey = 0;
            tPrev = 2.0f * t0k - keyTime(1);
            vPrev = preBehavior == Oscillate ? v(1) : 2.0f * v(0) - v(1);
        } else {
            tPrev = keyTime(previousKey);
            vPrev = v(previousKey);
        }
        if (segment == n - 2) {
            nextKey = n - 1;
            tNext = 2.0f * tNk - keyTime(n - 2);
            vNext = postBehavior == Oscillate ? v(n - 2) : 2.0f * v(n - 1) - v(n - 2);
        } else {
            tNext = keyTime(nextKey);
            vNext = v(nextKey);
        }
    }

    const float ta = keyTime(startKey), tb = keyTime(endKey);
    const float va = v(startKey), vb = v(endKey);
    // The flag of the segment's start key chooses: non-zero is linear, zero is the spline.
    if (keyLinear->getInt(startKey) != 0)
        value = va + (t - ta) * div(vb - va, tb - ta) + addend;
    else
        value = hermiteAt(t, tPrev, ta, tb, tNext, vPrev, va, vb, vNext) + addend;
}

int SplineOrLinear::preTime() const
{
    // With the first key time not after the last, this and the next two tests split the frames
    // into before, between, and at or after the keys.
    return keyCount >= 1 && sceneFrame < firstKeyTime() ? 1 : 0;
}

int SplineOrLinear::afterPreTime() const
{
    return keyCount >= 1 && sceneFrame >= firstKeyTime() && sceneFrame < lastKeyTime() ? 1 : 0;
}

int SplineOrLinear::endTime() const
{
    return keyCount >= 1 && sceneFrame >= lastKeyTime() ? 1 : 0;
}

int SplineOrLinear::endOfTime() const
{
    // Reads the frame list directly, so it does not depend on keyCount or init.
    if (!keyFrames || keyFrames->size < 1)
        return 0;
    return sceneFrame >= keyFrames->getFloat(keyFrames->size - 1) ? 1 : 0;
}

void SplineOrLinear::calcAfterPreTime()
{
    if (keyCount < 1)
        return;
    localTime = sceneFrame - firstKeyTime();
}

int SplineOrLinear::truncateFrame(float f)
{
    // A float cast beyond int range is undefined; huge frame counts saturate.
    if (std::isnan(f))
        return 0;
    if (f >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (f <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

float SplineOrLinear::div(float a, float b)
{
    // A zero, negative or NaN divisor gives 0, so coincident or out-of-order key times yield a
    // zero slope instead of a division.
    return b > 0.0f ? a / b : 0.0f;
}

float SplineOrLinear::calculateLinear(float ta, float tb, float va, float vb) const
{
    // Uses localTime as the time, unlike update, which adds the first key time first.
    return va + (localTime - ta) * div(vb - va, tb - ta);
}

void SplineOrLinear::hermite(float s, float* h1, float* h2, float* h3, float* h4)
{
    // Cubic Hermite basis: at s 0 only h1 is 1 and at s 1 only h2; at s 0.5 they are 0.5, 0.5,
    // 0.125 and -0.125.
    const float s2 = s * s;
    const float s3 = s2 * s;
    *h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    *h2 = 3.0f * s2 - 2.0f * s3;
    *h3 = s3 - 2.0f * s2 + s;
    *h4 = s3 - s2;
}

float SplineOrLinear::calculateSpline(float tPrev, float tStart, float tEnd, float tNext,
                                      float vPrev, float vStart, float vEnd, float vNext,
                                      float, float, float, float, float, float) const
{
    // The last six arguments are not read; the curve is evaluated at localTime.
    return hermiteAt(localTime, tPrev, tStart, tEnd, tNext, vPrev, vStart, vEnd, vNext);
}

float SplineOrLinear::hermiteAt(float t, float tPrev, float tStart, float tEnd, float tNext,
                                float vPrev, float vStart, float vEnd, float vNext)
{
    const float d = tEnd - tStart;
    // A zero-length segment keeps h1 at 1 and the others at 0, so it returns vStart.
    float h1 = 1.0f, h2 = 0.0f, h3 = 0.0f, h4 = 0.0f;
    // Not clamped: outside the keys (no behaviour applying) the end cubics
    // extrapolate.
    if (d > 0.0f)
        hermite((t - tStart) / d, &h1, &h2, &h3, &h4);
    // Tangents from the neighbouring keys, scaled to this segment's spacing.
    const float m1 = (vEnd - vPrev) * div(d, tEnd - tPrev);
    const float m2 = (vNext - vStart) * div(d, tNext - tStart);
    // Example: keys (0,0), (10,10), (20,30), (30,30), segment 10 to 20, t 15: m1 = 30 * 10/20 =
    // 15, m2 = 20 * 10/20 = 10, value 5 + 15 + 1.875 - 1.25 = 20.625.
    return h1 * vStart + h2 * vEnd + h3 * m1 + h4 * m2;
}
