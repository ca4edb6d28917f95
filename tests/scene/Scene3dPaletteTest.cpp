// The scene's 8-bit palette, the per-scene image copies and colour tables.
#include "SceneRunKit.h"

#include <gtest/gtest.h>

namespace {

// Gives consecutive words from base: words(3, 0x100) is 0x100, 0x101, 0x102.
std::vector<int> words(int n, int base)
{
    std::vector<int> out;
    for (int k = 0; k < n; ++k)
        out.push_back(base + k);
    return out;
}

// Reads all 256 entries so that two builds can be compared whole.
std::vector<int> paletteOf(Scene3d& s)
{
    std::vector<int> out;
    for (int k = 0; k < 256; ++k)
        out.push_back(s.getPalette()->getInt(k));
    return out;
}

}  // namespace

TEST(Scene3dPalette, ImagesThenFlatColoursThenTheBackground)
{
    RunKit kit;
    Scene3d& s = *kit.scene;
    s.setPaletteNumber(0);
    s.setBackGroundColour(1, 2, 3);
    SGI* a = kit.addPaletteImage("a", words(20, 0x100));
    SGI* b = kit.addPaletteImage("b", words(30, 0x200));
    // A surface entry starting with -1 is flat and carries its colour second. Any other entry
    // names an image by its position in the texture list.
    LwoLoader* mesh = kit.addMeshGroup({{0}, {-1, 0x123456}, {1}, {-1, 0x654321}, {-1, 0x123456}},
                                       {"data/texturer/a.rgb", "data/texturer/b.rgb"});
    s.createPalette(nullptr, 1);
    ASSERT_NE(s.getPalette(), nullptr);
    // Slot 0 holds black, so the first image starts at slot 1.
    EXPECT_EQ(s.getPalette()->getInt(0), 0);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(s.getPalette()->getInt(1 + k), 0x100 + k);
    for (int k = 0; k < 30; ++k)
        EXPECT_EQ(s.getPalette()->getInt(21 + k), 0x200 + k);
    // Flat colours unchanged, in order of first use, then the background.
    EXPECT_EQ(s.getPalette()->getInt(51), 0x123456);
    EXPECT_EQ(s.getPalette()->getInt(52), 0x654321);
    EXPECT_EQ(s.getPalette()->getInt(53), 0x010203);
    // The background index repeats its slot in all four bytes: 53 x 0x01010101 = 0x35353535.
    EXPECT_EQ(s.backgroundIndex, 53u * 0x01010101u);
    IntArrayList* table = mesh->getSurfaceColour8Bit(0);
    ASSERT_NE(table, nullptr);
    // Surfaces 1 and 4 share 0x123456, so both get slot 51. Surface 3 gets 52.
    EXPECT_EQ(table->getInt(1), 51);
    EXPECT_EQ(table->getInt(3), 52);
    EXPECT_EQ(table->getInt(4), 51);
    EXPECT_EQ(table->getInt(0), 1);  // textured: left alone
    // Copies shifted by their first slot.
    ASSERT_NE(a->getBuffer8(0), nullptr);
    // Each copy adds its image's first slot: a's pixel 5 becomes 1 + 5, b's pixel 29 becomes 21 +
    // 29 = 50.
    EXPECT_EQ(a->getBuffer8(0)[5], 1 + 5);
    EXPECT_EQ(b->getBuffer8(0)[29], 21 + 29);
}

TEST(Scene3dPalette, BlackEntryTakesASlotButItsPixelsBecomeZero)
{
    RunKit kit;
    Scene3d& s = *kit.scene;
    s.setPaletteNumber(0);
    SGI* a = kit.addPaletteImage("a", {0x111111, 0, 0x333333});
    kit.addMeshGroup({{0}}, {"data/texturer/a.rgb"});
    s.createPalette(nullptr, 1);
    // The black entry still takes slot 2, so 0x333333 lands at 3.
    EXPECT_EQ(s.getPalette()->getInt(2), 0);
    EXPECT_EQ(s.getPalette()->getInt(3), 0x333333);
    const uint8_t* copy = a->getBuffer8(0);
    EXPECT_EQ(copy[0], 1);
    EXPECT_EQ(copy[1], 0);
    EXPECT_EQ(copy[2], 3);
    EXPECT_EQ(s.getPalette()->getInt(4), 0);  // the black background follows
    // The black background takes the next slot, 4, repeated in every byte.
    EXPECT_EQ(s.backgroundIndex, 0x04040404u);
}

