// Motion starts and the item's own matrix products.
#include "ItemTestKit.h"

#include <memory>

namespace {

using Item = std::unique_ptr<EngineObject3d>;

// Builds an item of the given type that runs a constant motion. Items that have a motion list get
// it as the named motion "m", which becomes their base and current motion because it is the first
// one added. Items without a list, which refuse named motions, take it through setMotion instead.
Item itemWith(int type, Channels const& values)
{
    Item item(newItem(type));
    auto* motion = constantMotion(values);
    if (item->motions) {
        String key("m");
        item->addMotion3d(motion, key);
    } else {
        item->setMotion(motion);
    }
    return item;
}

// (x, y, z, 1) * m.
std::array<float, 3> apply(const float m[4][4], float x, float y, float z)
{
    std::array<float, 3> out{};
    // Row-vector convention: row 3 carries the translation and column 3 is never read. For
    // example, an identity matrix with m[3][0] = 10 maps (0, 1, 0) to (10, 1, 0).
    for (int c = 0; c < 3; c++)
        out[static_cast<std::size_t>(c)] = x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c];
    return out;
}

using Start = void (EngineObject3d::*)();

// The parameter is a pointer to one of the eight start methods. newItem gives the item no motion,
// so every start must return without touching placement, sizes or matrices.
class StartWithoutMotion : public testing::TestWithParam<Start> {};

