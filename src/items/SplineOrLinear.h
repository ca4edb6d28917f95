#pragma once
// One animated number of a scene item (a motion channel): keys (value, frame,
// linear flag; tension, continuity and bias are kept for the file's sake but
// never evaluated), a pre and a post behaviour, and two clocks, the scene frame
// the channel is told and the local time it evaluates from.
//
// Units: every time is a float in frames. The key time of key k is the
// first-frame offset + its frame; the channel is evaluated at local time + the
// first key time. Every evaluation writes `value`.
//
// Ownership: the channel owns its six key lists; the set* operations take the
// list handed over and delete the one held before, the add* operations copy.
// Key arrays are read only after init() or empty() has taken the key count;
// a channel without keys never reads key data and shows 0.0.
// Main thread only.

class FloatArrayList;
class IntArrayList;
class FloatLinkedList;
class IntLinkedList;

class SplineOrLinear {
public:
    // Behaviour codes before the first and after the last key.
    enum Behavior { Reset = 0, Constant = 1, Repeat = 2, Oscillate = 3, OffsetRepeat = 4, Linear = 5 };

    SplineOrLinear();
    ~SplineOrLinear();
    SplineOrLinear(SplineOrLinear const&) = delete;
    SplineOrLinear& operator=(SplineOrLinear const&) = delete;

    // Take ownership of a key list, deleting the one held so far.
    void setChannel(FloatArrayList* values);
    void setMotionFrame(FloatArrayList* frames);
    void setSplineOrLinear(IntArrayList* linear);
    void setTension(FloatArrayList* list);
    void setContinuity(FloatArrayList* list);
    void setBias(FloatArrayList* list);

    // Store a copy of a linked list as the key list; the caller keeps its list.
    void addChannel(FloatLinkedList& values);
    void addMotionFrame(FloatLinkedList& frames);
    void addSplineOrLinear(IntLinkedList& linear);
    void addTension(FloatLinkedList& list);
    void addContinuity(FloatLinkedList& list);
    void addBias(FloatLinkedList& list);

    // Key count from the value list, key length 0, then one evaluation.
    void init();
    // Turns the channel into one key of value v at frame 0.
    void empty(float v);
    // Value of key k (0 <= k < key count), then evaluates; other k: nothing.
    void setChannelValue(float v, int k);
    void setChannelAllValues(float v);

    // Fixes the first-frame offset and key length, once per channel life.
    void setFirstFrameInScene(float firstFrame, float frameCount);
    // Advances both clocks by dt frames and evaluates; one key: nothing.
    void increaseTime(float dt);
    // Wraps (or, for the constant post behaviour, holds) the scene frame at
    // frameCount - 1; returns 1 when it did, else 0.
    int resetEndOfTime(float frameCount);
    // Scene frame = f, local time derived from it through the behaviours.
    void setSceneFrame(float f);
    void setSceneFrame();
    // Back to scene frame 0; the argument is not used.
    void forceResetTime(float unused);
    // Evaluates the value at the current local time.
    void update();
    // Local time for a scene frame before the first key time.
    void calcPreTime();

    float getTime() const { return localTime; }
    float getSceneFrame() const { return sceneFrame; }
    float getValue() const { return value; }
    // Size of the key value list, -1 without one.
    int getNumberOfKeys() const;
    // Value of key k; 0.0 for a key the list lacks, as a missing key reads.
    float getKeyValue(int k) const;

    void tempStoreSceneFrame() { savedLocalTime = localTime; }
    void tempRestoreSceneFrame() { localTime = savedLocalTime; }
    int preTime() const;
    int afterPreTime() const;
    int endTime() const;
    // 1 once the scene frame reaches the last key's frame (without offset).
    int endOfTime() const;
    void calcAfterPreTime();
    void calcEndTime();

    // a / b when b > 0, else 0.
    static float div(float a, float b);
    // Truncation toward zero; beyond int range it saturates, NaN gives 0.
    static int truncateFrame(float f);
    // Straight line from (ta, va) to (tb, vb) at the local time.
    float calculateLinear(float ta, float tb, float va, float vb) const;
    static void hermite(float s, float* h1, float* h2, float* h3, float* h4);
    // Hermite value of the segment start -> end at the local time; the last
    // six arguments (tension, continuity, bias of both keys) are not used.
    float calculateSpline(float tPrev, float tStart, float tEnd, float tNext,
                          float vPrev, float vStart, float vEnd, float vNext,
                          float, float, float, float, float, float) const;

    // Fields, in the system's order; read directly by the motion.
    float savedLocalTime = 0.0f;
    int postBehavior = Constant;
    int preBehavior = Constant;
    float value = 0.0f;
    float sceneFrameCount = 0.0f;
    float localTime = 0.0f;
    float sceneFrame = 0.0f;
    FloatArrayList* keyValues = nullptr;
    FloatArrayList* keyFrames = nullptr;
    IntArrayList* keyLinear = nullptr;
    FloatArrayList* keyTension = nullptr;
    FloatArrayList* keyContinuity = nullptr;
    FloatArrayList* keyBias = nullptr;
    int keyCount = 0;
    int previousKey = 0;
    int startKey = 0;
    int endKey = 0;
    int nextKey = 0;
    int preRepeatCount = 0;
    int postRepeatCount = 0;
    int keyLength = 0;
    int firstFrameOffset = 0;
    unsigned char offsetSet = 0;

private:
    float keyFrame(int k) const;
    float keyTime(int k) const { return static_cast<float>(firstFrameOffset) + keyFrame(k); }
    float firstKeyTime() const { return keyTime(0); }
    float lastKeyTime() const { return keyTime(keyCount - 1); }
    // Post-behaviour part of setSceneFrame for a scene frame past the last key.
    void deriveEndTime(float f);
    static float hermiteAt(float t, float tPrev, float tStart, float tEnd, float tNext,
                           float vPrev, float vStart, float vEnd, float vNext);
};
