// The player executable on the sample data set with one file damaged: the
// file is named in one line on standard error and the run plays as it does
// without that file; a repaired file plays again, whatever its time.
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A long fixed frame time makes a short run of a few frames.
constexpr int frameMs = 2000;

// The executable in the scratch folder at 16 bits.
DumpedRun play(ScratchDir const& dir) { return playDumpingFrames(dir, "-bpp16", frameMs); }

// About 30 % of the bytes replaced, the same ones on every machine.
std::string scrambled(std::string bytes)
{
    std::mt19937 random(56);
    for (char& b : bytes)
        if (random() % 10 < 3)
            b = static_cast<char>(random() & 0xFF);
    return bytes;
}

constexpr const char* cube = "data/object/demo.lwo";
constexpr const char* texture = "data/texturer16/demo.rgb";
constexpr const char* font = "data/texturer16/fontskuggan.rgb";

struct Damage {
    const char* name;
    const char* file;
    std::function<std::string(std::string const&)> damage;
    // The line expected on standard error, from the good file's bytes.
    std::function<std::string(std::string const&)> line;
    friend void PrintTo(Damage const& d, std::ostream* os) { *os << d.name; }
};

std::string sizes(size_t kept, size_t whole)
{
    return "truncated (" + std::to_string(kept) + " of its " + std::to_string(whole) + " bytes)";
}

const std::vector<Damage>& damages()
{
    static const std::vector<Damage> table = {
        {"ObjectCutTo100Bytes", cube, [](std::string const& s) { return s.substr(0, 100); },
         [](std::string const& s) { return "Object not loaded, " + sizes(100, s.size()) + ": " + cube; }},
        {"ObjectHalved", cube, [](std::string const& s) { return s.substr(0, s.size() / 2); },
         [](std::string const& s) { return "Object not loaded, " + sizes(s.size() / 2, s.size()) + ": " + cube; }},
        {"ObjectScrambled", cube, scrambled,
         [](std::string const&) { return std::string("Object not loaded, not an object (it does not begin with FORM): ") + cube; }},
        {"ObjectEmpty", cube, [](std::string const&) { return std::string(); },
         [](std::string const&) { return std::string("Object not loaded, empty or unreadable: ") + cube; }},
        {"TextureEmpty", texture, [](std::string const&) { return std::string(); },
         [](std::string const&) { return std::string("Image not loaded, empty or unreadable: ") + texture; }},
        {"TextureTruncated", texture, [](std::string const& s) { return s.substr(0, s.size() - 1000); },
         [](std::string const& s) { return "Image not loaded, " + sizes(s.size() - 1000, s.size()) + ": " + texture; }},
        {"TextureScrambled", texture, scrambled,
         [](std::string const&) { return std::string("Image not loaded, not an SGI image: ") + texture; }},
        {"TextureBadHeader", texture,
         [](std::string s) {
             s[3] = 2;  // two bytes a channel
             return s;
         },
         [](std::string const&) { return std::string("Image not loaded, channel size 2 bytes, only 1 is read: ") + texture; }},
        {"FontTruncated", font, [](std::string const& s) { return s.substr(0, s.size() / 3); },
         [](std::string const& s) { return "Image not loaded, " + sizes(s.size() / 3, s.size()) + ": " + font; }},
    };
    return table;
}

class PlayerDamagedFileTest : public ::testing::TestWithParam<Damage> {};

// One line names the damaged file and what is wrong; the frames are those of
// a run without the file, and no cache is written from it.
TEST_P(PlayerDamagedFileTest, IsNamedAndPlaysAsWithoutIt)
{
    REQUIRE_SDL_VIDEO();
    Damage const& d = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    std::string const good = dir.read(d.file);
    ASSERT_FALSE(good.empty());

    fs::remove(dir.path() + "/" + d.file);
    DumpedRun const without = play(dir);
    ASSERT_EQ(without.status, 0) << without.errors;

    dir.write(d.file, d.damage(good));
    for (fs::path folder : {"data/object/vertex", "data/object/vertexe", "data/object/vertbin", "data/texturerbin16"})
        fs::remove_all(dir.path() / folder), fs::create_directories(dir.path() / folder);
    DumpedRun const damaged = play(dir);
    ASSERT_EQ(damaged.status, 0) << damaged.errors;
    const bool image = std::string(d.file) != cube;
    std::vector<std::string> const lines = linesStartingWith(damaged.errors, image ? "Image" : "Object");
    ASSERT_EQ(lines.size(), 1u) << damaged.errors;
    EXPECT_EQ(lines[0], d.line(good));
    expectSameFrames(damaged.frames, without.frames);
    // No cache from the damaged file.
    std::string const base = fs::path(d.file).stem().string();
    std::vector<fs::path> const caches =
        image ? std::vector<fs::path>{"data/texturerbin16"}
              : std::vector<fs::path>{"data/object/vertex", "data/object/vertexe", "data/object/vertbin"};
    for (fs::path const& folder : caches)
        for (auto const& entry : fs::directory_iterator(dir.path() / folder))
            EXPECT_NE(entry.path().filename().string().rfind(base, 0), 0u) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Damages, PlayerDamagedFileTest, ::testing::ValuesIn(damages()),
                         [](auto const& info) { return std::string(info.param.name); });

void setOlderTime(ScratchDir const& dir, const char* file)
{
    fs::path const path = dir.path() + "/" + file;
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(24));
}

// The object put back as an unpacked archive or `cp -p` does, with a time
// older than any cache: the cube plays again. First after a damaged object
// (which left no cache), then after an object without triangles, whose
// caches are what older builds wrote from a damaged object.
TEST(PlayerDamagedFileRepair, TheRestoredObjectPlaysWhateverItsTime)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    std::string const good = dir.read(cube);
    DumpedRun const intact = play(dir);
    ASSERT_EQ(intact.status, 0) << intact.errors;

    // "FORM", its length and "LWO2", then a TAGS chunk naming one surface.
    std::string const noTriangles = std::string("FORM\0\0\0\x12" "LWO2TAGS\0\0\0\x06" "Demo\0\0", 26);
    for (std::string const& bad : {good.substr(0, 100), noTriangles}) {
        SCOPED_TRACE(bad.size());
        for (fs::path folder : {"data/object/vertex", "data/object/vertexe", "data/object/vertbin"})
            fs::remove_all(dir.path() / folder), fs::create_directories(dir.path() / folder);
        dir.write(cube, bad);
        DumpedRun const broken = play(dir);
        ASSERT_EQ(broken.status, 0) << broken.errors;
        ASSERT_EQ(broken.frames.size(), intact.frames.size());
        EXPECT_FALSE(broken.frames[0].pixels == intact.frames[0].pixels);

        dir.write(cube, good);
        setOlderTime(dir, cube);
        DumpedRun const repaired = play(dir);
        ASSERT_EQ(repaired.status, 0) << repaired.errors;
        EXPECT_TRUE(linesStartingWith(repaired.errors, "Object").empty()) << repaired.errors;
        expectSameFrames(repaired.frames, intact.frames);
    }
}

}  // namespace
