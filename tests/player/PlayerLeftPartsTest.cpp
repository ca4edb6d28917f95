// The player executable on a data folder where runs left part files beside
// the caches it writes, the loading count and the read list: those of runs
// killed (a process id no process can have) go, those of a run still going
// (this test) and every other name stay, and one left under the player's
// own process id (ids repeat) is written over as its own.
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every file in the run's folder or below with a name holding ".part".
std::vector<std::string> partFiles(ScratchDir const& dir)
{
    std::vector<std::string> names;
    for (auto const& entry : fs::recursive_directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".part") != std::string::npos)
            names.push_back(entry.path().lexically_relative(dir.path()).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PlayerLeftParts, ThoseOfRunsGoneAreRemovedAndTheOthersKept)
{
    REQUIRE_SDL_VIDEO();
    int pidMax = 0;
    ASSERT_TRUE(std::ifstream("/proc/sys/kernel/pid_max") >> pidMax);
    const std::string dead = std::to_string(pidMax + 1);
    const std::string live = std::to_string(getpid());
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    // A vertex list, a texture cache and a scene cache: each writer; and the
    // loading count and the read list.
    const std::vector<std::string> caches = {"data/object/vertexe/moon.vertexe", "data/texturerbin16/demo_16.bin",
                                             "data/Scene16/demo.bb", "data/fileCounter.txt", "reads.txt"};
    std::vector<std::string> kept;
    for (std::string const& cache : caches) {
        dir.write(cache + ".part" + dead, "left by a run killed");
        dir.write(cache + ".part" + live, "being written");
        kept.push_back(cache + ".part" + live);
    }
    const std::string folder = "data/object/vertexe/";
    for (std::string const& other : std::vector<std::string>{
             folder + "moon.vertexe.part", folder + "moon.vertexe.part0" + dead,
             folder + "moon.vertexe.part" + dead + ".old", folder + "moon.vertexe.old.part" + dead,
             folder + "gone.vertexe.part" + dead}) {
        dir.write(other, "not the player's");
        kept.push_back(other);
    }
    std::sort(kept.begin(), kept.end());

    // The shell leaves its own process id to the player it becomes (not
    // under `timeout`, which would run it as a child).
    std::string own;
    for (std::string const& cache : caches)
        own += "echo left > " + cache + ".part$$ && ";
    std::string const player = "exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                               "PLAYER_FRAME_TIME=2000 PLAYER_READ_LIST=reads.txt '" PLAYER_EXECUTABLE "' -bpp16";
    RunOutcome const run = runIn(dir.path(), own + player);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(partFiles(dir), kept);
    for (std::string const& cache : caches) {
        std::string const written = dir.read(cache);
        EXPECT_TRUE(!written.empty() && written != "left\n") << cache;
    }

    // A run that finds a count writes none, and still clears what a run
    // killed while it wrote one left.
    std::string const count = dir.read("data/fileCounter.txt");
    dir.write("data/fileCounter.txt.part" + dead, "1");
    RunOutcome const counted = runIn(dir.path(), player);
    EXPECT_EQ(counted.status, 0) << counted.err;
    EXPECT_EQ(counted.err, "");
    EXPECT_EQ(partFiles(dir), kept);
    EXPECT_EQ(dir.read("data/fileCounter.txt"), count);
}

}  // namespace
