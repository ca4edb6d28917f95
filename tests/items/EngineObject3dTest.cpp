// The item record: construction by type, settings snapshot, setters, the
// proportional walk and ownership of motions.
#include "Engine3dSettings.h"
#include "ItemTestKit.h"
#include "LwoLoader.h"
#include "Object3d.h"

#include <memory>

namespace {

// One row per item type. The flags say which members construction must allocate: the motion list,
// the clipper and bone list (always together), and a current motion.
struct ConstructionCase {
    const char* label;
    int type;
    bool line;
    bool motionList;
    bool clipperAndBones;
    bool current;
};

class ItemConstruction : public testing::TestWithParam<ConstructionCase> {};

// Each row builds an item through newItem with only the type and the line flag varied. It then
// checks the defaults every type shares: unit size, visible, null object, pending pivot rotation,
// step speed 100, empty rule lists, and identity world and bone-inverse-rest matrices. The
// type-dependent lists must match the row.
TEST_P(ItemConstruction, SetsWhatTheTypeNeeds)
{
    const ConstructionCase& c = GetParam();
    std::unique_ptr<EngineObject3d> item(newItem(c.type, nullptr, nullptr, nullptr, c.line));
    EXPECT_EQ(item->type, c.type);
    EXPECT_EQ(item->motions != nullptr, c.motionList);
    EXPECT_EQ(item->clipper != nullptr, c.clipperAndBones);
    EXPECT_EQ(item->boneList != nullptr, c.clipperAndBones);
    if (c.clipperAndBones) {
        // The bone list is only read when the row says it exists, since other types leave it null.
        EXPECT_EQ(item->boneList->getSize(), 0);
    }
    EXPECT_EQ(item->currentMotion != nullptr, c.current);
    EXPECT_EQ(item->baseMotion, nullptr);
    EXPECT_FLOAT_EQ(item->getSizeX(), 1.0f);
    EXPECT_FLOAT_EQ(item->getSizeY(), 1.0f);
    EXPECT_FLOAT_EQ(item->getSizeZ(), 1.0f);
    EXPECT_EQ(item->visible, 1);
    EXPECT_EQ(item->nullObject, 1);
    EXPECT_EQ(item->pivotRotationPending, 1);
    EXPECT_FLOAT_EQ(item->movementStepSpeed, 100.0f);
    ASSERT_NE(item->collisionRules, nullptr);
    ASSERT_NE(item->visibilityRules, nullptr);
    ASSERT_NE(item->ruleWrappers, nullptr);
    EXPECT_EQ(item->collisionRules->getSize(), 0);
    EXPECT_EQ(item->treeList, nullptr);
    EXPECT_EQ(item->boneMatrices, nullptr);
    float identity[4][4];
    Matris::clear4x4Matris(identity);
    // A tolerance of 0 means both matrices must be exactly identity, not merely close to it.
    expectMatrixNear(item->worldMatrix, identity, 0.0f);
    expectMatrixNear(item->boneInverseRestMatrix, identity, 0.0f);
}

// Type 1 appears twice. Only the line flag gives it a current motion. Type 4 gets a motion list
// but no clipper or bones, and type 9 gets none of the lists. The label lambda names each
// generated test.
INSTANTIATE_TEST_SUITE_P(EngineObject3d, ItemConstruction,
                         testing::Values(ConstructionCase{"mesh", 1, false, true, true, false},
                                         ConstructionCase{"line", 1, true, true, true, true},
                                         ConstructionCase{"light", 2, false, false, false, false},
                                         ConstructionCase{"camera", 3, false, false, false, false},
                                         ConstructionCase{"bone", 4, false, true, false, false},
                                         ConstructionCase{"unknown", 9, false, false, false, false}),
                         [](auto const& info) { return std::string(info.param.label); });

TEST(EngineObject3d, LineHasItsDefaultMotionAndEnds)
{
    // The six numbers after the line flag are the line's start and end coordinates, as the checks
    // on lineStartX (1) and lineEndZ (6) show. A line item stores its single motion under
    // "default" and makes it current.
    EngineObject3d line(1, nullptr, nullptr, nullptr, nullptr, nullptr, true, 1, 2, 3, 4, 5, 6, nullptr);
    ASSERT_EQ(line.motions->getSize(), 1);
    String key("default");
    EXPECT_EQ(line.getMotion3d(key), line.currentMotion);
    // Expected channel values in X, Y, Z, H, P, B, SX, SY, SZ order: positions and angles 0, the
    // three sizes 1.
    const float expected[] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 9; i++)
        EXPECT_FLOAT_EQ(line.currentMotion->getChannelValue(i), expected[i]) << i;
    EXPECT_EQ(line.baseMotion, nullptr);
    EXPECT_EQ(line.lineColour, 0xFFFFFF);
    EXPECT_EQ(line.lineVisible, 1);
    EXPECT_FLOAT_EQ(line.lineStartX, 1);
    EXPECT_FLOAT_EQ(line.lineEndZ, 6);
}

