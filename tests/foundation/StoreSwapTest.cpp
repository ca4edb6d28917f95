// What a pack that died inside its swap left, put right by the next pack
// (holding the pack lock) or the next run (which leaves a live pack's files
// alone): the old pair back where the new one is not whole in, gone where it
// is, one line naming the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PackLock.h"
#include "ScratchDir.h"
#include "StoreSwap.h"

namespace {

namespace fs = std::filesystem;

// Every file below data/ with its bytes.
std::map<std::string, std::string> contents(ScratchDir const& dir)
{
    std::map<std::string, std::string> all;
    for (auto const& entry : fs::recursive_directory_iterator(dir.path() + "/data"))
        if (entry.is_regular_file())
            all[entry.path().lexically_relative(dir.path()).string()] = dir.read(entry.path().lexically_relative(dir.path()).string());
    return all;
}

std::string deadPid()
{
    int pidMax = 0;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    return std::to_string(pidMax + 1);
}

// "D" in a name or a line stands for a dead pack's id.
std::string withPid(std::string text, std::string const& pid)
{
    for (size_t at = text.find('D'); at != std::string::npos; at = text.find('D', at + pid.size()))
        text.replace(at, 1, pid);
    return text;
}

using Files = std::map<std::string, std::string>;

struct SwapCase {
    const char* name;
    Files before;
    Files after;
    std::vector<std::string> lines;
};

void PrintTo(SwapCase const& c, std::ostream* os) { *os << c.name; }

// I, B: the store's pair in place; the same with .oldD set aside, .partD the
// new pair still beside.
const std::string I = "data/bIndex.bin", B = "data/data.bin";
const std::string aI = I + ".oldD", aB = B + ".oldD", pI = I + ".partD", pB = B + ".partD";
const std::string putBack = "Old packed store put back (a pack stopped before its new one was in):";
const std::string removed = "Old packed store removed (a pack stopped once its new one was in):";
const Files oldPair = {{I, "old index"}, {B, "old blob"}};
const Files newPair = {{I, "new index"}, {B, "new blob"}};

const SwapCase swapCases[] = {
    {"IndexSetAside", {{aI, "old index"}, {B, "old blob"}, {pB, "new blob"}, {pI, "new index"}}, oldPair,
     {putBack + " data/bIndex.bin.oldD"}},
    {"BothSetAside", {{aI, "old index"}, {aB, "old blob"}, {pB, "new blob"}, {pI, "new index"}}, oldPair,
     {putBack + " data/data.bin.oldD data/bIndex.bin.oldD"}},
    {"NewBlobIn", {{aI, "old index"}, {aB, "old blob"}, {B, "new blob"}, {pI, "new index"}}, oldPair,
     {putBack + " data/data.bin.oldD data/bIndex.bin.oldD"}},
    {"NewPairIn", {{aI, "old index"}, {aB, "old blob"}, {I, "new index"}, {B, "new blob"}}, newPair,
     {removed + " data/bIndex.bin.oldD data/data.bin.oldD"}},
    {"OldBlobRemoved", {{aI, "old index"}, {I, "new index"}, {B, "new blob"}}, newPair,
     {removed + " data/bIndex.bin.oldD"}},
    // An old index without its blob: the new blob that came in has no old
    // one to be put back over it, and goes by itself.
    {"OldIndexAloneNewBlobIn", {{aI, "old index"}, {B, "new blob"}, {pI, "new index"}}, {{I, "old index"}},
     {"Old packed store put back (a pack stopped before its new one was in; its new data/data.bin removed): "
      "data/bIndex.bin.oldD"}},
    {"OldIndexAloneSetAside", {{aI, "old index"}, {pB, "new blob"}, {pI, "new index"}}, {{I, "old index"}},
     {putBack + " data/bIndex.bin.oldD"}},
    {"OldBlobAloneNewBlobIn", {{aB, "old blob"}, {B, "new blob"}, {pI, "new index"}}, {{B, "old blob"}},
     {putBack + " data/data.bin.oldD"}},
    // Names near the working ones are a user's, or a live process's (1).
    {"UsersFilesStay",
     {{I, "i"}, {B, "b"}, {I + ".old", "u1"}, {B + ".old1", "u2"}, {B + ".old0D", "u3"}, {I + ".oldDx", "u4"},
      {"data/x.bin.oldD", "u5"}, {aI + "/keep", "u6"}},
     {{I, "i"}, {B, "b"}, {I + ".old", "u1"}, {B + ".old1", "u2"}, {B + ".old0D", "u3"}, {I + ".oldDx", "u4"},
      {"data/x.bin.oldD", "u5"}, {aI + "/keep", "u6"}},
     {}},
    // A folder in the blob's place: the blob cannot go back, so neither
    // does the index.
    {"CannotPutBack", {{aI, "old index"}, {aB, "old blob"}, {B + "/keep", "k"}},
     {{aI, "old index"}, {aB, "old blob"}, {B + "/keep", "k"}},
     {"Old packed store left by a stopped pack not put right (Is a directory): data/data.bin.oldD"}},
};

class StoreSwapPutRight : public testing::TestWithParam<SwapCase> {};

TEST_P(StoreSwapPutRight, LeavesAWholePairAndSaysWhatItDid)
{
    std::string const dead = deadPid();
    for (bool asPack : {true, false}) {
        SCOPED_TRACE(asPack ? "as the pack" : "as a run");
        ScratchDir dir;
        Files after;
        for (auto const& [name, bytes] : GetParam().before)
            dir.write(withPid(name, dead), bytes);
        for (auto const& [name, bytes] : GetParam().after)
            after[withPid(name, dead)] = bytes;
        std::vector<std::string> expected;
        for (std::string const& line : GetParam().lines)
            expected.push_back(withPid(line, dead));
        std::vector<std::string> const lines = asPack ? StoreSwap::putRight() : StoreSwap::putRightUnlessPacking();
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(contents(dir), after);
        // Put right once: nothing left to do.
        if (GetParam().lines.empty() || GetParam().lines[0].find("not put right") == std::string::npos) {
            EXPECT_TRUE(StoreSwap::putRight().empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, StoreSwapPutRight, testing::ValuesIn(swapCases),
                         [](testing::TestParamInfo<SwapCase> const& info) { return std::string(info.param.name); });

// While a pack holds the lock, a run touches nothing: the pair may be that
// pack's (a process id reused is alive, but not always). Once it is let go,
// the run puts right.
TEST(StoreSwapTest, ARunLeavesThePairToThePackHoldingTheLock)
{
    ScratchDir dir;
    std::string const dead = deadPid();
    dir.write("data/bIndex.bin.old" + dead, "old index");
    dir.write("data/data.bin", "old blob");
    {
        PackLock const pack(StoreSwap::Folder, false);
        ASSERT_EQ(pack.state(), PackLock::State::Held);
        EXPECT_EQ(PackLock(StoreSwap::Folder, false).state(), PackLock::State::Busy);
        EXPECT_TRUE(StoreSwap::putRightUnlessPacking().empty());
        EXPECT_EQ(contents(dir), (Files{{"data/bIndex.bin.old" + dead, "old index"}, {"data/data.bin", "old blob"}}));
    }
    EXPECT_EQ(StoreSwap::putRightUnlessPacking(),
              (std::vector<std::string>{"Old packed store put back (a pack stopped before its new one was in): "
                                        "data/bIndex.bin.old" + dead}));
    EXPECT_EQ(contents(dir), (Files{{"data/bIndex.bin", "old index"}, {"data/data.bin", "old blob"}}));
}

TEST(StoreSwapTest, TheLockNeedsAFolder)
{
    ScratchDir dir;
    EXPECT_EQ(PackLock("data", false).state(), PackLock::State::NoFolder);
    dir.write("data", "a file");
    EXPECT_EQ(PackLock("data", true).state(), PackLock::State::NoFolder);
}

}  // namespace
