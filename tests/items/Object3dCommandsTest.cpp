// Group commands: lookup by child name with its miss values, commands on
// every child and on the root.
#include "Engine3dSettings.h"
#include "GroupTestKit.h"
#include "ItemTestKit.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "SGI.h"
#include "StringLinkedList.h"

#include <memory>

namespace {

// The fixture builds a group with three type-1 children. first and twin share the name "wheel" and
// carry keyed motions. other is "body" and has no motion. Each child also gets the group's child
// list at construction.
struct Commands : WithTables {
    Object3d group{nullptr, nullptr, nullptr, nullptr, nullptr};
    EngineObject3d* first = nullptr;
    EngineObject3d* twin = nullptr;
    EngineObject3d* other = nullptr;
    String name{"wheel"};
    String missing{"nothing"};

    void SetUp() override
    {
        WithTables::SetUp();
        first = newItem(1, group.children);
        twin = newItem(1, group.children);
        other = newItem(1, group.children);
        first->addMotion3d(keyedMotion());
        twin->addMotion3d(keyedMotion());
        group.children->addLast(first, name);
        group.children->addLast(twin, name);
        group.children->addLast(other, String("body"));
    }
};

TEST_F(Commands, TwoChildrenUnderOneNameOnlyTheFirstIsActedOn)
{
    // Name lookup returns the first match, so every command here changes first only. The Y-angle
    // setter writes defaultPitch.
    group.setDefualtXPosition(name, 4.0f);
    group.setDefualtYAngle(name, 30.0f);
    group.setBackFaceCull(name, false);
    group.calcPositionOnly(name);
    group.setObjectChildYSizeMotion(name, 2.5f, 0);
    EXPECT_FLOAT_EQ(first->defaultPositionX, 4.0f);
    EXPECT_FLOAT_EQ(first->defaultPitch, 30.0f);
    EXPECT_EQ(first->backFaceCull, 0);
    EXPECT_EQ(first->positionOnly, 1);
    EXPECT_FLOAT_EQ(twin->defaultPositionX, 0.0f);
    EXPECT_EQ(twin->backFaceCull, 1);
    EXPECT_EQ(twin->positionOnly, 0);
    EXPECT_EQ(group.getObject3dChildByName(name), first);
    EXPECT_FLOAT_EQ(group.getDefualtXPosition(name), 4.0f);
    // Both motions are sampled at frame 0. The size command wrote 2.5 into first's SizeY channel,
    // while twin keeps its keyed size of 1.
    first->currentMotion->setSceneFrame(0.0f);
    first->currentMotion->update();
    twin->currentMotion->setSceneFrame(0.0f);
    twin->currentMotion->update();
    EXPECT_FLOAT_EQ(first->currentMotion->getChannelValue(SplineOrLinearHandler::SizeY), 2.5f);
    EXPECT_FLOAT_EQ(twin->currentMotion->getChannelValue(SplineOrLinearHandler::SizeY), 1.0f);
}

TEST_F(Commands, MissesGiveTheirFixedValues)
{
    // first is set to 9 so any write through a miss would show. Default-position getters answer 0
    // on a miss, the other position getters -1.
    first->defaultPositionX = 9.0f;
    EXPECT_FLOAT_EQ(group.getDefualtXPosition(missing), 0.0f);
    EXPECT_FLOAT_EQ(group.getDefualtYPosition(missing), 0.0f);
    EXPECT_FLOAT_EQ(group.getDefualtZPosition(missing), 0.0f);
    for (float v : {group.getXPosition(missing), group.getYPosition(missing), group.getZPosition(missing),
                    group.getCalculatedXPosition(missing), group.getCalculatedYPosition(missing),
                    group.getCalculatedZPosition(missing), group.getCalculatedXPositionPreCalc(missing),
                    group.getCalculatedYPositionPreCalc(missing), group.getCalculatedZPositionPreCalc(missing)})
        EXPECT_FLOAT_EQ(v, -1.0f);
    // A missing name gives end behaviour -1, not finished (0), and no child.
    EXPECT_EQ(group.getEndBehavior(missing), -1);
    EXPECT_EQ(group.checkIfMotion3dForObject3dIsFinished(missing), 0);
    EXPECT_EQ(group.getObject3dChildByName(missing), nullptr);
    // A found child without a current motion answers as a miss.
    String body("body");
    // body is found but has no current motion, so it answers as a miss. The reset and channel
    // calls must not fail on it.
    EXPECT_EQ(group.getEndBehavior(body), -1);
    EXPECT_EQ(group.checkIfMotion3dForObject3dIsFinished(body), 0);
    group.forceResetForMotion3d(body, 3.0f);
    group.setChannelAllValues(body, 0, 1.0f);
    // Setters on a miss change nothing.
    group.setDefualtXPosition(missing, 1.0f);
    group.setTransparent(missing, true);
    EXPECT_FLOAT_EQ(first->defaultPositionX, 9.0f);
    EXPECT_EQ(first->transparent, 0);
}

TEST_F(Commands, GettersReadTheFoundItem)
{
    // getXPosition reads positionX. The Calculated getters read row 3 of worldMatrix, and the
    // PreCalc getters read row 3 of linkMatrix.
    first->positionX = 2.0f;
    first->worldMatrix[3][1] = 3.0f;
    first->linkMatrix[3][2] = 4.0f;
    EXPECT_FLOAT_EQ(group.getXPosition(name), 2.0f);
    EXPECT_FLOAT_EQ(group.getCalculatedYPosition(name), 3.0f);
    EXPECT_FLOAT_EQ(group.getCalculatedZPositionPreCalc(name), 4.0f);
    EXPECT_EQ(group.getEndBehavior(name), first->currentMotion->getEndBehavior(0));
}

// A parent given by name is looked up again, found child or not.
TEST_F(Commands, SetMotion3dResolvesParentsEvenOnAMiss)
{
    // The parent is named "body" and its index is cleared. setMotion3d on a missing name still
    // resolves it to 3, body being the third child added.
    first->currentMotion->parentByName = 1;
    first->currentMotion->parentName = String("body");
    first->currentMotion->parentIndex = -1;
    String motion("walk");
    group.setMotion3d(missing, motion, 0.0f);
    EXPECT_EQ(first->currentMotion->parentIndex, 3);
}

TEST_F(Commands, EveryChildCommandsReachEveryChild)
{
    // other starts at 1 so the overwrite with 2 is visible. The group's own lighting flag is
    // cleared too.
    other->lightOption = 1;
    group.setLightOptionType(2);
    group.setPrecisionTMap(0);
    group.setVisibly(false);
    group.setLighting(false);
    for (EngineObject3d* item : {first, twin, other}) {
        EXPECT_EQ(item->lightOption, 2);
        EXPECT_EQ(item->precision, 0);
        EXPECT_EQ(item->visible, 0);
        EXPECT_EQ(item->lighting, 0);
    }
    EXPECT_EQ(group.lighting, 0);
}

TEST_F(Commands, HalfAnimationSpeedHalvesTheNextTimeStep)
{
    // A time step of 4 at speed 0.5 advances the group and first's motion by 2. Each child's
    // movementAnimationSpeed takes the 0.5.
    group.setAnimSpeed(0.5f);
    group.increaseTime(4.0f, 0.0f, 1000.0f);
    EXPECT_FLOAT_EQ(group.getMotion3dTime(), 2.0f);
    EXPECT_FLOAT_EQ(first->currentMotion->getTime(0), 2.0f);
    EXPECT_FLOAT_EQ(other->movementAnimationSpeed, 0.5f);
}

TEST_F(Commands, RootCommandsUseTheRootsDefaults)
{
    // With no root, the position getter answers 0 and setXPosition does nothing.
    EXPECT_FLOAT_EQ(group.getXPosition(), 0.0f);
    group.setXPosition(1.0f);  // no root: nothing happens
    group.root = other;
    group.setXPosition(1.0f);
    group.setYPosition(2.0f);
    group.setZPosition(3.0f);
    // The X, Y and Z angle setters write the root's heading, pitch and bank.
    group.setXAngle(10.0f);
    group.setYAngle(20.0f);
    group.setZAngle(30.0f);
    EXPECT_FLOAT_EQ(group.getXPosition(), 1.0f);
    EXPECT_FLOAT_EQ(group.getYPosition(), 2.0f);
    EXPECT_FLOAT_EQ(group.getZPosition(), 3.0f);
    EXPECT_FLOAT_EQ(other->defaultHeading, 10.0f);
    EXPECT_FLOAT_EQ(other->defaultPitch, 20.0f);
    EXPECT_FLOAT_EQ(other->defaultBank, 30.0f);
}

// The alpha of the item's textures changes in OpenGL mode whatever the flag;
// later calls do not undo it.
TEST(GroupTransparency, OpenGLModeSetsAlphaEvenWhenClearing)
{
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    // The mode is restored before the checks, so later tests see the old value whatever happens
    // here.
    const int savedMode = settings->openGLMode;
    settings->openGLMode = 1;
    ObjectLinkedList<SGI> textures;
    auto* image = new SGI(2, 2);
    // Every pixel starts with a top byte of 0. The texture is found through the mesh's intern name
    // "wood", which matches the group's texture list.
    for (int i = 0; i < 4; ++i)
        image->pixels32[i] = 0x00102030;
    textures.addLast(image, String("wood"));
    Object3d group{nullptr, &textures, nullptr, nullptr, nullptr};
    LwoLoader mesh(nullptr, &textures, nullptr);
    if (!mesh.textureLWOInternList)
        mesh.textureLWOInternList = new StringLinkedList();
    mesh.textureLWOInternList->addLast(String("wood"));
    EngineObject3d* item = newItem(1, group.children);
    item->mesh = &mesh;
    item->transparent = 1;
    String name("glass");
    group.children->addLast(item, name);
    group.setTransparent(name, false);
    settings->openGLMode = savedMode;
    EXPECT_EQ(item->transparent, 0);
    EXPECT_EQ(image->pixels32[0] >> 24, 190u);
    // The item's pointer to the stack mesh is cleared before the test ends.
    item->mesh = nullptr;
}

TEST(GroupTransparency, SoftwareModeOnlySetsTheFlag)
{
    // The singleton is switched to mode 0 and left that way.
    Engine3dSettings::getInstance()->openGLMode = 0;
    Object3d group{nullptr, nullptr, nullptr, nullptr, nullptr};
    EngineObject3d* item = newItem(1, group.children);
    String name("glass");
    group.children->addLast(item, name);
    group.setTransparent(name, true);
    EXPECT_EQ(item->transparent, 1);
}

TEST(GroupByName, AChildReadFromAnObjectFileAnswersToItsBaseName)
{
    ScratchDir dir;
    // Writes a real object file, with its cache folders, under the scratch folder.
    writeObject(dir, "data/object", "car");
    ObjectLinkedList<LwoLoader> cache;
    ObjectLinkedList<SGI> images, textures;
    Object3d group(&images, &textures, nullptr, &cache, nullptr);
    String path("data/object/car.lwo"), groupName;
    EngineObject3d* car = group.addLwoObject(path, groupName, &group);
    String carName("car");
    // A child read from a file answers to its base name without folder or extension, so the full
    // path misses.
    EXPECT_EQ(group.getObject3dChildByName(carName), car);
    EXPECT_EQ(group.getObject3dChildByName(path), nullptr);
    String nullPath("data/object/null.lwo"), none;
    // A child added through the null-object call answers to the full path it was given.
    EngineObject3d* null = group.addLwoObject(nullPath, true, none, &group);
    EXPECT_EQ(group.getObject3dChildByName(nullPath), null);
}

}  // namespace