TEST(EngineObject3d, LightGetsItsConversionFactor)
{
    std::unique_ptr<EngineObject3d> light(newItem(2));
    // The expected factor is pi/180 in single precision.
    EXPECT_FLOAT_EQ(light->degToRad, 0.017453292f);
    EXPECT_EQ(light->lightType, 0);
}

TEST(EngineObject3d, LightOptionAndCullAreTakenAtConstruction)
{
    // The settings object is a process-wide singleton whose values are copied into each item at
    // construction. The first item keeps 2 and 0 after the settings change, while a later item
    // picks up 1 and 1. The singleton is left at 1 and 1 afterwards.
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    settings->lightOption = 2;
    settings->backFaceCull = 0;
    std::unique_ptr<EngineObject3d> item(newItem(1));
    settings->lightOption = 1;
    settings->backFaceCull = 1;
    EXPECT_EQ(item->lightOption, 2);
    EXPECT_EQ(item->backFaceCull, 0);
    std::unique_ptr<EngineObject3d> later(newItem(1));
    EXPECT_EQ(later->lightOption, 1);
    EXPECT_EQ(later->backFaceCull, 1);
}

TEST(EngineObject3d, DefaultConstructedItemIsDestroyedCleanly)
{
    // The default constructor leaves type 0 and every list null, so delete must cope with all of
    // them being absent.
    auto* item = new EngineObject3d();
    EXPECT_EQ(item->type, 0);
    EXPECT_EQ(item->motions, nullptr);
    EXPECT_EQ(item->clipper, nullptr);
    EXPECT_EQ(item->currentMotion, nullptr);
    EXPECT_EQ(item->nullObject, 1);
    delete item;
}

// Identity stated by hand, not by the matrix helper.
bool isIdentity(const float m[4][4])
{
    // Compares exactly, so a value off only by rounding counts as not identity.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            if (m[r][c] != (r == c ? 1.0f : 0.0f))
                return false;
    return true;
}

bool isZero(const float m[4][4])
{
    // Exact all-zero test, used for the light spare matrices of items that are not lights.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            if (m[r][c] != 0.0f)
                return false;
    return true;
}

TEST(EngineObject3d, SpareFieldsStartEmptyAndTheirListsAreReleased)
{
    // Only types 1 to 4 are walked. For each, spare counters start at 0 and spare matrices at
    // identity. Light spare matrices are identity only for type 2 (lights) and zero for the
    // others.
    for (int type : {1, 2, 3, 4}) {
        auto* item = newItem(type);
        for (int spare : item->boneListSpare)
            EXPECT_EQ(spare, 0) << type;
        for (int spare : item->lineMovementSpare)
            EXPECT_EQ(spare, 0) << type;
        for (int spare : item->meshCacheSpare)
            EXPECT_EQ(spare, 0) << type;
        EXPECT_EQ(item->meshCacheSpareFlag, 0) << type;
        for (auto const& m : item->spareMatrices)
            EXPECT_TRUE(isIdentity(m)) << type;
        for (auto const& m : item->lightSpareMatrices)
            EXPECT_TRUE(type == 2 ? isIdentity(m) : isZero(m)) << type;
        for (auto* list : item->spareWorkLists)
            EXPECT_EQ(list, nullptr) << type;
        // Lists put there go with the item (the leak checker watches).
        item->spareWorkLists[0] = new ObjectLinkedList<FloatArrayList>();
        // Slot 0 gets a list holding one entry and slot 4 an empty list, so deleting the item must
        // release both a filled and an empty list.
        item->spareWorkLists[0]->addLast(new FloatArrayList(), String("x"));
        item->spareWorkLists[4] = new ObjectLinkedList<FloatArrayList>();
        delete item;
    }
}

struct AngleCase {
    float degrees;
    float cosine;
};

class ConeAngle : public testing::TestWithParam<AngleCase> {};

