// Motion starts (channel values into angles, position, size and one of the
// two matrix sets) and the item's own matrix products.
#include "EngineObject3d.h"

#include "Matris.h"
#include "Rotations.h"
#include "SplineOrLinearHandler.h"

namespace {

using Channel = SplineOrLinearHandler::Channel;

// Multiplies the first three entries of row 3, which is where this code scales translations, by
// per-axis factors; the rest of the matrix stays unchanged.
void scaleRow3(float m[4][4], float x, float y, float z)
{
    m[3][0] *= x;
    m[3][1] *= y;
    m[3][2] *= z;
}

// Size over previous size: 1 after every start. A size channel at 0 would
// make it 0/0 and the whole world matrix not a number, so 0 counts as 1.
float sizeRatio(float size, float previous) { return previous != 0.0f ? size / previous : 1.0f; }

}  // namespace

void EngineObject3d::readPlacement(SplineOrLinearHandler* m)
{
    // Each position and angle is its channel value plus the item's default offset. Example: a
    // heading channel of 30 with defaultHeading 90 gives a heading of 120.
    positionX = m->getChannelValue(Channel::PositionX);
    positionY = m->getChannelValue(Channel::PositionY);
    positionZ = m->getChannelValue(Channel::PositionZ);
    heading = m->getChannelValue(Channel::Heading);
    pitch = m->getChannelValue(Channel::Pitch);
    bank = m->getChannelValue(Channel::Bank) + defaultBank;
    heading += defaultHeading;
    pitch += defaultPitch;
    positionX += defaultPositionX;
    positionY += defaultPositionY;
    positionZ += defaultPositionZ;
}

void EngineObject3d::readSizes(SplineOrLinearHandler* m, bool unit)
{
    // Light and camera starts ask for unit sizes and so ignore the size channels.
    if (unit) {
        sizeX = sizeY = sizeZ = 1.0f;
    } else {
        sizeX = m->getChannelValue(Channel::SizeX);
        sizeY = m->getChannelValue(Channel::SizeY);
        sizeZ = m->getChannelValue(Channel::SizeZ);
    }
    // Right after a start the previous sizes equal the current ones, which makes each size ratio
    // in productP exactly 1.
    previousSizeX = sizeX;
    previousSizeY = sizeY;
    previousSizeZ = sizeZ;
}

void EngineObject3d::buildPivotRotation(SplineOrLinearHandler* m, float rotation[4][4], float pivotB[4][4],
                                        float pivotH[4][4], float pivotP[4][4])
{
    // Computed once: a later change of motion keeps the first pivot rotation.
    if (!pivotRotationPending)
        return;
    Rotations::makeObject3dMatris(m->pivotHeading, m->pivotPitch, m->pivotBank, pivotB, pivotH, pivotP);
    // The pivot rotation is bank, then pitch, then heading; workMatrix1 serves only as scratch
    // here.
    Matris::mul4x4Matris(pivotB, pivotP, workMatrix1);
    Matris::mul4x4Matris(workMatrix1, pivotH, rotation);
    pivotRotationPending = 0;
}

void EngineObject3d::buildSet(SplineOrLinearHandler* m, float bankM[4][4], float headingM[4][4],
                              float pitchM[4][4], float pivotM[4][4], float positionM[4][4], float rotation[4][4],
                              float pivotB[4][4], float pivotH[4][4], float pivotP[4][4])
{
    buildPivotRotation(m, rotation, pivotB, pivotH, pivotP);
    // The item's own angles and position, together with the motion's pivot point, fill the five
    // matrices of the chosen set.
    Rotations::makeObject3dMatris(heading, pitch, bank, m->pivotX, m->pivotY, m->pivotZ, positionX, positionY,
                                  positionZ, bankM, headingM, pitchM, pivotM, positionM);
}

void EngineObject3d::startLocal(bool unitSize)
{
    SplineOrLinearHandler* m = currentMotion;
    if (!m)
        return;
    readPlacement(m);
    readSizes(m, unitSize);
    // Fills the local set, which productP reads later.
    buildSet(m, bankMatrix, headingMatrix, pitchMatrix, pivotTranslation, positionTranslation, pivotRotation,
             pivotBank, pivotHeading, pivotPitch);
}

void EngineObject3d::startChain(bool unitSize)
{
    SplineOrLinearHandler* m = currentMotion;
    if (!m)
        return;
    readPlacement(m);
    readSizes(m, unitSize);
    // Fills the chain set, which the chain products below read.
    buildSet(m, chainBank, chainHeading, chainPitch, chainPivotTranslation, chainPositionTranslation,
             chainPivotRotation, chainPivotBank, chainPivotHeading, chainPivotPitch);
}

void EngineObject3d::startSplineOrLinearHandler()
{
    // Types other than bone, mesh, camera and light start nothing.
    switch (type) {
    case Bone:
        startSplineOrLinearHandlerBone();
        break;
    case Mesh:
        startSplineOrLinearHandlerObject3dChild();
        break;
    case Camera:
        startSplineOrLinearHandlerCamera();
        break;
    case Light:
        startSplineOrLinearHandlerLight();
        break;
    default:
        break;
    }
}

