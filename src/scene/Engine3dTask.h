#pragma once
// A timeline task of a scene: ties a change of the scene to a frame of its
// timeline. The kinds (AddRemoveObjectTask, SwitchCameraTask,
// DirectionMovementTask) only fill the fields of their own use, the state
// and the type; the scene's task list owns the tasks and Scene3d::computeTasks
// applies them. Times are in frames. Main thread only.

#include "String.h"

class Engine3dTask {
public:
    enum Type { AddRemoveObject = 0, SwitchCamera = 1, DirectionMovement = 2 };

    Engine3dTask() = default;
    ~Engine3dTask() = default;
    Engine3dTask(Engine3dTask const&) = delete;
    Engine3dTask& operator=(Engine3dTask const&) = delete;

    String groupBefore;      // shown before the trigger time, hidden from it on
    String groupAfter;       // hidden before the trigger time, shown from it on
    String text3;            // kept, not read
    String text4;            // kept, not read
    String cameraBefore;     // camera group before the trigger time
    String cameraAfter;      // camera group from the trigger time on
    String text7;            // kept, not read
    String directionText1;
    float time = 0.0f;       // trigger time in frames
    String directionText2;
    float directionValue1 = 0.0f;
    String directionText3;
    float directionValue2 = 0.0f, directionValue3 = 0.0f, directionValue4 = 0.0f;
    int directionWord = 0;
    // 1 when last applied in the before form, 0 in the after form; written
    // only, nothing reads it.
    unsigned char state = 0;
    int type = AddRemoveObject;
};
