// Scene time: restart, set, wind back and pre-calculate.
//
// The per-group time steps are applied here on the groups' children; they
// do what the groups' own time operations do.
#include "Scene3d.h"

#include "EngineObject3d.h"
#include "IntArrayList.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "SplineOrLinearHandler.h"

namespace {

// Frames before the end from which the scene counts as ended.
constexpr float endMargin = 3.0f;

template <class Step>
void forEachMotion(Object3d* group, Step step)
{
    if (!group->children)
        return;
    for (int i = 0; i < group->children->size; ++i) {
        EngineObject3d* child = group->children->getObject(i);
        if (child && child->currentMotion)
            step(child);
    }
}

// Every child rewound to the frame (its triangles hidden until drawn again).
void forceResetGroup(Object3d* group, float frame)
{
    forEachMotion(group, [frame](EngineObject3d* child) {
        if (child->mesh && child->mesh->triangleVisible)
            child->mesh->triangleVisible->clearBuffer(0);
        child->resetAllMotion3d(frame);
    });
    group->motion3dTime = frame;
}

void resetGroupTime(Object3d* group, float frameCount)
{
    forEachMotion(group, [frameCount](EngineObject3d* child) { child->currentMotion->resetTime(frameCount); });
    group->motion3dTime -= frameCount - 1.0f;
}

void setGroupFrame(Object3d* group, float frame)
{
    forEachMotion(group, [frame](EngineObject3d* child) { child->currentMotion->setSceneFrame(frame); });
    group->motion3dTime = frame;
}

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
                forceResetGroup(group, 0.0f);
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
            setGroupFrame(group, frame);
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
            resetGroupTime(group, sceneLength);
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
            resetGroupTime(group, sceneLength);
            setGroupFrame(group, frame);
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
            resetGroupTime(group, sceneLength);
    }
}