TEST_P(ConeAngle, CosineOfTheSinglePrecisionProduct)
{
    std::unique_ptr<EngineObject3d> light(newItem(2));
    light->setConeAngle(GetParam().degrees);
    light->setEdgeAngle(GetParam().degrees);
    EXPECT_EQ(light->coneCos, GetParam().cosine);
    EXPECT_EQ(light->edgeCos, GetParam().cosine);
}

INSTANTIATE_TEST_SUITE_P(EngineObject3d, ConeAngle,
                         testing::Values(AngleCase{90.0f, -4.3711388e-08f}, AngleCase{0.0f, 1.0f},
                                         AngleCase{60.0f, 0.49999997f}, AngleCase{180.0f, -1.0f}));

TEST(EngineObject3d, SelectLwoObjectKeepsNullObjectOnAMiss)
{
    // The cache holds one loader under "box", and lookups go by that key.
    ObjectLinkedList<LwoLoader> cache;
    LwoLoader* box = cache.addLast(new LwoLoader(nullptr, nullptr, nullptr), String("box"));
    std::unique_ptr<EngineObject3d> item(newItem(1, nullptr, nullptr, &cache));
    String missing("ship");
    // A miss on an item that never had a mesh leaves the mesh null and nullObject at 1.
    item->selectLwoObject(missing);
    EXPECT_EQ(item->mesh, nullptr);
    EXPECT_EQ(item->nullObject, 1);

    String found("box");
    item->selectLwoObject(found);
    EXPECT_EQ(item->mesh, box);
    EXPECT_EQ(item->nullObject, 0);

    // After a hit, a miss clears the mesh but leaves nullObject at 0.
    item->selectLwoObject(missing);
    EXPECT_EQ(item->mesh, nullptr);
    EXPECT_EQ(item->nullObject, 0);

    // Without a cache, selectLwoObject leaves the mesh set by lwoLoad untouched.
    std::unique_ptr<EngineObject3d> noCache(newItem(1));
    noCache->lwoLoad(box);
    noCache->selectLwoObject(missing);
    EXPECT_EQ(noCache->mesh, box);
}

TEST(EngineObject3d, MeshAndNullObjectSetters)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    std::unique_ptr<EngineObject3d> item(newItem(1));
    // With no mesh, updateLwoObject keeps the null-object flag and there is no texture list to
    // return.
    item->updateLwoObject();
    EXPECT_EQ(item->nullObject, 1);
    EXPECT_EQ(item->getTextureUsedList(), nullptr);
    item->lwoLoad(&mesh);
    EXPECT_EQ(item->nullObject, 0);
    String name("data/object/rock.lwo");
    // setNullObject stores the name and raises the flag again. updateLwoObject then clears it
    // because the mesh is still attached.
    item->setNullObject(name);
    EXPECT_TRUE(item->name == "data/object/rock.lwo");
    EXPECT_EQ(item->nullObject, 1);
    item->updateLwoObject();
    EXPECT_EQ(item->nullObject, 0);
}

// Groups whose roots carry motions with the given proportional flags and
// parent groups (1-based; -1 none).
struct ProportionalCase {
    const char* label;
    unsigned char ownFlag;
    int ownParent;
    // One entry per group, in group order, so a parent value of 1 means the first entry.
    std::vector<std::pair<unsigned char, int>> roots;  // flag, parent group
    // When true, the roots get no motion at all, so the walk finds nothing on the parent group.
    bool rootsWithoutMotion;
    int expected;
};

class ProportionalWalk : public testing::TestWithParam<ProportionalCase> {};

TEST_P(ProportionalWalk, FollowsTheParentGroups)
{
    const ProportionalCase& c = GetParam();
    ObjectArrayList<Object3d> groups;
    for (auto const& [flag, parent] : c.roots) {
        auto* group = new Object3d(nullptr, nullptr, nullptr, nullptr, nullptr);
        group->root = newItem(1);
        if (!c.rootsWithoutMotion) {
            auto* motion = constantMotion(placed(0, 0, 0));
            motion->proportional = flag;
            motion->parentGroupIndex = parent;
            String key("m");
            group->root->addMotion3d(motion, key);
        }
        groups.addLast(group);
    }
    std::unique_ptr<EngineObject3d> item(newItem(1, nullptr, &groups));
    auto* own = constantMotion(placed(0, 0, 0));
    own->proportional = c.ownFlag;
    own->parentGroupIndex = c.ownParent;
    String key("own");
    item->addMotion3d(own, key);
    EXPECT_EQ(item->checkProportional(&groups), c.expected);
    for (int i = 0; i < groups.getSize(); i++)
        delete groups.getObject(i)->root;
}

