// The sample data set packed the way a user packs a data folder: the player
// lists the order of its reads (PLAYER_READ_LIST), `datatool pack --list`
// packs in that order, the loose files go, and the real `player` plays from
// the store alone, at 16 and at 32 bits. Every frame must equal the frame of
// the unpacked run that was listed.
#include <gtest/gtest.h>

#include "ExternalTool.h"
#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// ms per frame, fixed: the sample scene's 5.4 s in 55 frames.
constexpr int frameTime = 100;
constexpr int sceneFrames = 55;
std::string const depths[] = {"-bpp16", "-bpp32"};

// The player headless with its frames dumped into frames<tag>/.
RunOutcome play(ScratchDir const& dir, std::string const& depth, std::string const& tag,
                std::string const& environment = "")
{
    std::filesystem::create_directories(dir.path() + "/frames" + tag);
    return runIn(dir.path(), "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                             "PLAYER_FRAME_TIME=" + std::to_string(frameTime) + " PLAYER_FRAME_DUMP=frames" + tag +
                                 " " + environment + " timeout 300 '" PLAYER_EXECUTABLE "' " + depth);
}

std::vector<Frame> frames(ScratchDir const& dir, std::string const& tag)
{
    return loadDumpedFrames(dir.path() + "/frames" + tag);
}

std::set<std::string> filesBelowData(ScratchDir const& dir)
{
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(dir.path() + "/data"))
        if (entry.is_regular_file())
            names.insert(entry.path().lexically_relative(dir.path()).string());
    return names;
}

// Every file below data/ but the store's two and the music, which the audio
// library opens itself. The folders stay, so a cache the player wrote would
// be seen.
void removeLooseFiles(ScratchDir const& dir)
{
    std::set<std::string> const kept = {"data/data.bin", "data/bIndex.bin", "data/music.wav"};
    for (std::string const& name : filesBelowData(dir))
        if (!kept.count(name))
            std::filesystem::remove(dir.path() + "/" + name);
}

// Frame for frame alike, widths included.
void expectFramesAsLoose(std::vector<Frame> const& packed, std::vector<Frame> const& loose)
{
    ASSERT_EQ(packed.size(), loose.size());
    for (size_t i = 0; i < loose.size(); ++i) {
        ASSERT_EQ(packed[i].width, loose[i].width) << "frame " << i;
        EXPECT_TRUE(packed[i].pixels == loose[i].pixels) << "frame " << i;
    }
}

// The packed runs: one store for both depths, nothing written beside it,
// every frame as in the listed run.
void packAndPlay(ScratchDir const& dir, std::vector<std::string> const& lists)
{
    std::string command = "'" DATATOOL_EXECUTABLE "' pack --list";
    for (std::string const& list : lists)
        command += " " + list;
    RunOutcome const pack = runIn(dir.path(), command);
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_EQ(pack.err, "");
    removeLooseFiles(dir);
    std::set<std::string> const store = filesBelowData(dir);
    ASSERT_EQ(store, (std::set<std::string>{"data/bIndex.bin", "data/data.bin", "data/music.wav"}));
    for (std::string const& depth : depths) {
        RunOutcome const packed = play(dir, depth, "packed" + depth);
        ASSERT_EQ(packed.status, 0) << depth << "\n" << packed.err;
        EXPECT_EQ(packed.err, "") << depth;
        expectFramesAsLoose(frames(dir, "packed" + depth), frames(dir, "listed" + depth));
        // No cache written: none could be read back.
        EXPECT_EQ(filesBelowData(dir), store) << depth;
    }
}

void expectOneReadOfTheSceneList(ScratchDir const& dir, std::string const& list)
{
    std::vector<std::string> const reads = linesOf(dir.read(list));
    EXPECT_EQ(std::count(reads.begin(), reads.end(), "data/scene.txt"), 1) << list;
}

