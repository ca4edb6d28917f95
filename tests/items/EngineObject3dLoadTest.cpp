// Load requests of an item and of a group: the mesh's load state and each
// used image's own load level only ever rise, by the rule written out below.
#include "GroupTestKit.h"
#include "ItemTestKit.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "SGI.h"
#include "SGIObject.h"

#include <memory>
#include <string>
#include <tuple>

namespace {

struct Rule {
    int before;
    bool a, b;
    int after;
};

// The whole rule by hand: b lifts 0 and 1 to 3, else a lifts 0 and 1 to 2,
// else a plain request lifts 0 to 1; every other level stays.
constexpr Rule kRules[] = {
    {0, false, false, 1}, {0, true, false, 2},  {0, false, true, 3},  {0, true, true, 3},
    {1, false, false, 1}, {1, true, false, 2},  {1, false, true, 3},  {1, true, true, 3},
    {2, false, false, 2}, {2, true, false, 2},  {2, false, true, 2},  {2, true, true, 2},
    {3, false, false, 3}, {3, true, false, 3},  {3, false, true, 3},  {3, true, true, 3},
    {4, false, false, 4}, {4, true, false, 4},  {4, false, true, 4},  {4, true, true, 4},
    {-1, false, false, -1}, {-1, true, true, -1},
};

enum class Request { Lwo, Texture, Both };

// A mesh item whose used-texture list holds two images around an entry
// without an image and an entry without a wrapper.
struct LoadKit {
    SGI first{String("data/texturer/a.rgb"), nullptr, 0};
    SGI second{String("data/texturer/b.rgb"), nullptr, 0};
    LwoLoader mesh{nullptr, nullptr, nullptr};
    std::unique_ptr<EngineObject3d> item{newItem(1)};