// Traces: ownFlagOff returns 0 without looking at any group. twoGroupsUp walks own → group 2 (flag
// 1, parent 1) → group 1 (flag 1, parent -1) and returns 1. secondUpOff returns 0 on group 1's
// flag. cycleOfGroups (1→2→1) and selfCycle return 1. An index past the list (5) or 0 also returns
// 1. A root without a motion returns 0.
INSTANTIATE_TEST_SUITE_P(
    EngineObject3d, ProportionalWalk,
    testing::Values(ProportionalCase{"ownFlagOff", 0, -1, {}, false, 0},
                    ProportionalCase{"noParentGroup", 1, -1, {}, false, 1},
                    ProportionalCase{"parentFlagOff", 1, 1, {{0, -1}}, false, 0},
                    ProportionalCase{"twoGroupsUp", 1, 2, {{1, -1}, {1, 1}}, false, 1},
                    ProportionalCase{"secondUpOff", 1, 2, {{0, -1}, {1, 1}}, false, 0},
                    ProportionalCase{"cycleOfGroups", 1, 1, {{1, 2}, {1, 1}}, false, 1},
                    ProportionalCase{"selfCycle", 1, 1, {{1, 1}}, false, 1},
                    ProportionalCase{"indexNamesNoGroup", 1, 5, {{1, -1}}, false, 1},
                    ProportionalCase{"zeroIndex", 1, 0, {{1, -1}}, false, 1},
                    ProportionalCase{"rootWithoutMotion", 1, 1, {{1, -1}}, true, 0}),
    [](auto const& info) { return std::string(info.param.label); });

TEST(EngineObject3d, ProportionalWithoutMotionOrRootIsHandled)
{
    ObjectArrayList<Object3d> groups;
    groups.addLast(new Object3d(nullptr, nullptr, nullptr, nullptr, nullptr));  // no root
    std::unique_ptr<EngineObject3d> item(newItem(1, nullptr, &groups));
    EXPECT_EQ(item->checkProportional(&groups), 0);
    auto* own = constantMotion(placed(0, 0, 0));
    own->proportional = 1;
    own->parentGroupIndex = 1;
    String key("own");
    item->addMotion3d(own, key);
    EXPECT_EQ(item->checkProportional(&groups), 1);
    EXPECT_EQ(item->checkProportional(nullptr), 1);
}

// Lights and cameras hold their one motion alone: the sanitizer's leak check
// fails this test if either motion is kept or released twice.
TEST(EngineObject3d, LightOwnsTheMotionItIsGiven)
{
    // Lights (2) and cameras (3) take ownership of the motion passed in. Passing the same pointer
    // twice must not release it, and a replacement must release the first.
    for (int type : {2, 3}) {
        std::unique_ptr<EngineObject3d> item(newItem(type));
        auto* first = constantMotion(placed(1, 0, 0));
        item->setMotion(first);
        EXPECT_EQ(item->currentMotion, first);
        item->setMotion(first);  // the same motion again is kept
        auto* second = constantMotion(placed(2, 0, 0));
        item->setMotion(second);
        EXPECT_EQ(item->currentMotion, second);
    }
    std::unique_ptr<EngineObject3d> mesh(newItem(1));
    // A mesh item ignores setMotion, so its current motion stays null and the stack motion is
    // never taken.
    SplineOrLinearHandler loose(9);
    mesh->setMotion(&loose);
    EXPECT_EQ(mesh->currentMotion, nullptr);
}

TEST(EngineObject3d, CameraSettersAndPinnedCamera)
{
    std::unique_ptr<EngineObject3d> cam(newItem(3));
    std::unique_ptr<EngineObject3d> item(newItem(1));
    // setCamera sets both camera and cameraItem to the same item.
    item->setCamera(cam.get());
    EXPECT_EQ(item->camera, cam.get());
    EXPECT_EQ(item->cameraItem, cam.get());
    item->setParentCamera(cam.get());
    EXPECT_EQ(item->parentCamera, cam.get());
    cam->setCameraZoomFactor(3.2f);
    cam->setCameraApertureHeight(0.5f);
    cam->setCameraPixelAspect(1.1f);
    EXPECT_FLOAT_EQ(cam->zoomFactor, 3.2f);
    EXPECT_FLOAT_EQ(cam->apertureHeight, 0.5f);
    EXPECT_FLOAT_EQ(cam->pixelAspect, 1.1f);
    // Rotation-only parenting is stored as parentOption 1.
    cam->setParentOptionToRotationOnly();
    EXPECT_EQ(cam->parentOption, 1);
}

}  // namespace
