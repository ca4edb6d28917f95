// Scene time: restart, set, wind back and pre-calculate.
#include "Scene3d.h"

#include "EngineObject3d.h"
#include "Object3d.h"
#include "SplineOrLinearHandler.h"

namespace {

// Frames before the end from which the scene counts as ended.
constexpr float endMargin = 3.0f;

// The groups that the time operations reach: those counted when the parent
// order was last sized, as far as the list still holds them.
int timedGroupCount(ObjectArrayList<Object3d>* groups, int treeSortGroupCount)
{
    const int n = groups ? groups->size : 0;
    return treeSortGroupCount < n ? treeSortGroupCount : n;
}

}  // namespace

void Scene3d::forceResetScene()
{
    if (camera) {
        currentFrame = 0.0f;
        if (camera->currentMotion)
            camera->currentMotion->forceResetTime(0.0f);
        for (int i = 0; groupList && i < groupList->size; ++i) {
            if (Object3d* group = groupList->getObject(i))
                group->forceResetTimeForSplineOrLinearHandler(0.0f);
        }
    }
    turnCounter = 0;
}

// Without a camera (or its motion) the groups still take the new time.
void Scene3d::setSceneFrame(float frame)
{
    currentFrame = frame;
    if (camera && camera->currentMotion)
        camera->currentMotion->setSceneFrame(frame);
    const int n = timedGroupCount(groupList, treeSortGroupCount);
    for (int i = 0; i < n; ++i) {
        if (Object3d* group = groupList->getObject(i))
            group->setSceneFrame(frame);
    }
    turnCounter = 0;
}

void Scene3d::resetScene()
{
    currentFrame -= sceneLength - 1.0f;
    if (camera && camera->currentMotion)
        camera->currentMotion->resetTime(sceneLength);
    const int n = timedGroupCount(groupList, treeSortGroupCount);
    for (int i = 0; i < n; ++i) {
        if (Object3d* group = groupList->getObject(i))
            group->resetTimeForSplineOrLinearHandler(sceneLength);
    }
    turnCounter = 0;
}

bool Scene3d::ifEndOfSceneReset(float)
{
    if (!checkEndOfScene())
        return false;
    resetScene();
    return true;
}

bool Scene3d::checkEndOfScene()
{
    return currentFrame >= sceneLength - endMargin;
}

void Scene3d::preCalcScene(float frame)
{
    const int n = groupList ? groupList->size : 0;
    for (int i = 0; i < n; ++i) {
        if (Object3d* group = groupList->getObject(i)) {
            group->resetTimeForSplineOrLinearHandler(sceneLength);
            group->setSceneFrame(frame);
            group->startSplineOrLinearHandler();
        }
    }
    for (int i = 0; i < n; ++i) {
        if (Object3d* group = groupList->getObject(i))
            group->mulTheMatrisTogether();
    }
    treeSortParentObject(0);
    for (int i = 0; i < n; ++i) {
        if (Object3d* group = groupList->getObject(i))
            group->resetTimeForSplineOrLinearHandler(sceneLength);
    }
}
