// The player executable on the sample data set with a texture cache damaged
// after a clean run: the cache is named in one line, the image is read from
// its source, the frames are those of the clean run and the cache is written
// whole again, so the next run says nothing.
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A long fixed frame time makes a short run of a few frames.
constexpr int frameMs = 2000;
constexpr const char* damagedPrefix = "Damaged texture cache ignored";

// The executable in the scratch folder at the depth the switch names.
DumpedRun play(ScratchDir const& dir, std::string const& depthSwitch)
{
    return playDumpingFrames(dir, depthSwitch, frameMs);
}

// Cache files are record streams: a tag byte, a 4-byte little-endian length,
// the payload. Pixel caches: int width (value at byte 5), int height (at 14),
// then the pixel record (length at 19, payload from 23). Palette caches: int
// count (at 5), then the entry record (length at 10).
uint32_t wordAt(std::string const& bytes, size_t at)
{
    uint32_t value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + k));
    return value;
}

std::string withWordAt(std::string bytes, size_t at, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes.at(at + k) = static_cast<char>(value >> (8 * k));
    return bytes;
}

std::string cut(std::string const& bytes, size_t kept)
{
    return bytes.substr(0, kept);
}

std::string line(std::string const& reason, std::string const& file)
{
    return std::string(damagedPrefix) + " (" + reason + "): " + file;
}

std::string truncatedTo(size_t kept, size_t whole)
{
    return "truncated to " + std::to_string(kept) + " bytes, its records need at least " + std::to_string(whole);
}

std::string sizeDisagrees(uint32_t w, uint32_t h, uint32_t pixelBytes)
{
    return "its size " + std::to_string(w) + " x " + std::to_string(h) + " disagrees with its " +
           std::to_string(pixelBytes) + " pixel bytes";
}

struct Damage {
    const char* name;
    const char* depthSwitch;
    const char* file;  // the cache damaged
    // Every cache file of the image at that depth, which must be whole again.
    std::vector<const char*> caches;
    std::function<std::string(std::string const&)> damage;  // "" removes the file
    // The one line expected from the good file's bytes; empty: none.
    std::function<std::string(std::string const&)> expected;
    friend void PrintTo(Damage const& d, std::ostream* os) { *os << d.name; }
};

constexpr const char* cache16 = "data/texturerbin16/demo_16.bin";
constexpr const char* cache32 = "data/texturerbin/demo.bin";
constexpr const char* cache8 = "data/texturerbin8/demo_8.bin";
constexpr const char* palette8 = "data/texturerbin8/demo_Palette.bin";
constexpr const char* font16 = "data/texturerbin16/fontskuggan_16.bin";

const std::vector<Damage>& damages()
{
    // Cut into the pixel record: the whole length is what the records said.
    auto const truncated = [](const char* file, size_t kept) {
        return std::function<std::string(std::string const&)>(
            [file, kept](std::string const& good) { return line(truncatedTo(kept, good.size()), file); });
    };
    // A height of 2^30 + h in place of h.
    auto const tallerLine = [](const char* file) {
        return std::function<std::string(std::string const&)>([file](std::string const& good) {
            return line(sizeDisagrees(wordAt(good, 5), wordAt(good, 14) + 0x40000000u, wordAt(good, 19)), file);
        });
    };
    auto const taller = [](std::string const& good) { return withWordAt(good, 14, wordAt(good, 14) + 0x40000000u); };
    auto const widerLine = [](const char* file) {
        return std::function<std::string(std::string const&)>([file](std::string const& good) {
            return line(sizeDisagrees(wordAt(good, 5) + 1, wordAt(good, 14), wordAt(good, 19)), file);
        });
    };
    auto const wider = [](std::string const& good) { return withWordAt(good, 5, wordAt(good, 5) + 1); };
    static const std::vector<Damage> table = {
        {"Cache16Truncated", "-bpp16", cache16, {cache16}, [](std::string const& s) { return cut(s, 2738); },
         truncated(cache16, 2738)},
        // Cut right after the pixel record's header: its payload is all missing.
        {"Cache16CutAfterAHeader", "-bpp16", cache16, {cache16}, [](std::string const& s) { return cut(s, 23); },
         truncated(cache16, 23)},
        {"Cache16HeightScrambled", "-bpp16", cache16, {cache16}, taller, tallerLine(cache16)},
        // The pixel record claims one byte more than the file holds.
        {"Cache16RecordLengthScrambled", "-bpp16", cache16, {cache16},
         [](std::string const& s) { return withWordAt(s, 19, wordAt(s, 19) + 1); },
         [](std::string const& s) { return line(truncatedTo(s.size(), s.size() + 1), cache16); }},
        {"Cache32Truncated", "-bpp32", cache32, {cache32}, [](std::string const& s) { return cut(s, s.size() / 2); },
         [](std::string const& s) { return line(truncatedTo(s.size() / 2, s.size()), cache32); }},
        {"Cache32WidthScrambled", "-bpp32", cache32, {cache32}, wider, widerLine(cache32)},
        // Cut inside the height record's header (bytes 9 to 13).
        {"Cache32CutInItsHeader", "-bpp32", cache32, {cache32}, [](std::string const& s) { return cut(s, 12); },
         [](std::string const&) { return line(truncatedTo(12, 14), cache32); }},
        {"Cache8Truncated", "-bpp8", cache8, {cache8, palette8}, [](std::string const& s) { return cut(s, 1000); },
         truncated(cache8, 1000)},
        {"Cache8HeightScrambled", "-bpp8", cache8, {cache8, palette8}, taller, tallerLine(cache8)},
        {"PaletteTruncated", "-bpp8", palette8, {cache8, palette8},
         [](std::string const& s) { return cut(s, s.size() - 4); },
         [](std::string const& s) { return line(truncatedTo(s.size() - 4, s.size()), palette8); }},
        {"PaletteCountScrambled", "-bpp8", palette8, {cache8, palette8},
         [](std::string const& s) { return withWordAt(s, 5, wordAt(s, 5) + 1); },
         [](std::string const& s) {
             return line("its count " + std::to_string(wordAt(s, 5) + 1) + " disagrees with its " +
                             std::to_string(wordAt(s, 10)) + " entry bytes",
                         palette8);
         }},
        // Half a pair: no line, but both made again from the source.
        {"PaletteRemoved", "-bpp8", palette8, {cache8, palette8}, [](std::string const&) { return std::string(); },
         [](std::string const&) { return std::string(); }},
        // The font: read for the loading screen, kept by the scroller.
        {"FontCache16Truncated", "-bpp16", font16, {font16}, [](std::string const& s) { return cut(s, s.size() / 3); },
         [](std::string const& s) { return line(truncatedTo(s.size() / 3, s.size()), font16); }},
    };
    return table;
}

