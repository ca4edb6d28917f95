/*
 * Builds a camera-switch task by storing both camera names and the trigger time, with state 1 and
 * type SwitchCamera.
 */
#include "SwitchCameraTask.h"

SwitchCameraTask::SwitchCameraTask(String cameraBefore, String cameraAfter, float time)
{
    this->cameraBefore = cameraBefore;
    this->cameraAfter = cameraAfter;
    this->time = time;
    state = 1;
    type = SwitchCamera;
}
