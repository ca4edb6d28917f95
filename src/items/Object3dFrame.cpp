/*
 * Runs a group's per-frame work: drawing visible children with optional depth-sort queuing,
 * counting polygons, a distance-based freeze, and advancing, resetting and saving the time of each
 * child's current motion together with the group's motion3dTime. The freeze state updateOneTime is
 * shared with the motion and tree passes; checkUpdateOneTime moves it between 1 and 2.
 */
#include "EngineObject3d.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "SplineOrLinearHandler.h"
#include "ZSort.h"

#include <climits>
#include <cmath>

namespace {

template <class F>
void forEachMotion(Object3d& group, F f)
{
    group.forEachChild([&f](EngineObject3d& child) {
        if (child.currentMotion)
            f(*child.currentMotion);
    });
}

}  // namespace

void Object3d::addCamera(EngineObject3d* camera)
{
    forEachChild([camera](EngineObject3d& child) { child.addCamera(camera); });
}

void Object3d::draw3dAcc(ObjectLinkedList<LightObject>* lights, float x, float y, float z)
{
    draw3dAcc(lights, x, y, z, nullptr);
}

void Object3d::draw3dAcc(ObjectLinkedList<LightObject>* lights, float x, float y, float z, ZSort* zsort)
{
    // Without a root nothing is drawn, even if children exist.
    if (!root)
        return;
    forEachChild([&](EngineObject3d& child) {
        if (!child.visible)
            return;
        child.draw3dAcc(lights, x, y, z);
        if (!zsort)
            return;
        // The fills run after every group has drawn; by then a later item of
        // the same mesh has overwritten the mesh's arrays.
        if (child.checkSharedMesh())
            child.keepSortedCopies();
        zsort->addPolyZList(&child);
    });
}

void Object3d::draw()
{
    forEachChild([](EngineObject3d&) {});
}

int Object3d::countPolygons()
{
    if (!root)
        return 0;
    long long sum = 0;
    forEachChild([&sum](EngineObject3d& child) {
        // Only meshes in cache state 2 that have a triangle surface list count, and a mesh shared
        // by several items is counted once per item; the 64-bit sum is clamped to INT_MAX.
        if (child.mesh && child.mesh->cacheState == 2 && child.mesh->triangleSurfaces)
            sum += child.mesh->triangleSurfaces->size;
    });
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

void Object3d::checkUpdateOneTime(float x, float y, float z, bool)
{
    // A value of 0 switches the check off. From 1 the group is set to 2 (frozen) and returns to 1
    // only while the viewer is closer than updateOneTimeDistance; a frozen group is measured too,
    // so it wakes when the viewer comes near. Example: root at the origin and viewer at (3, 4, 0)
    // give d = 5, so a distance of 10 keeps the group updating and a distance of 4 leaves it
    // frozen.
    if (updateOneTime == 0)
        return;
    if (updateOneTime == 1)
        updateOneTime = 2;
    // With no root the group stays at 2.
    if (!root)
        return;
    const float dx = x - root->getCalculatedPositionX();
    const float dy = y - root->getCalculatedPositionY();
    const float dz = z - root->getCalculatedPositionZ();
    float sum = dx * dx + dy * dy;
    sum = sum + dz * dz;
    const float d = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    if (d < updateOneTimeDistance)
        updateOneTime = 1;
}

void Object3d::increaseTime(float dt, float firstFrame, float frameCount)
{
    if (updateOneTime == 2)
        return;
    const float step = dt * animSpeed;
    forEachChild([&](EngineObject3d& child) {
        // Children with a nonzero motionHold do not advance, though the group's time still does.
        if (child.motionHold == 0.0f)
            child.increaseTime(step, firstFrame, frameCount);
    });
    // Example: frameCount 31 gives a period of 30, so 29.5 plus a step of 1 is 30.5, which wraps
    // to 0.5.
    const float t = motion3dTime + step;
    motion3dTime = t;
    // One subtraction: a step of more than a period stays above until the next call.
    if (t >= frameCount - 1.0f)
        motion3dTime = t - (frameCount - 1.0f);
}

void Object3d::forceResetTimeForSplineOrLinearHandler(float frame)
{
    if (!children)
        return;
    forEachChild([frame](EngineObject3d& child) {
        if (!child.currentMotion)
            return;
        // The triangle visibility buffer is cleared only for children that have a current motion.
        if (child.mesh && child.mesh->triangleVisible)
            child.mesh->triangleVisible->clearBuffer(0);
        child.resetAllMotion3d(frame);
    });
    motion3dTime = frame;
}

void Object3d::forceResetTimeForSplineOrLinearHandler(String& name, float frame)
{
    forEachChild([&](EngineObject3d& child) {
        if (child.currentMotion)
            child.resetMotion3d(name, frame);
    });
    motion3dTime = frame;
}

void Object3d::resetTimeForSplineOrLinearHandler(float frameCount)
{
    forEachMotion(*this, [frameCount](SplineOrLinearHandler& m) { m.resetTime(frameCount); });
    // One period is taken off unconditionally, so a time below the period goes negative.
    motion3dTime = motion3dTime - (frameCount - 1.0f);
}

void Object3d::setSceneFrame(float frame)
{
    forEachMotion(*this, [frame](SplineOrLinearHandler& m) { m.setSceneFrame(frame); });
    motion3dTime = frame;
}

void Object3d::tempStoreSceneFrame()
{
    forEachMotion(*this, [](SplineOrLinearHandler& m) { m.tempStoreSceneFrame(); });
    // There is one slot only: a second store before a restore overwrites the first.
    storedMotion3dTime = motion3dTime;
}

void Object3d::tempRestoreSceneFrame()
{
    forEachMotion(*this, [](SplineOrLinearHandler& m) { m.tempRestoreSceneFrame(); });
    motion3dTime = storedMotion3dTime;
}

void Object3d::executeDirectionMovement(float dt, ObjectArrayList<Object3d>* groups)
{
    forEachChild([&](EngineObject3d& child) { child.executeDirectionMovement(dt, groups); });
}