// The README's recipe: a run at each depth writes its caches, a second run
// lists its reads (caches included), one store serves both depths.
TEST(PlayerPackedStoreTest, TheListedRunsOfBothDepthsPlayFromOneStore)
{
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    for (std::string const& depth : depths) {
        ASSERT_EQ(play(dir, depth, "first" + depth).status, 0);
        RunOutcome const listed = play(dir, depth, "listed" + depth, "PLAYER_READ_LIST=reads" + depth + ".txt");
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(listed.err, "");
        ASSERT_GE(frames(dir, "listed" + depth).size(), static_cast<size_t>(sceneFrames));
        expectOneReadOfTheSceneList(dir, "reads" + depth + ".txt");
    }
    packAndPlay(dir, {"reads-bpp16.txt", "reads-bpp32.txt"});
}

// Runs listed on a fresh data set read no cache (those they write and read
// back are not listed): the store holds the data set's own files, and the
// packed runs build everything from them.
TEST(PlayerPackedStoreTest, FirstRunsListedPlayFromTheDataSetsOwnFiles)
{
    ScratchDir dir;
    for (std::string const& depth : depths) {
        std::filesystem::remove_all(dir.path() + "/data");
        ASSERT_TRUE(SampleDataSet::write("data").empty());
        RunOutcome const listed = play(dir, depth, "listed" + depth, "PLAYER_READ_LIST=reads" + depth + ".txt");
        ASSERT_EQ(listed.status, 0) << listed.err;
        ASSERT_GE(frames(dir, "listed" + depth).size(), static_cast<size_t>(sceneFrames));
        std::vector<std::string> const reads = linesOf(dir.read("reads" + depth + ".txt"));
        EXPECT_TRUE(std::count(reads.begin(), reads.end(), "data/object/demo.lwo") == 1) << depth;
        expectOneReadOfTheSceneList(dir, "reads" + depth + ".txt");
    }
    packAndPlay(dir, {"reads-bpp16.txt", "reads-bpp32.txt"});
}

// A store that lacks the scene: the scene is named, then there is nothing to
// play.
TEST(PlayerPackedStoreTest, AStoreWithoutTheSceneNamesItAndEnds)
{
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    ASSERT_EQ(play(dir, "-bpp16", "listed", "PLAYER_READ_LIST=reads.txt").status, 0);
    std::string kept;
    for (std::string const& name : linesOf(dir.read("reads.txt")))
        if (name != "data/Scene16/demo.lws")
            kept += name + "\n";
    dir.write("reads.txt", kept);
    ASSERT_EQ(runIn(dir.path(), "'" DATATOOL_EXECUTABLE "' pack --list reads.txt").status, 0);
    removeLooseFiles(dir);
    RunOutcome const packed = play(dir, "-bpp16", "packed");
    EXPECT_EQ(packed.status, 1) << packed.err;
    EXPECT_EQ(linesOf(packed.err),
              (std::vector<std::string>{
                  "Scene not loaded: data/Scene16/demo.lws: neither the scene file nor its side files can be read",
                  "Nothing to play: no scene of data/scene.txt could be read"}));
}

std::string const datatool = "'" DATATOOL_EXECUTABLE "'";

// Every file below data/ with its bytes.
std::map<std::string, std::string> contentsBelowData(ScratchDir const& dir)
{
    std::map<std::string, std::string> all;
    for (std::string const& name : filesBelowData(dir))
        all[name] = dir.read(name);
    return all;
}

