#pragma once
// One motion of a scene item (also called Motion3d): channels that move
// together, the item's pivot and its parent reference. Motions read from a
// scene file have nine channels: position X, Y, Z, heading, pitch, bank (in
// degrees), size X, Y, Z.
//
// Ownership: the motion owns its channel list, the channels in it and its
// parent name. The item that holds the motion owns the motion.
// Channel i means a channel present at index i; without one, setters change
// nothing and getters return 0, 0.0, null or (endOfTime) 1.
// Times are floats in frames. Main thread only.

#include "ObjectArrayList.h"
#include "SplineOrLinear.h"
#include "String.h"

class FloatArrayList;
class IntArrayList;
class FloatLinkedList;
class IntLinkedList;

class SplineOrLinearHandler {
public:
    // Channel indices of the nine-channel motions.
    enum Channel {
        PositionX = 0, PositionY, PositionZ, Heading, Pitch, Bank, SizeX, SizeY, SizeZ,
        StandardChannels
    };

    // n new channels keyed "0" .. n-1; n <= 0 gives a motion without channels.
    explicit SplineOrLinearHandler(int n);
    ~SplineOrLinearHandler();
    SplineOrLinearHandler(SplineOrLinearHandler const&) = delete;
    SplineOrLinearHandler& operator=(SplineOrLinearHandler const&) = delete;

    // Channel i takes ownership of the six lists; without channel i they stay
    // the caller's.
    void addChannel(int i, FloatArrayList* values, FloatArrayList* frames, IntArrayList* linear,
                    FloatArrayList* tension, FloatArrayList* continuity, FloatArrayList* bias);
    // Channel i copies the six lists; the caller keeps them.
    void addChannel(int i, FloatLinkedList& values, FloatLinkedList& frames, IntLinkedList& linear,
                    FloatLinkedList& tension, FloatLinkedList& continuity, FloatLinkedList& bias);
    void init();

    void setPreBehavior(int i, int behavior);
    void setEndBehavior(int i, int behavior);
    void setPreBehavior(int behavior);
    void setEndBehavior(int behavior);
    // Whether channels i, i+1, i+2 agree at every key of channel i; stores and
    // returns the proportional flag (0 when a channel is missing, flag kept).
    int checkIfProportional(int i);
    void empty(int i, float v);
    void empty();

    // Per-frame step: dt frames on, the scene's first frame and length.
    void behaviorHandler(float dt, float firstFrame, float frameCount);
    void forceResetTime(float f);
    void setSceneFrame(float f);
    void resetTime(float frameCount);
    void increaseTime(float dt);
    void update();
    void tempStoreSceneFrame();
    void tempRestoreSceneFrame();

    float getChannelValue(int i) const;
    // Scene frame of channel 0, truncated; 0 without channel 0.
    int getSceneFrame() const;
    int getNumberOfSceneFrames() const;
    float getTime(int i) const;
    int getPreBehavior(int i) const;
    int getEndBehavior(int i) const;
    int endOfTime(int i) const;
    SplineOrLinear* getSplineOrLinear(int i) const;
    void setChannelValue(int i, float v, int k);
    void setChannelAllValues(int i, float v);

    // Fields, in the system's order; the readers, items and groups use them
    // directly. Parent positions are 1-based, -1 for none.
    float pivotX = 0.0f, pivotY = 0.0f, pivotZ = 0.0f;
    float pivotHeading = 0.0f, pivotPitch = 0.0f, pivotBank = 0.0f;
    int parentIndex = -1;       // parent item among the group's children
    int parentGroupIndex = -1;  // parent group in the scene's group list
    int parentChildNumber = -1; // set by the camera-parent command; never read here
    unsigned char parentByName = 0;
    String parentName;
    // Parent item given as the n-th item of a kind (1 object, 2 light,
    // 3 camera, 4 bone); boneOwnerNumber: object owning a parent bone.
    int parentType = 0;
    int parentNumber = -1;
    // The same for resolving the parent group.
    int parentGroupType = 0;
    int parentGroupNumber = -1;
    int boneOwnerNumber = -1;
    int parentGroupBoneOwnerNumber = -1;
    // 0: the item is neither drawn nor depth-sorted.
    unsigned char drawable = 1;
    // 1: the three size channels agree at every key.
    unsigned char proportional = 0;
    ObjectArrayList<SplineOrLinear>* channelList;

private:
    template <typename F>
    void forEachChannel(F f) const
    {
        for (int i = 0; i < channelList->size; i++) {
            if (SplineOrLinear* channel = channelList->getObject(i))
                f(*channel);
        }
    }
};