TEST(Scene3dPalette, MeshesShareAFlatColourAndASecondBuildIsTheSame)
{
    RunKit kit;
    Scene3d& s = *kit.scene;
    s.setPaletteNumber(0);
    SGI* a = kit.addPaletteImage("a", words(4, 0x10));
    LwoLoader* first = kit.addMeshGroup({{-1, 0xABCDEF}, {0}}, {"data/texturer/a.rgb"});
    LwoLoader* second = kit.addMeshGroup({{-1, 0x010101}, {-1, 0xABCDEF}});
    s.createPalette(nullptr, 1);
    // Image a takes slots 1 to 4. The first flat colour, 0xABCDEF, gets 5, and the second mesh
    // reuses 5 for it and adds 0x010101 at 6.
    EXPECT_EQ(first->getSurfaceColour8Bit(0)->getInt(0), 5);
    EXPECT_EQ(second->getSurfaceColour8Bit(0)->getInt(1), 5);
    EXPECT_EQ(second->getSurfaceColour8Bit(0)->getInt(0), 6);
    const std::vector<int> palette = paletteOf(s);
    // Keeps the first 64 bytes of the copy so the rebuild can be checked against them.
    const std::vector<uint8_t> copy(a->getBuffer8(0), a->getBuffer8(0) + 64);
    // A second build must reproduce the same palette and copy, not stack new entries on top.
    s.createPalette(nullptr, 1);
    EXPECT_EQ(paletteOf(s), palette);
    EXPECT_EQ(std::vector<uint8_t>(a->getBuffer8(0), a->getBuffer8(0) + 64), copy);
}

TEST(Scene3dPalette, FullPaletteGivesTheNearestColoursInsteadOfWrapping)
{
    RunKit kit;
    Scene3d& s = *kit.scene;
    s.setPaletteNumber(0);
    std::vector<int> big;
    for (int k = 0; k < 250; ++k)
        big.push_back((k << 16) | 0x80);
    kit.addPaletteImage("a", big, 16, 16);
    // Entries 5 on do not fit; entry 7 is (3 << 16) | 0x81, nearest slot 4.
    std::vector<int> spill = words(10, 0x00FF00);
    spill[7] = (3 << 16) | 0x81;
    SGI* b = kit.addPaletteImage("b", spill);
    SGI* c = kit.addPaletteImage("c", {(10 << 16) | 0x80, 0});
    LwoLoader* mesh = kit.addMeshGroup({{0}, {1}, {2}, {-1, 0x777777}},
                                       {"data/texturer/a.rgb", "data/texturer/b.rgb", "data/texturer/c.rgb"});
    s.createPalette(nullptr, 1);
    EXPECT_EQ(s.getPalette()->getInt(255), 0x00FF04);
    EXPECT_EQ(b->getBuffer8(0)[4], 255);
    EXPECT_EQ(b->getBuffer8(0)[7], 4);
    ASSERT_NE(c->getBuffer8(0), nullptr);
    // c's first colour equals a's entry 10, already at slot 11. Its black stays 0.
    EXPECT_EQ(c->getBuffer8(0)[0], 11);
    EXPECT_EQ(c->getBuffer8(0)[1], 0);
    // No slot is left for flat colours or the background.
    EXPECT_EQ(mesh->getSurfaceColour8Bit(0), nullptr);
    // With no slot left, the background index is 0.
    EXPECT_EQ(s.backgroundIndex, 0u);
}