std::string replaced(std::string text, std::string const& from, std::string const& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The tool run by a shell that first puts a folder (when given) where the
// tool's working names will be, and then becomes the tool: "PID" in the
// folder's name and in the expected lines stands for the tool's process id.
struct PackRun {
    RunOutcome outcome;
    std::string pid;
};

PackRun runAsTool(ScratchDir const& dir, std::string const& obstacle, std::string const& command)
{
    std::string const folder = replaced(obstacle, "PID", "$$");
    std::string const make = obstacle.empty() ? "" : "mkdir -p " + folder + " && echo x > " + folder + "/keep && ";
    PackRun run;
    run.outcome = runIn(dir.path(), "echo $$ > pid.txt && " + make + command);
    run.pid = linesOf(dir.read("pid.txt")).at(0);
    std::filesystem::remove(dir.path() + "/pid.txt");
    return run;
}

std::string const usage =
    " (usage: datatool tables [dataDir] | sample [dataDir] | pack file... | pack --list list... | display)\n";

// A pack that fails, by what it names (each line says why) or because the
// new pair cannot be written (a disk that fills: files may grow to 100
// blocks only) or put in place, leaves the folder exactly as it was, but for
// a new pair a pack that was killed left, which goes: the good store still
// plays frame for frame.
TEST(PlayerPackedStoreTest, AFailedPackLeavesTheStoreAsItWas)
{
    ScratchDir dir;
    ASSERT_TRUE(SampleDataSet::write("data").empty());
    RunOutcome const listed = play(dir, "-bpp16", "listed", "PLAYER_READ_LIST=reads.txt");
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> const reads = linesOf(dir.read("reads.txt"));
    ASSERT_GE(reads.size(), 2u);
    ASSERT_EQ(runIn(dir.path(), datatool + " pack --list reads.txt").status, 0);
    std::map<std::string, std::string> const good = contentsBelowData(dir);
    ASSERT_TRUE(good.count("data/bIndex.bin") && good.count("data/data.bin"));

    dir.write("missing.txt", reads[0] + "\n" + reads[1] + "\ndata/nothere.txt\n");
    dir.write("forward.txt", reads[0] + "\n" + reads[1] + "\n");
    dir.write("backward.txt", reads[1] + "\n" + reads[0] + "\n");
    dir.write("nothing.txt", "");
    dir.write("blank.txt", "\n \t\r\n\r\n\t");
    std::string const disagree = reads[0] + " is read before other files by one run and after them by another; "
                                            "one of those runs will not find it in the store";
    // Files refused for what they are, outside data/ (the packer takes any
    // name); the secret one only its owner, root, may read.
    dir.write("refused/empty.txt", "");
    dir.write("refused/secret.txt", "x");
    dir.write("refused/big.bin", "");
    std::filesystem::resize_file(dir.path() + "/refused/big.bin", 1ull << 31);
    ASSERT_EQ(mkfifo((dir.path() + "/refused/fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir.path() + "/refused/zero");
    dir.write("fifo.txt", reads[0] + "\nrefused/fifo\n" + reads[1] + "\n");
    std::string const tool = dir.path() + "/datatool";
    std::filesystem::copy_file(DATATOOL_EXECUTABLE, tool);
    ASSERT_EQ(runIn(dir.path(), "chmod -R a+rX . && chmod 600 refused/secret.txt").status, 0);
    bool const dropsRights = geteuid() == 0 && !ExternalTool::find("setpriv").empty();
    if (!dropsRights && std::getenv("CI") != nullptr)
        ADD_FAILURE() << "needs root and setpriv under CI";
    struct Case {
        std::string arguments;
        std::string obstacle;  // a folder, not empty, where the packer puts a file
        std::string err;
        bool leftPair = false;  // a new pair there, left by a pack killed
        bool diskFills = false;
        bool withoutRights = false;  // run as a user that is not root
        // data/ open to all but sticky, the index that user's: the index
        // can be set aside, the blob (root's) cannot, and the index goes back.
        bool sticky = false;
        // A FIFO or a device named: a pack that waited on it or read it for
        // ever is ended, and fails.
        bool bounded = false;
    } const cases[] = {
        {"pack --list missing.txt", "", "datatool: not packed: data/nothere.txt (No such file or directory)\n"},
        {"pack --list forward.txt backward.txt", "", "datatool: " + disagree + "\n"},
        {"pack data/nothere.txt", "", "datatool: not packed: data/nothere.txt (No such file or directory)\n"},
        {"pack " + reads[0] + " " + reads[0], "", "datatool: not packed: " + reads[0] + " (listed twice)\n"},
        {"pack refused/empty.txt", "", "datatool: not packed: refused/empty.txt (empty file)\n"},
        {"pack refused/empty.txt/x", "", "datatool: not packed: refused/empty.txt/x (Not a directory)\n"},
        {"pack refused", "", "datatool: not packed: refused (Is a directory)\n"},
        {"pack /dev/null", "", "datatool: not packed: /dev/null (not a regular file)\n"},
        {"pack refused/big.bin", "", "datatool: not packed: refused/big.bin (too large)\n"},
        {"pack data/bIndex.bin " + reads[0] + " data/data.bin", "",
         "datatool: not packed: data/bIndex.bin (the store's own file)\n"
         "datatool: not packed: data/data.bin (the store's own file)\n"},
        {"pack refused/secret.txt", "", "datatool: not packed: refused/secret.txt (Permission denied)\n", false,
         false, true},
        {"pack --list nolist.txt", "", "datatool: cannot read the list nolist.txt (No such file or directory)\n"},
        {"pack --list refused", "", "datatool: cannot read the list refused (Is a directory)\n"},
        {"pack --list refused/secret.txt", "",
         "datatool: cannot read the list refused/secret.txt (Permission denied)\n", false, false, true},
        // What is not a regular file, as a list or named by one.
        {"pack --list refused/fifo", "", "datatool: cannot read the list refused/fifo (not a regular file)\n", false,
         false, false, false, true},
        // A device as the list (not /dev/zero: a list read for ever would
        // take the machine's memory before the bound ends it).
        {"pack --list /dev/null", "", "datatool: cannot read the list /dev/null (not a regular file)\n", false, false,
         false, false, true},
        {"pack --list fifo.txt", "", "datatool: not packed: refused/fifo (not a regular file)\n", false, false, false,
         false, true},
        {"pack refused/fifo", "", "datatool: not packed: refused/fifo (not a regular file)\n", false, false, false,
         false, true},
        {"pack refused/zero", "", "datatool: not packed: refused/zero (not a regular file)\n", false, false, false,
         false, true},
        // Lists that name nothing: packed, they would leave no store.
        {"pack --list nothing.txt", "", "datatool: the list nothing.txt names no file; nothing is packed\n"},
        {"pack --list blank.txt", "", "datatool: the list blank.txt names no file; nothing is packed\n"},
        {"pack --list reads.txt nothing.txt", "",
         "datatool: the list nothing.txt names no file; nothing is packed\n"},
        {"pack --list", "", "datatool: no list after --list" + usage},
        {"pack", "", "datatool: no file to pack" + usage},
        // Something in the way of the working names, its own name said.
        {"pack --list reads.txt", "data/data.bin.partPID",
         "datatool: cannot write data/data.bin.partPID: Is a directory\n"},
        {"pack --list reads.txt", "data/bIndex.bin.partPID",
         "datatool: cannot write data/bIndex.bin.partPID: Is a directory\n"},
        {"pack --list reads.txt", "data/bIndex.bin.oldPID",
         "datatool: cannot set the old store aside as data/bIndex.bin.oldPID: Is a directory\n"},
        {"pack --list reads.txt", "data/data.bin.oldPID",
         "datatool: cannot set the old store aside as data/data.bin.oldPID: Is a directory\n"},
        {"pack data/nothere.txt", "", "datatool: not packed: data/nothere.txt (No such file or directory)\n", true},
        {"pack --list forward.txt backward.txt", "", "datatool: " + disagree + "\n", true},
        {"pack --list reads.txt", "", "datatool: cannot put in place data/data.bin: Operation not permitted\n", false,
         false, true, true},
        // The shell's blocks are of 512 or 1024 bytes, the pair larger.
        {"pack --list reads.txt", "", "datatool: cannot write data/data.bin.partPID: File too large\n", false, true},
    };
    for (Case const& c : cases) {
        if (c.withoutRights && !dropsRights)
            continue;
        std::map<std::string, std::string> expected = good;
        if (c.leftPair) {
            // Of a process that is no more: no process id is that large.
            dir.write("data/data.bin.part999999999", std::string(100000, 'b'));
            dir.write("data/bIndex.bin.part999999999", "index");
        }
        if (c.sticky) {
            ASSERT_EQ(runIn(dir.path(), "chmod 1777 data && chown 65534 data/bIndex.bin").status, 0);
        }
        std::string const limit = c.diskFills ? "ulimit -f 100 && " : "";
        std::string const user = c.withoutRights ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
        std::string const bound = c.bounded ? "timeout 120 " : "";
        PackRun const run =
            runAsTool(dir, c.obstacle, limit + "exec " + bound + user + "'" + tool + "' " + c.arguments);
        std::string const obstacle = replaced(c.obstacle, "PID", run.pid);
        if (!obstacle.empty())
            expected[obstacle + "/keep"] = "x\n";
        EXPECT_EQ(run.outcome.status, 1) << c.arguments << " " << obstacle;
        EXPECT_EQ(run.outcome.err, replaced(c.err, "PID", run.pid)) << c.arguments << " " << obstacle;
        EXPECT_EQ(contentsBelowData(dir), expected) << c.arguments << " " << obstacle;
        if (!obstacle.empty())
            std::filesystem::remove_all(dir.path() + "/" + obstacle);
        if (c.sticky) {
            ASSERT_EQ(runIn(dir.path(), "chmod 755 data && chown 0 data/bIndex.bin").status, 0);
        }
    }

    // Packed again over the good store from the list edited by hand (spaces,
    // tabs and CRs after the names): replaced, nothing left beside it, and
    // the user's files under names near the store's kept, those that look
    // like a pack's working files too (no process id, or one alive).
    std::string edited;
    for (size_t i = 0; i < reads.size(); ++i)
        edited += reads[i] + (i % 3 == 0 ? " " : i % 3 == 1 ? "\t \r" : "") + "\n";
    dir.write("edited.txt", edited);
    std::map<std::string, std::string> const users = {
        {"data/data.bin.old", "mine 1"},   {"data/bIndex.bin.old", "mine 2"}, {"data/data.bin.new", "mine 3"},
        {"data/bIndex.bin.new", "mine 4"}, {"data/data.bin.part", "mine 5"},  {"data/bIndex.bin.part1", "mine 6"},
        {"data/data.bin.old1", "mine 7"},
    };
    std::map<std::string, std::string> expected = good;
    for (auto const& [name, bytes] : users) {
        dir.write(name, bytes);
        expected[name] = bytes;
    }
    RunOutcome const repack = runIn(dir.path(), datatool + " pack --list edited.txt");
    ASSERT_EQ(repack.status, 0) << repack.err;
    EXPECT_EQ(repack.err, "");
    EXPECT_EQ(contentsBelowData(dir), expected);

    removeLooseFiles(dir);
    RunOutcome const packed = play(dir, "-bpp16", "packed");
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(packed.err, "");
    expectFramesAsLoose(frames(dir, "packed"), frames(dir, "listed"));
}

// Where the new pair cannot be written at all (no data folder, or a plain
// file in its place) or put in place (a folder where the store goes): one
// line, status 1, nothing written, the folder kept.
TEST(PlayerPackedStoreTest, APackThatCannotWriteSaysSoInOneLine)
{
    struct Case {
        std::string data;  // a file, a folder with this name in it, or nothing
        std::string err;
    } const cases[] = {
        {"", "datatool: cannot write data/data.bin.partPID: No such file or directory\n"},
        {"file", "datatool: cannot write data/data.bin.partPID: Not a directory\n"},
        {"bIndex.bin", "datatool: cannot put in place data/bIndex.bin: Is a directory\n"},
        {"data.bin", "datatool: cannot put in place data/data.bin: Is a directory\n"},
    };
    for (Case const& c : cases) {
        ScratchDir dir;
        dir.write("scene.txt", "demo\n");
        std::set<std::string> expected = {"scene.txt", "out.log", "err.log"};
        if (c.data == "file") {
            dir.write("data", "a file");
            expected.insert("data");
        } else if (!c.data.empty()) {
            dir.write("data/" + c.data + "/keep", "x");
            expected.insert({"data", "data/" + c.data, "data/" + c.data + "/keep"});
        }
        PackRun const run = runAsTool(dir, "", "exec " + datatool + " pack scene.txt");
        EXPECT_EQ(run.outcome.status, 1) << c.data;
        EXPECT_EQ(run.outcome.err, replaced(c.err, "PID", run.pid)) << c.data;
        std::set<std::string> names;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            names.insert(entry.path().lexically_relative(dir.path()).string());
        EXPECT_EQ(names, expected) << c.data;
    }
}

}  // namespace