TEST_P(StartWithoutMotion, ChangesNothing)
{
    // The types stand for mesh (1), light (2), camera (3) and bone (4), as the labels of the size
    // cases below name them.
    for (int type : {1, 2, 3, 4}) {
        Item item(newItem(type));
        item->positionX = 7;
        item->heading = 8;
        item->sizeY = 3;
        item->bankMatrix[1][2] = 5;
        item->chainPivotTranslation[3][0] = 6;
        (item.get()->*GetParam())();
        EXPECT_FLOAT_EQ(item->positionX, 7);
        EXPECT_FLOAT_EQ(item->heading, 8);
        EXPECT_FLOAT_EQ(item->sizeY, 3);
        EXPECT_FLOAT_EQ(item->bankMatrix[1][2], 5);
        EXPECT_FLOAT_EQ(item->chainPivotTranslation[3][0], 6);
        // The pending flag is not cleared either, so a later start with a motion still builds the
        // pivot rotation.
        EXPECT_EQ(item->pivotRotationPending, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(EngineObject3d, StartWithoutMotion,
                         testing::Values(&EngineObject3d::startSplineOrLinearHandler,
                                         &EngineObject3d::startSplineOrLinearHandlerObject3dChild,
                                         &EngineObject3d::startSplineOrLinearHandlerBone,
                                         &EngineObject3d::startSplineOrLinearHandlerLight,
                                         &EngineObject3d::startSplineOrLinearHandlerCamera,
                                         &EngineObject3d::startSplineOrLinearHandlerForObject3dChild,
                                         &EngineObject3d::startSplineOrLinearHandlerForLight,
                                         &EngineObject3d::startSplineOrLinearHandlerForCamera));

struct SizeCase {
    const char* label;
    int type;
    Start start;
    float expected;  // size after the start, of a motion with sizes 2
};

class StartSizes : public WithTables, public testing::WithParamInterface<SizeCase> {};

TEST_P(StartSizes, LightsAndCamerasKeepUnitSize)
{
    // placed(1, 2, 3, 0, 0, 0, 2) puts the item at (1, 2, 3) with no turn and size 2 on every
    // axis.
    Item item = itemWith(GetParam().type, placed(1, 2, 3, 0, 0, 0, 2));
    (item.get()->*GetParam().start)();
    // The previous sizes are checked too, so the start writes the same size into both sets.
    for (float size : {item->sizeX, item->sizeY, item->sizeZ, item->previousSizeX, item->previousSizeY,
                       item->previousSizeZ})
        EXPECT_FLOAT_EQ(size, GetParam().expected);
}

// The unit size depends on both the start and the type. Lights and cameras keep 1 under the plain
// start and under their own chain start, but the camera chain start applied to a mesh or a light
// keeps 2.
INSTANTIATE_TEST_SUITE_P(
    EngineObject3d, StartSizes,
    testing::Values(SizeCase{"mesh", 1, &EngineObject3d::startSplineOrLinearHandler, 2},
                    SizeCase{"bone", 4, &EngineObject3d::startSplineOrLinearHandler, 2},
                    SizeCase{"light", 2, &EngineObject3d::startSplineOrLinearHandler, 1},
                    SizeCase{"camera", 3, &EngineObject3d::startSplineOrLinearHandler, 1},
                    SizeCase{"meshChain", 1, &EngineObject3d::startSplineOrLinearHandlerForObject3dChild, 2},
                    SizeCase{"lightChain", 2, &EngineObject3d::startSplineOrLinearHandlerForLight, 1},
                    SizeCase{"cameraChainOfCamera", 3, &EngineObject3d::startSplineOrLinearHandlerForCamera, 1},
                    SizeCase{"cameraChainOfMesh", 1, &EngineObject3d::startSplineOrLinearHandlerForCamera, 2},
                    SizeCase{"cameraChainOfLight", 2, &EngineObject3d::startSplineOrLinearHandlerForCamera, 2}),
    [](auto const& info) { return std::string(info.param.label); });

using EngineObject3dMatrices = WithTables;

// The defaults are added on top of the motion values: x = 1 + 0.5 = 1.5, z = 3 + (-1) = 2, heading
// = 10 + 1 = 11, bank = 30 + 2 = 32. Pitch stays 20 because its default is 0, and row 3 of
// positionTranslation holds the summed position.
TEST_F(EngineObject3dMatrices, StartAddsTheDefaults)
{
    Item item = itemWith(1, placed(1, 2, 3, 10, 20, 30));
    item->defaultPositionX = 0.5f;
    item->defaultPositionZ = -1;
    item->defaultHeading = 1;
    item->defaultBank = 2;
    item->startSplineOrLinearHandler();
    EXPECT_FLOAT_EQ(item->positionX, 1.5f);
    EXPECT_FLOAT_EQ(item->positionY, 2);
    EXPECT_FLOAT_EQ(item->positionZ, 2);
    EXPECT_FLOAT_EQ(item->heading, 11);
    EXPECT_FLOAT_EQ(item->pitch, 20);
    EXPECT_FLOAT_EQ(item->bank, 32);
    EXPECT_FLOAT_EQ(item->positionTranslation[3][0], 1.5f);
    EXPECT_FLOAT_EQ(item->positionTranslation[3][2], 2);
}

// With a tolerance of 0, 370.5 must give exactly the same matrices as 10.5, so a whole turn is
// removed before the rotation is built. A negative angle must give exactly the transpose of the
// positive one, which is its inverse.
TEST_F(EngineObject3dMatrices, WholeTurnsAndNegativeAngles)
{
    Item turned = itemWith(1, placed(0, 0, 0, 370.5f, 370.5f, 370.5f));
    Item plain = itemWith(1, placed(0, 0, 0, 10.5f, 10.5f, 10.5f));
    Item negative = itemWith(1, placed(0, 0, 0, -10.25f, -10.25f, -10.25f));
    Item positive = itemWith(1, placed(0, 0, 0, 10.25f, 10.25f, 10.25f));
    for (EngineObject3d* item : {turned.get(), plain.get(), negative.get(), positive.get()})
        item->startSplineOrLinearHandler();
    expectMatrixNear(turned->headingMatrix, plain->headingMatrix, 0.0f);
    expectMatrixNear(turned->pitchMatrix, plain->pitchMatrix, 0.0f);
    expectMatrixNear(turned->bankMatrix, plain->bankMatrix, 0.0f);
    float transposed[4][4];
    for (auto [neg, pos] : {std::pair{negative->headingMatrix, positive->headingMatrix},
                            std::pair{negative->pitchMatrix, positive->pitchMatrix},
                            std::pair{negative->bankMatrix, positive->bankMatrix}}) {
        Matris::transpose(pos, transposed);
        expectMatrixNear(neg, transposed, 0.0f);
    }
}

// A pivot of 1 at size 2 becomes the translation -2. Because the product is written in place over
// a matrix it also reads, each further product doubles the pivot term again: -2, then -4, then -8
// in linkMatrix after the pre-calc product.
TEST_F(EngineObject3dMatrices, PivotIsScaledInTheProduct)
{
    Item item = itemWith(1, placed(0, 0, 0, 0, 0, 0, 2));
    item->currentMotion->pivotX = 1;
    item->startSplineOrLinearHandler();
    item->mulTheMatrisTogetherObject3dChild();
    expectIdentity3x3(item->worldMatrix);
    EXPECT_FLOAT_EQ(item->worldMatrix[3][0], -2);
    EXPECT_FLOAT_EQ(item->worldMatrix[3][1], 0);
    EXPECT_FLOAT_EQ(item->worldMatrix[3][2], 0);
    // In place: a second product without a start scales the pivot again.
    item->mulTheMatrisTogetherObject3dChild();
    EXPECT_FLOAT_EQ(item->worldMatrix[3][0], -4);
    item->mulTheMatrisTogetherPreCalc();
    EXPECT_FLOAT_EQ(item->linkMatrix[3][0], -8);
}

// (0, 1, 0) is turned by pitch to (0, 0, 1), then by heading to (1, 0, 0). Adding the position
// (10, 20, 30) gives (11, 20, 30), which only holds if the pivot and bank come first and the
// position comes last.
TEST_F(EngineObject3dMatrices, ProductOrderPivotBankPitchHeadingPosition)
{
    // Pitch 90 turns +Y to +Z, heading 90 then turns +Z to +X.
    Item item = itemWith(1, placed(10, 20, 30, 90, 90, 0));
    item->startSplineOrLinearHandler();
    item->mulTheMatrisTogetherObject3dChild();
    auto p = apply(item->worldMatrix, 0, 1, 0);
    EXPECT_NEAR(p[0], 11, 1e-5);
    EXPECT_NEAR(p[1], 20, 1e-5);
    EXPECT_NEAR(p[2], 30, 1e-5);
    // Bank 90 turns +X to +Y before pitch turns it on to +Z.
    Item banked = itemWith(1, placed(0, 0, 0, 0, 90, 90));
    banked->startSplineOrLinearHandler();
    banked->mulTheMatrisTogetherObject3dChild();
    p = apply(banked->worldMatrix, 1, 0, 0);
    EXPECT_NEAR(p[0], 0, 1e-5);
    EXPECT_NEAR(p[1], 0, 1e-5);
    EXPECT_NEAR(p[2], 1, 1e-5);
}

// With size 0 the calculated position is still exactly (5, 6, 7), so that position is not scaled
// by the size.
TEST_F(EngineObject3dMatrices, ZeroSizeKeepsThePositionFinite)
{
    Item item = itemWith(1, placed(5, 6, 7, 0, 0, 0, 0));
    item->startSplineOrLinearHandler();
    item->mulTheMatrisTogetherObject3dChild();
    EXPECT_FLOAT_EQ(item->getCalculatedPositionX(), 5);
    EXPECT_FLOAT_EQ(item->getCalculatedPositionY(), 6);
    EXPECT_FLOAT_EQ(item->getCalculatedPositionZ(), 7);
}

// The chain start with a pivot heading of 90 puts -1 at [0][2], the negative sine of 90. The later
// local start finds the pivot rotation already made and leaves pivotRotation as the identity.
TEST_F(EngineObject3dMatrices, PivotRotationIsComputedOnceForBothSets)
{
    Item item = itemWith(1, placed(0, 0, 0));
    item->currentMotion->pivotHeading = 90;
    item->startSplineOrLinearHandlerForObject3dChild();
    EXPECT_NEAR(item->chainPivotRotation[0][2], -1, 1e-6);
    item->startSplineOrLinearHandler();
    expectIdentity3x3(item->pivotRotation);  // the local set never gets one
}

// The chain start reads the changed channels, where channel 0 is now 50 and channel 3 is now 45,
// but it keeps the placement fields from the earlier start. Row 3 of chainPivotTranslation holds
// the negated position, here -50 and -2. The check then multiplies a mesh placed at the camera's
// new values by the camera's linkMatrix and expects the identity, which shows that linkMatrix is
// the camera's inverse.
TEST_F(EngineObject3dMatrices, CameraChainStartLeavesPlacementFields)
{
    Item cam = itemWith(3, placed(1, 2, 3, 10, 20, 30));
    cam->startSplineOrLinearHandler();
    cam->currentMotion->empty(0, 50);
    cam->currentMotion->empty(3, 45);
    cam->startSplineOrLinearHandlerForCamera();
    EXPECT_FLOAT_EQ(cam->positionX, 1);
    EXPECT_FLOAT_EQ(cam->heading, 10);
    EXPECT_FLOAT_EQ(cam->chainPivotTranslation[3][0], -50);
    EXPECT_FLOAT_EQ(cam->chainPivotTranslation[3][1], -2);
    // The camera's inverse: its own placement maps back to the origin.
    cam->mulTheMatrisTogetherForCamera();
    Item placedCam = itemWith(1, placed(50, 2, 3, 45, 20, 30));
    placedCam->startSplineOrLinearHandler();
    placedCam->mulTheMatrisTogetherObject3dChild();
    float both[4][4];
    Matris::mul4x4Matris(placedCam->worldMatrix, cam->linkMatrix, both);
    float identity[4][4];
    Matris::clear4x4Matris(identity);
    expectMatrixNear(both, identity, 1e-4f);
}

// A camera's link translation is the negated position times size 2, giving (-2, -4, -6). A mesh
// under the same call ignores the size and gets (-1, -2, -3).
TEST_F(EngineObject3dMatrices, CameraChainScaledOnlyForACamera)
{
    Item cam = itemWith(3, placed(1, 2, 3));
    Item mesh = itemWith(1, placed(1, 2, 3));
    for (EngineObject3d* item : {cam.get(), mesh.get()}) {
        item->startSplineOrLinearHandlerForCamera();
        // As a chain walk leaves them after a parent of size 2.
        item->sizeX = item->sizeY = item->sizeZ = 2;
        item->mulTheMatrisTogetherForCamera();
    }
    EXPECT_FLOAT_EQ(cam->linkMatrix[3][0], -2);
    EXPECT_FLOAT_EQ(cam->linkMatrix[3][1], -4);
    EXPECT_FLOAT_EQ(cam->linkMatrix[3][2], -6);
    EXPECT_FLOAT_EQ(mesh->linkMatrix[3][0], -1);
    EXPECT_FLOAT_EQ(mesh->linkMatrix[3][2], -3);
}

// The chain product uses neither the pivot heading nor the size of 3. It gives the identity
// rotation and the translation position minus pivot: 4 - 1 = 3, then 5 and 6. The light product
// that follows leaves linkMatrix exactly as it was.
TEST_F(EngineObject3dMatrices, ChainProductIgnoresPivotRotationAndSize)
{
    Item item = itemWith(1, placed(4, 5, 6, 0, 0, 0, 3));
    item->currentMotion->pivotX = 1;
    item->currentMotion->pivotHeading = 90;
    item->startSplineOrLinearHandlerForObject3dChild();
    item->mulTheMatrisTogetherForObject3dChild();
    expectIdentity3x3(item->linkMatrix);
    EXPECT_FLOAT_EQ(item->linkMatrix[3][0], 3);
    EXPECT_FLOAT_EQ(item->linkMatrix[3][1], 5);
    EXPECT_FLOAT_EQ(item->linkMatrix[3][2], 6);
    float saved[4][4];
    Matris::copy4x4Matris(item->linkMatrix, saved);
    item->mulTheMatrisTogetherForLight();
    expectMatrixNear(item->linkMatrix, saved, 0.0f);
}

}  // namespace