class PlayerDamagedTextureCacheTest : public ::testing::TestWithParam<Damage> {};

TEST_P(PlayerDamagedTextureCacheTest, IsNamedReadFromItsSourceAndWrittenWholeAgain)
{
    REQUIRE_SDL_VIDEO();
    Damage const& d = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    DumpedRun const clean = play(dir, d.depthSwitch);
    ASSERT_EQ(clean.status, 0) << clean.errors;
    std::vector<std::string> whole;
    for (const char* cache : d.caches) {
        whole.push_back(dir.read(cache));
        ASSERT_FALSE(whole.back().empty()) << cache;
    }
    std::string const good = dir.read(d.file);
    // The layout the expected lines are worked out from.
    if (std::string(d.file) == palette8)
        ASSERT_EQ(good.size(), 10 + 4 + size_t{wordAt(good, 10)});
    else
        ASSERT_EQ(good.size(), 23 + size_t{wordAt(good, 19)});

    std::string const bad = d.damage(good);
    if (bad.empty())
        fs::remove(dir.path() + "/" + d.file);
    else
        dir.write(d.file, bad);
    DumpedRun const damaged = play(dir, d.depthSwitch);
    ASSERT_EQ(damaged.status, 0) << damaged.errors;
    std::vector<std::string> const lines = linesStartingWith(damaged.errors, damagedPrefix);
    std::string const expected = d.expected(good);
    if (expected.empty()) {
        EXPECT_TRUE(lines.empty()) << damaged.errors;
    } else {
        ASSERT_EQ(lines.size(), 1u) << damaged.errors;
        EXPECT_EQ(lines[0], expected);
    }
    expectSameFrames(damaged.frames, clean.frames);
    for (size_t k = 0; k < d.caches.size(); ++k)
        EXPECT_TRUE(dir.read(d.caches[k]) == whole[k]) << d.caches[k];

    DumpedRun const next = play(dir, d.depthSwitch);
    ASSERT_EQ(next.status, 0) << next.errors;
    EXPECT_TRUE(linesStartingWith(next.errors, damagedPrefix).empty()) << next.errors;
    expectSameFrames(next.frames, clean.frames);
}

INSTANTIATE_TEST_SUITE_P(Damages, PlayerDamagedTextureCacheTest, ::testing::ValuesIn(damages()),
                         [](auto const& info) { return std::string(info.param.name); });

// Without its source a damaged cache cannot be made again: the texture and
// the font are missing, as they are without both, and each run names each
// cache once.
TEST(PlayerDamagedTextureCacheWithoutSource, IsNamedOnEveryRunAndTheImageIsMissing)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    ASSERT_EQ(play(dir, "-bpp16").status, 0);
    std::string const texture = dir.read(cache16);
    std::string const font = dir.read(font16);
    ASSERT_EQ(texture.size(), 8215u);
    ASSERT_EQ(font.size(), 113687u);

    for (const char* file : {"data/texturer16/demo.rgb", "data/texturer16/fontskuggan.rgb", cache16, font16})
        fs::remove(dir.path() + "/" + file);
    DumpedRun const without = play(dir, "-bpp16");
    ASSERT_EQ(without.status, 0) << without.errors;
    EXPECT_TRUE(linesStartingWith(without.errors, damagedPrefix).empty()) << without.errors;

    dir.write(cache16, texture.substr(0, 4000));
    dir.write(font16, font.substr(0, 100000));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        DumpedRun const damaged = play(dir, "-bpp16");
        ASSERT_EQ(damaged.status, 0) << damaged.errors;
        std::vector<std::string> const lines = linesStartingWith(damaged.errors, damagedPrefix);
        // The font is loaded before the scene's texture.
        EXPECT_EQ(lines, (std::vector<std::string>{
                             line("truncated to 100000 bytes, its records need at least 113687", font16),
                             line("truncated to 4000 bytes, its records need at least 8215", cache16)}));
        expectSameFrames(damaged.frames, without.frames);
        EXPECT_EQ(dir.read(cache16).size(), 4000u);
    }
}

}  // namespace
