// Timeline tasks: added in order, applied for the current frame, removed all
// at once.
#include "Scene3d.h"

#include "AddRemoveObjectTask.h"
#include "DirectionMovementTask.h"
#include "Object3d.h"
#include "SwitchCameraTask.h"

namespace {

// A name that getObject3d does not find changes nothing.
void setVisibly(Scene3d& scene, String& name, bool on)
{
    if (Object3d* group = scene.getObject3d(name))
        group->setVisibly(on);
}

}  // namespace

void Scene3d::addRemoveTask(String groupBefore, String groupAfter, String text3, String text4, String text7,
                            float time)
{
    // addLast keeps tasks in the order they were added, and computeTasks applies them in that
    // order.
    taskList->addLast(new AddRemoveObjectTask(groupBefore, groupAfter, text3, text4, text7, time));
}

void Scene3d::addSwitchCameraTask(String cameraBefore, String cameraAfter, float time)
{
    taskList->addLast(new SwitchCameraTask(cameraBefore, cameraAfter, time));
}

void Scene3d::addDirectionMomvementTask(String text1, String text2, float value1, String text3, float value2,
                                        float value3, float value4)
{
    taskList->addLast(new DirectionMovementTask(text1, text2, value1, text3, value2, value3, value4));
}

void Scene3d::removeAllTasks()
{
    taskList->removeAllObjects();
}

// Each task sets its state again from scratch by comparing currentFrame with its time, so jumping
// back in time restores the earlier state. Example: time 50 at frame 30 shows groupBefore, hides
// groupAfter and sets state 1. Direction movement tasks are skipped. A later task of the same kind
// overrides an earlier one.
void Scene3d::computeTasks()
{
    for (int i = 0; i < taskList->count; ++i) {
        Engine3dTask* task = taskList->getObject(i);
        if (!task || (task->type != Engine3dTask::AddRemoveObject && task->type != Engine3dTask::SwitchCamera))
            continue;
        const bool before = currentFrame < task->time;
        if (task->type == Engine3dTask::AddRemoveObject) {
            setVisibly(*this, task->groupBefore, before);
            setVisibly(*this, task->groupAfter, !before);
        } else {
            setCameraNoReset(before ? task->cameraBefore : task->cameraAfter);
        }
        task->state = before ? 1 : 0;
    }
}
