// Texture groups of a rebuilt mesh and the chunked texture-data loader.
#include "LwoTestSupport.h"

#include "Binary.h"
#include "SGI.h"

#include <gtest/gtest.h>

namespace {

struct GroupCase {
    char const* name;
    std::vector<int> surfaces;
    std::vector<std::string> names;
    std::vector<std::vector<int>> groups;
};

std::ostream& operator<<(std::ostream& out, GroupCase const& c)
{
    return out << c.name;
}

class SortByTexturesTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(SortByTexturesTest, GroupsFollowTheNameList)
{
    GroupCase const& c = GetParam();
    ObjectLinkedList<SGI> textures;  // images a and b at positions 0 and 1
    textures.addLast(new SGI(String("a"), nullptr, 0), String("a"));
    textures.addLast(new SGI(String("b"), nullptr, 0), String("b"));
    LwoLoader mesh(nullptr, &textures, nullptr);
    mesh.triangleSurfaces = new IntArrayList(static_cast<int>(c.surfaces.size()));
    for (std::size_t t = 0; t < c.surfaces.size(); ++t)
        mesh.triangleSurfaces->setInt(c.surfaces[t], static_cast<int>(t));
    mesh.textureLWOInternList = new StringLinkedList();
    for (auto const& n : c.names)
        mesh.textureLWOInternList->addLast(String(n.c_str()));
    mesh.sortByTextures();
    ASSERT_NE(mesh.trianglesByTexture, nullptr);
    ASSERT_EQ(mesh.trianglesByTexture->size, static_cast<int>(c.groups.size()));
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
        IntArrayList* group = mesh.trianglesByTexture->getObject(static_cast<int>(g));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(valuesOf(group), c.groups[g]) << "group " << g;
    }

    // Built once: a changed name list changes nothing.
    auto* built = mesh.trianglesByTexture;
    mesh.textureLWOInternList->addLast(String("b"));
    mesh.sortByTextures();
    EXPECT_EQ(mesh.trianglesByTexture, built);
    EXPECT_EQ(mesh.trianglesByTexture->size, static_cast<int>(c.groups.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortByTexturesTest,
    ::testing::Values(
        GroupCase{"InNameOrder", {-1, 0, 1, 0, -1}, {"a", "b"}, {{0, 4}, {1, 3}, {2}}},
        GroupCase{"NamesReversed", {-1, 0, 1, 0, -1}, {"b", "a"}, {{0, 4}, {2}, {1, 3}}},
        GroupCase{"NoTriangles", {}, {"a", "b"}, {{}, {}, {}}},
        // Every triangle lands in exactly one group: a repeated name, or one
        // naming no image (which would repeat group 0), gets an empty group.
        GroupCase{"RepeatedName", {-1, 0, 1, 0}, {"a", "b", "a"}, {{0}, {1, 3}, {2}, {}}},
        GroupCase{"UnknownName", {-1, 0, -1}, {"zz", "a"}, {{0, 2}, {}, {1}}},
        // Triangles of one image come in runs, of every length, at both ends.
        GroupCase{"Runs", {0, 0, 0, -1, -1, 1, 1, 0, 0, -1, 1, 1, 1, 1}, {"a", "b"},
                  {{3, 4, 9}, {0, 1, 2, 7, 8}, {5, 6, 10, 11, 12, 13}}},
        // An image no name takes: its triangles are in no group.
        GroupCase{"ImageNoNameTakes", {1, 1, 0, 1, -1}, {"a"}, {{4}, {2}}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(SortByTextures, WithoutANameListBuildsNothing)
{
    LwoLoader mesh(nullptr, nullptr, nullptr);
    mesh.triangleSurfaces = new IntArrayList(3);
    mesh.sortByTextures();
    EXPECT_EQ(mesh.trianglesByTexture, nullptr);
}

TEST(ExistElseLoad, LoadsNamesSlotsAndLists)
{
    ObjectLinkedList<SGI> images;
    SGI* none = images.addLast(new SGI(String("NULL"), nullptr, 0), String("NULL"));
    SGI* known = images.addLast(new SGI(String("k.rgb"), nullptr, 0), String("k.rgb"));
    LwoLoader mesh(&images, nullptr, nullptr);
    EXPECT_EQ(mesh.existElseLoad(nullptr), 0);

    Binary stream;
    for (int v : {7, 2, 4, 1, -1, 0, 5, 1, 5, 10, 11, 12, 13, 14})
        stream.addInt(v);
    stream.addString("k.rgb");
    stream.addString("new.rgb");
    EXPECT_EQ(mesh.existElseLoad(&stream), 1);
    ASSERT_EQ(images.getSize(), 3);  // new.rgb added by name, without pixels
    SGI* added = images.getObject(2);
    EXPECT_EQ(mesh.binaryTextures->getObject(0)->image, known);
    EXPECT_EQ(mesh.binaryTextures->getObject(1)->image, added);
    ASSERT_EQ(mesh.binaryTextureSlots->size, 4);
    EXPECT_EQ(mesh.binaryTextureSlots->getObject(0)->image, added);
    EXPECT_EQ(mesh.binaryTextureSlots->getObject(1)->image, none);
    EXPECT_EQ(mesh.binaryTextureSlots->getObject(2)->image, known);
    EXPECT_EQ(mesh.binaryTextureSlots->getObject(3), nullptr);  // 5: no such name
    ASSERT_EQ(mesh.binaryIndexLists->size, 1);
    EXPECT_EQ(valuesOf(mesh.binaryIndexLists->getObject(0)), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(valuesOf(mesh.binaryIndexPairCounts), (std::vector<int>{2}));

    // A count beyond what the stream holds allocates nothing huge.
    Binary damaged;
    for (int v : {0, 0, 2000000000})
        damaged.addInt(v);
    EXPECT_EQ(mesh.existElseLoad(&damaged), 1);
    EXPECT_LE(mesh.binaryTextureSlots->size, 3);
}

}  // namespace