void EngineObject3d::startSplineOrLinearHandlerObject3dChild() { startLocal(false); }
void EngineObject3d::startSplineOrLinearHandlerBone() { startLocal(false); }
// Lights and cameras start with unit size; meshes and bones start with their size channels.
void EngineObject3d::startSplineOrLinearHandlerLight() { startLocal(true); }
void EngineObject3d::startSplineOrLinearHandlerCamera() { startLocal(true); }
void EngineObject3d::startSplineOrLinearHandlerForObject3dChild() { startChain(false); }
void EngineObject3d::startSplineOrLinearHandlerForLight() { startChain(true); }

void EngineObject3d::startSplineOrLinearHandlerForCamera()
{
    SplineOrLinearHandler* m = currentMotion;
    if (!m)
        return;
    const float x = m->getChannelValue(Channel::PositionX);
    const float y = m->getChannelValue(Channel::PositionY);
    const float z = m->getChannelValue(Channel::PositionZ);
    const float h = m->getChannelValue(Channel::Heading);
    const float p = m->getChannelValue(Channel::Pitch);
    const float b = m->getChannelValue(Channel::Bank);
    // Only a camera gets unit sizes here; any other type reads its size channels.
    readSizes(m, type == Camera);
    // The inverse placement; the angle and position fields keep the values
    // of the last other start.
    Rotations::makeCameraMatris(h + defaultHeading, p + defaultPitch, b + defaultBank, x + defaultPositionX,
                                y + defaultPositionY, z + defaultPositionZ, chainBank, chainHeading, chainPitch,
                                chainPivotTranslation, chainPositionTranslation);
}

// Step P. It scales the local set's translations in place, so a second call
// without a start in between scales them again.
void EngineObject3d::productP(float result[4][4])
{
    // The result and the four work matrices are cleared first, so values left from an earlier call
    // do not feed the products.
    for (auto* m : {result, workMatrix1, workMatrix2, workMatrix3, workMatrix4})
        Matris::clear4x4Matris(m);
    // Example: a pivot translation row of (2, 0, 0) with sizeX 3 becomes (6, 0, 0). The position
    // row is scaled by the change in size since the start, which is 1 right after it.
    scaleRow3(pivotTranslation, sizeX, sizeY, sizeZ);
    scaleRow3(positionTranslation, sizeRatio(sizeX, previousSizeX), sizeRatio(sizeY, previousSizeY),
              sizeRatio(sizeZ, previousSizeZ));
    // Product order: pivot translation, pivot rotation, bank, pitch, heading, then position
    // translation.
    Matris::mul4x4Matris(pivotTranslation, pivotRotation, workMatrix1);
    Matris::mul4x4Matris(workMatrix1, bankMatrix, workMatrix2);
    Matris::mul4x4Matris(workMatrix2, pitchMatrix, workMatrix3);
    Matris::mul4x4Matris(workMatrix3, headingMatrix, workMatrix4);
    Matris::mul4x4Matris(workMatrix4, positionTranslation, result);
}

// The same product goes into worldMatrix here and into linkMatrix for the precalculated form; both
// scale the local set in place.
void EngineObject3d::mulTheMatrisTogetherObject3dChild() { productP(worldMatrix); }
void EngineObject3d::mulTheMatrisTogetherPreCalc() { productP(linkMatrix); }

void EngineObject3d::mulTheMatrisTogetherForObject3dChild()
{
    for (auto* m : {linkMatrix, workMatrix1, workMatrix2, workMatrix3})
        Matris::clear4x4Matris(m);
    // The chain order has no pivot rotation and no size scaling: pivot translation, bank, pitch,
    // heading, then position.
    Matris::mul4x4Matris(chainPivotTranslation, chainBank, workMatrix1);
    Matris::mul4x4Matris(workMatrix1, chainPitch, workMatrix2);
    Matris::mul4x4Matris(workMatrix2, chainHeading, workMatrix3);
    Matris::mul4x4Matris(workMatrix3, chainPositionTranslation, linkMatrix);
}

// A light's chain product is the same as a child object's.
void EngineObject3d::mulTheMatrisTogetherForLight() { mulTheMatrisTogetherForObject3dChild(); }

void EngineObject3d::mulTheMatrisTogetherForCamera()
{
    for (auto* m : {linkMatrix, workMatrix1, workMatrix2, workMatrix3})
        Matris::clear4x4Matris(m);
    // Sizes a camera's chain walk multiplied in scale its inverse position.
    if (type == Camera)
        scaleRow3(chainPivotTranslation, sizeX, sizeY, sizeZ);
    // Heading, pitch, then bank: the reverse of the object chain's angle order, matching the
    // inverse placement that the camera start built.
    Matris::mul4x4Matris(chainPivotTranslation, chainHeading, workMatrix1);
    Matris::mul4x4Matris(workMatrix1, chainPitch, workMatrix2);
    Matris::mul4x4Matris(workMatrix2, chainBank, workMatrix3);
    Matris::mul4x4Matris(workMatrix3, chainPositionTranslation, linkMatrix);
}
