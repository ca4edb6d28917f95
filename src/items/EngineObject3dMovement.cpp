/*
 * Moves an item every frame in two ways: by keyboard-style direction movement along its heading,
 * and by interpolation along a line between two other items. executeDirectionMovement takes a
 * snapshot for collision put-back, runs down the stop countdown, and then steps the default
 * position along the forward row of a heading-only matrix. The camera variant reuses whatever
 * bank, pitch and heading matrices were last built and moves a fixed 0.35 along them, Y included.
 * calcStartToEndObjectPosition places the item on the line from startItem to endItem over
 * startEndDuration frames ending at startEndEndTime. It uses the end item's preCalcMotionFrame to
 * look ahead to where that item will be.
 */
#include "CollisionObject.h"
#include "EngineObject3d.h"
#include "Matris.h"
#include "Object3d.h"
#include "Rotations.h"

// stopMotionName is the group motion that is started when the movement countdown runs out.
void EngineObject3d::setDirectionMovementValues(Object3d* group, float speed, float second, float animSpeed,
                                                String stopMotion, String secondMotion)
{
    movementGroup = group;
    movementSpeed = speed;
    movementValueB = second;
    movementStepSpeed = animSpeed;
    stopMotionName = stopMotion;
    secondMotionName = secondMotion;
}

// Zeroes the position, the default angles and the movement angles, then lets the rules item clear
// its collision objects.
void EngineObject3d::setDirectionMovementResetPosition(EngineObject3d* rulesItem)
{
    defaultPositionX = defaultPositionY = defaultPositionZ = 0.0f;
    defaultHeading = defaultPitch = defaultBank = 0.0f;
    movementHeading = movementPitch = movementBank = 0.0f;
    if (rulesItem)
        rulesItem->resetCollisionObjects();
}

void EngineObject3d::executeDirectionMovement(float frames, ObjectArrayList<Object3d>* groups)
{
    // After a collision put the item back the first snapshot is kept, so
    // every later put-back returns to where it stood before that collision.
    if (collisionFlag3 == 0) {
        tempStoreDefualt();
        Matris::copy4x4Matris(worldMatrix, collisionStoredRotationMatrix);
    }
    if (directionMovement == 0)
        return;
    // The countdown runs only while movementFlag5 is 1. For example, with 2 frames left and a step
    // of 3 frames it reaches -1: all five flags are cleared, stepping stops, and the group's stop
    // motion starts at time 0.
    if (movementFlag5 == 1) {
        movementCountdown -= frames;
        if (movementCountdown < 0.0f) {
            movementFlag1 = movementFlag2 = movementFlag3 = movementFlag4 = movementFlag5 = 0;
            if (movementGroup)
                movementGroup->setMotion3d(stopMotionName, 0.0f);
        }
    }
    mulTheMatrisTogetherForDirectionMovement(frames, groups);
}

void EngineObject3d::mulTheMatrisTogetherForDirectionMovement(float frames, ObjectArrayList<Object3d>*)
{
    // Only the heading is non-zero, so movementMatrix is a pure heading rotation. Its row 2 is the
    // forward direction in the XZ plane.
    Rotations::makeObject3dMatris(movementHeading, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, bankMatrix,
                                  headingMatrix, pitchMatrix, pivotTranslation, positionTranslation);
    Matris::clear4x4Matris(workMatrix1);
    Matris::clear4x4Matris(movementMatrix);
    Matris::mul4x4Matris(bankMatrix, pitchMatrix, workMatrix1);
    Matris::mul4x4Matris(workMatrix1, headingMatrix, movementMatrix);

    float step = 0.0f;
    // When both flags are set, flag 4 is applied last and backward wins. For example, speed 0.5
    // over 2 frames gives a step of +1.0 forward or -1.0 backward.
    if (movementFlag3 == 1) {
        step = frames * movementSpeed;
        if (movementGroup)
            movementGroup->setAnimSpeed(movementStepSpeed);
    }
    if (movementFlag4 == 1) {
        step = -movementSpeed * frames;
        if (movementGroup)
            movementGroup->setAnimSpeed(movementStepSpeed);
    }
    // Y is left unchanged, so this movement stays on the ground plane.
    defaultPositionX += step * movementMatrix[2][0];
    defaultPositionZ += step * movementMatrix[2][2];
}

// The matrices are not rebuilt here, so the direction comes from the last angles fed to the
// rotation matrices. moveBackward is tested first and wins over moveForward.
void EngineObject3d::mulTheMatrisTogetherForCameraDirectionMovement()
{
    Matris::clear4x4Matris(workMatrix1);
    Matris::clear4x4Matris(movementMatrix);
    Matris::mul4x4Matris(bankMatrix, pitchMatrix, workMatrix1);
    Matris::mul4x4Matris(workMatrix1, headingMatrix, movementMatrix);
    float step = 0.0f;
    if (moveBackward == 1)
        step = -0.35f;
    else if (moveForward == 1)
        step = 0.35f;
    defaultPositionX += step * movementMatrix[2][0];
    defaultPositionY += step * movementMatrix[2][1];
    defaultPositionZ += step * movementMatrix[2][2];
}

void EngineObject3d::calcStartToEndObjectPosition(float, float sceneTime)
{
    // A zero duration returns before the divisions below. Once nullObject is set, the
    // interpolation is finished for good.
    if (!startItem || !endItem || startEndDuration == 0.0f || nullObject != 0)
        return;
    if (sceneTime > startEndEndTime) {
        nullObject = 1;
        return;
    }
    // Mode 0 follows the start item every frame. Mode 1 captures its position once and then
    // becomes 2, which keeps that point.
    if (startEndStartMode == 0 || startEndStartMode == 1) {
        startPointX = startItem->worldMatrix[3][0];
        startPointY = startItem->worldMatrix[3][1];
        startPointZ = startItem->worldMatrix[3][2];
        if (startEndStartMode == 1)
            startEndStartMode = 2;
    }
    if (startEndEndMode == 0) {
        endPointX = endItem->worldMatrix[3][0];
        endPointY = endItem->worldMatrix[3][1];
        endPointZ = endItem->worldMatrix[3][2];
    } else if (startEndEndMode == 1) {
        endItem->preCalcMotionFrame(sceneTime + startEndDuration);
        endPointX = endItem->linkMatrix[3][0];
        endPointY = endItem->linkMatrix[3][1];
        endPointZ = endItem->linkMatrix[3][2];
        defaultHeading = math3d.calcXAngleBetween2Vertices(startPointX, startPointZ, endPointX, endPointZ);
        defaultPitch = math3d.calcXAngleBetween2Vertices(startPointY, startPointZ, endPointY, endPointZ);
        startEndEndMode = 2;
    }
    // Before the start time u is negative: the item lies on the line's
    // extension behind the start point.
    const float u = startEndDuration - (startEndEndTime - sceneTime);
    // u counts frames since the start time. For example, with duration 10, end time 50 and scene
    // time 45, u is 5 and the item sits halfway along the line.
    defaultPositionX = startPointX + ((endPointX - startPointX) / startEndDuration) * u;
    defaultPositionY = startPointY + ((endPointY - startPointY) / startEndDuration) * u;
    defaultPositionZ = startPointZ + ((endPointZ - startPointZ) / startEndDuration) * u;
    // With the position set, the local matrices and the child matrix are rebuilt for this frame.
    startSplineOrLinearHandler();
    mulTheMatrisTogetherObject3dChild();
}