    explicit LoadKit(int meshState, int imageLevel)
    {
        mesh.textureLoadState = meshState;
        first.loadLevel = second.loadLevel = imageLevel;
        mesh.meshTextures = new ObjectLinkedList<SGIObject>();
        mesh.meshTextures->addLast(new SGIObject(&first), String("a"));
        mesh.meshTextures->addLast(new SGIObject(nullptr), String("empty"));
        mesh.meshTextures->addLast(nullptr, String("none"));
        mesh.meshTextures->addLast(new SGIObject(&second), String("b"));
        item->lwoLoad(&mesh);
    }
    void request(Request r, bool a, bool b)
    {
        if (r == Request::Lwo)
            item->loadLwoForObjectChild(a, b);
        else if (r == Request::Texture)
            item->loadTextureForObjectChild(a, b);
        else
            item->loadLwoAndTextureForObjectChild(a, b);
    }
};

class LoadRule : public testing::TestWithParam<std::tuple<Rule, Request>> {};

TEST_P(LoadRule, RaisesOnlyWhatTheRequestReaches)
{
    auto [rule, request] = GetParam();
    LoadKit kit(rule.before, rule.before);
    kit.request(request, rule.a, rule.b);
    const int meshAfter = request == Request::Texture ? rule.before : rule.after;
    const int imagesAfter = request == Request::Lwo ? rule.before : rule.after;
    EXPECT_EQ(kit.mesh.textureLoadState, meshAfter);
    EXPECT_EQ(kit.first.loadLevel, imagesAfter);
    EXPECT_EQ(kit.second.loadLevel, imagesAfter);
    // Only the load state moves: the mesh stays attached and drawn as before.
    EXPECT_EQ(kit.item->mesh, &kit.mesh);
    EXPECT_EQ(kit.item->nullObject, 0);
    EXPECT_EQ(kit.mesh.meshTextures->getSize(), 4);
}

std::string levelName(int level) { return level < 0 ? "Minus" + std::to_string(-level) : std::to_string(level); }

std::string caseName(testing::TestParamInfo<std::tuple<Rule, Request>> const& info)
{
    auto [rule, request] = info.param;
    const char* kinds[] = {"Lwo", "Texture", "Both"};
    return std::string(kinds[static_cast<int>(request)]) + "From" + levelName(rule.before) + (rule.a ? "A" : "") +
           (rule.b ? "B" : "") + "To" + levelName(rule.after);
}

INSTANTIATE_TEST_SUITE_P(EngineObject3d, LoadRule,
                         testing::Combine(testing::ValuesIn(kRules),
                                          testing::Values(Request::Lwo, Request::Texture, Request::Both)),
                         caseName);

// Each image is judged by its own level, not the mesh's, and the textures
// are asked for even when the mesh's state does not move.
TEST(EngineObject3dLoad, ImagesKeepLevelsOfTheirOwn)
{
    LoadKit kit(3, 0);
    kit.second.loadLevel = 2;
    kit.item->loadLwoAndTextureForObjectChild(true, false);
    EXPECT_EQ(kit.mesh.textureLoadState, 3);
    EXPECT_EQ(kit.first.loadLevel, 2);
    EXPECT_EQ(kit.second.loadLevel, 2);
    // The displacement parameters are no load state.
    EXPECT_FLOAT_EQ(kit.first.heightMapScale, 0.02f);
}

TEST(EngineObject3dLoad, MeshlessItemsAndMeshesWithoutTexturesAreHandled)
{
    std::unique_ptr<EngineObject3d> nullItem(newItem(1));
    for (bool a : {false, true})
        for (bool b : {false, true}) {
            nullItem->loadLwoForObjectChild(a, b);
            nullItem->loadTextureForObjectChild(a, b);
            nullItem->loadLwoAndTextureForObjectChild(a, b);
        }
    EXPECT_EQ(nullItem->mesh, nullptr);
    EXPECT_EQ(nullItem->nullObject, 1);

    LwoLoader bare(nullptr, nullptr, nullptr);
    std::unique_ptr<EngineObject3d> item(newItem(1));
    item->lwoLoad(&bare);
    item->loadTextureForObjectChild(true, false);
    EXPECT_EQ(bare.textureLoadState, 0);
    item->loadLwoAndTextureForObjectChild(true, false);
    EXPECT_EQ(bare.textureLoadState, 2);
}

// The group hands the request to every child: children sharing a mesh ask
// for it in turn, children without a mesh and empty entries are passed over.
TEST(GroupLoad, EveryChildAsksForItsMesh)
{
    // The kits outlive the group, which deletes the children given to it.
    LoadKit shared(0, 0);
    LoadKit kept(2, 0);
    Object3d group{nullptr, nullptr, nullptr, nullptr, nullptr};
    auto* firstChild = newItem(1, group.children);
    auto* secondChild = newItem(1, group.children);
    auto* nullChild = newItem(1, group.children);
    firstChild->lwoLoad(&shared.mesh);
    secondChild->lwoLoad(&shared.mesh);
    group.children->addLast(firstChild, String("wheel"));
    group.children->addLast(nullChild, String("data/object/none.lwo"));
    group.children->addLast(nullptr, String("gap"));
    group.children->addLast(secondChild, String("wheel"));
    group.children->addLast(shared.item.release(), String("hub"));
    group.children->addLast(kept.item.release(), String("body"));

    group.loadLwoAndTextureForObjectChild(false, false);
    EXPECT_EQ(shared.mesh.textureLoadState, 1);
    EXPECT_EQ(shared.first.loadLevel, 1);
    EXPECT_EQ(kept.mesh.textureLoadState, 2);
    EXPECT_EQ(kept.second.loadLevel, 1);

    group.loadLwoAndTextureForObjectChild(false, true);
    EXPECT_EQ(shared.mesh.textureLoadState, 3);
    EXPECT_EQ(shared.second.loadLevel, 3);
    EXPECT_EQ(kept.mesh.textureLoadState, 2);
    EXPECT_EQ(kept.first.loadLevel, 3);
    EXPECT_EQ(nullChild->mesh, nullptr);
}

// The same through a group that read a textured object file: every clip
// of the object is a used texture of the child's mesh.
TEST(GroupLoad, ReadsTheUsedTexturesOfARealObject)
{
    ScratchDir dir;
    LwoWriter file;
    file.tags({"A"})
        .points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
        .polygons({{0, 1, 2}})
        .clip(1, "Images/brick.iff")
        .clip(2, "Images/moss.iff")
        .surface("A", LwoWriter::imageBlock("COLR", LwoWriter::image(2)));
    dir.write("data/object/wall.lwo", file.bytes());
    for (const char* cache : {"vertex", "vertexe", "vertbin"})
        dir.makeDir(std::string("data/object/") + cache);
    ObjectLinkedList<LwoLoader> cache;
    ObjectLinkedList<SGI> images, textures;
    Object3d group(&images, &textures, nullptr, &cache, nullptr);
    String path("data/object/wall.lwo"), groupName, nullPath("data/object/post.lwo");
    EngineObject3d* wall = group.addLwoObject(path, groupName, &group);
    group.addLwoObject(nullPath, true, groupName, &group);
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->mesh, nullptr);
    SGI* brick = images.getObjectByName(String("data/texturer/brick.rgb"));
    SGI* moss = images.getObjectByName(String("data/texturer/moss.rgb"));
    ASSERT_NE(brick, nullptr);
    ASSERT_NE(moss, nullptr);

    group.loadLwoAndTextureForObjectChild(true, false);
    EXPECT_EQ(wall->mesh->textureLoadState, 2);
    EXPECT_EQ(brick->loadLevel, 2);
    EXPECT_EQ(moss->loadLevel, 2);
    group.loadLwoAndTextureForObjectChild(false, true);
    EXPECT_EQ(wall->mesh->textureLoadState, 2);
    EXPECT_EQ(moss->loadLevel, 2);
}

}  // namespace
