#pragma once
// Task that switches the camera: the root of cameraBefore is the camera
// before the trigger time, that of cameraAfter from it on.

#include "Engine3dTask.h"

class SwitchCameraTask : public Engine3dTask {
public:
    SwitchCameraTask(String cameraBefore, String cameraAfter, float time);
};
