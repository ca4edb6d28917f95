// The README's command lines as a user copies them: taken from README.md as
// printed and run with bash in the layout `scripts/play.sh` leaves (build/
// with the programs, sample/data/ with the sample data set), with the real
// `player` and `datatool`. A command that stops working where the README
// says to paste it, or that reports success after a failed step, fails here.
#include <gtest/gtest.h>

#include "BusyCore.h"
#include "ExternalTool.h"
#include "FakeXServer.h"
#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string const storeFiles[] = {"sample/data/data.bin", "sample/data/bIndex.bin"};

std::string readme()
{
    std::ifstream in(PLAYER_README);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first indented (code) block after the heading, indentation removed;
// empty when there is none.
std::string codeBlockAfter(std::string const& heading)
{
    std::vector<std::string> const lines = linesOf(readme());
    size_t i = 0;
    while (i < lines.size() && lines[i] != heading)
        ++i;
    while (i < lines.size() && lines[i].rfind("    ", 0) != 0)
        ++i;
    std::string block;
    for (; i < lines.size() && lines[i].rfind("    ", 0) == 0; ++i)
        block += lines[i].substr(4) + "\n";
    return block;
}

// The indented (code) block whose first line begins with start, indentation
// removed; empty when there is none.
std::string codeBlockStarting(std::string const& start)
{
    std::vector<std::string> const lines = linesOf(readme());
    size_t i = 0;
    while (i < lines.size() && lines[i].rfind("    " + start, 0) != 0)
        ++i;
    std::string block;
    for (; i < lines.size() && lines[i].rfind("    ", 0) == 0; ++i)
        block += lines[i].substr(4) + "\n";
    return block;
}

// The text between the backquotes that follow the given words.
std::string quotedAfter(std::string const& words)
{
    std::string const text = readme();
    size_t const at = text.find(words + "`");
    if (at == std::string::npos)
        return "";
    size_t const begin = at + words.size() + 1;
    size_t const end = text.find('`', begin);
    return end == std::string::npos ? "" : text.substr(begin, end - begin);
}

// A line of the "Other programs" block, its comment cut off.
std::string commandLineStarting(std::string const& start)
{
    for (std::string const& line : linesOf(readme()))
        if (line.rfind("    " + start, 0) == 0) {
            std::string command = line.substr(4, line.find(" #") - 4);
            command.erase(command.find_last_not_of(' ') + 1);
            return command;
        }
    return "";
}

// What the repository root holds after `bash scripts/play.sh`: the programs
// under build/, the sample data set in sample/data/.
void makePlayLayout(ScratchDir const& root)
{
    root.makeDir("build/tools");
    fs::create_symlink(PLAYER_EXECUTABLE, root.path() + "/build/player");
    fs::create_symlink(DATATOOL_EXECUTABLE, root.path() + "/build/tools/datatool");
    ASSERT_TRUE(SampleDataSet::write("sample/data").empty());
}

RunOutcome runRecipe(ScratchDir const& root)
{
    std::string const recipe = codeBlockAfter("## Packing a data folder");
    EXPECT_NE(recipe.find("pack --list"), std::string::npos) << recipe;
    root.write("recipe.sh", recipe);
    return runIn(root.path(), "timeout 900 bash recipe.sh");
}

// ms per frame, fixed, so that both runs show the same frames.
constexpr int frameTime = 200;

// The player headless in sample/, its frames dumped into frames<tag>/.
RunOutcome playSample(ScratchDir const& root, std::string const& depth, std::string const& tag)
{
    root.makeDir("frames" + tag);
    return runIn(root.path() + "/sample",
                 "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' PLAYER_FRAME_TIME=" +
                     std::to_string(frameTime) + " PLAYER_FRAME_DUMP=../frames" + tag + " timeout 300 ../build/player " +
                     depth);
}

std::vector<Frame> frames(ScratchDir const& root, std::string const& tag)
{
    return loadDumpedFrames(root.path() + "/frames" + tag);
}

// The recipe pasted where play.sh leaves things: it ends with status 0 and a
// store that alone (with the loose music) plays every frame of a loose run.
TEST(ReadmeCommandsTest, PackingRecipeAsPrintedMakesAStoreThatPlays)
{
    ScratchDir root;
    makePlayLayout(root);
    std::string const depths[] = {"-bpp16", "-bpp32"};
    // play.sh's own run comes first, as for a user.
    for (std::string const& depth : depths)
        ASSERT_EQ(playSample(root, depth, "loose" + depth).status, 0) << depth;

    RunOutcome const recipe = runRecipe(root);
    ASSERT_EQ(recipe.status, 0) << recipe.err;
    for (std::string const& store : storeFiles)
        ASSERT_TRUE(root.exists(store)) << store;

    std::set<std::string> const kept = {"data/data.bin", "data/bIndex.bin", "data/music.wav"};
    for (auto const& entry : fs::recursive_directory_iterator(root.path() + "/sample/data"))
        if (entry.is_regular_file() && !kept.count(entry.path().lexically_relative(root.path() + "/sample").string()))
            fs::remove(entry.path());
    for (std::string const& depth : depths) {
        RunOutcome const packed = playSample(root, depth, "packed" + depth);
        ASSERT_EQ(packed.status, 0) << depth << "\n" << packed.err;
        EXPECT_EQ(packed.err, "") << depth;
        std::vector<Frame> const loose = frames(root, "loose" + depth);
        std::vector<Frame> const fromStore = frames(root, "packed" + depth);
        // The sample scene ends at 5,394 ms, its first frame counting 1 ms.
        ASSERT_EQ(loose.size(), 1u + (5393u + frameTime - 1) / frameTime) << depth;
        ASSERT_EQ(fromStore.size(), loose.size()) << depth;
        for (size_t i = 0; i < loose.size(); ++i)
            EXPECT_TRUE(fromStore[i].width == loose[i].width && fromStore[i].pixels == loose[i].pixels)
                << depth << " frame " << i;
    }
}

// A player run that fails stops the recipe with its status before the pack,
// even where read lists of an earlier recipe run would let a pack succeed.
TEST(ReadmeCommandsTest, PackingRecipeStopsAtTheFirstFailedPlayerRun)
{
    struct Case {
        char const* what;
        char const* removed;  // below sample/data
        char const* sceneList;
    } const cases[] = {
        {"no run plays", nullptr, ""},
        {"the 16-bit runs play, the 32-bit ones cannot", "Scene", nullptr},
    };
    for (Case const& c : cases) {
        ScratchDir root;
        makePlayLayout(root);
        if (c.removed != nullptr)
            fs::remove_all(root.path() + "/sample/data/" + c.removed);
        if (c.sceneList != nullptr)
            root.write("sample/data/scene.txt", c.sceneList);
        for (char const* list : {"sample/reads-bpp16.txt", "sample/reads-bpp32.txt"})
            root.write(list, "data/scene.txt\n");

        RunOutcome const recipe = runRecipe(root);
        EXPECT_EQ(recipe.status, 1) << c.what << "\n" << recipe.err;
        std::vector<std::string> const err = linesOf(recipe.err);
        ASSERT_FALSE(err.empty()) << c.what;
        EXPECT_EQ(err.back().rfind("Nothing to play: ", 0), 0u) << c.what << "\n" << recipe.err;
        for (std::string const& store : storeFiles)
            EXPECT_FALSE(root.exists(store)) << c.what << ": " << store;
    }
}

// The command lines that name build/player, in the repository root as the
// README says, with the sample data set written there by the line before.
TEST(ReadmeCommandsTest, CommandLinesNamingBuildPlayerRunInTheRepositoryRoot)
{
    ScratchDir root;
    root.makeDir("build/tools");
    fs::create_symlink(PLAYER_EXECUTABLE, root.path() + "/build/player");
    fs::create_symlink(DATATOOL_EXECUTABLE, root.path() + "/build/tools/datatool");
    // Frames of a fixed length, so that the runs do not take the scene's 5.4 s.
    std::string const quick = "env SDL_AUDIODRIVER=dummy PLAYER_FRAME_TIME=1000 ";
    struct Case {
        std::string command;
        std::string environment;
    } const cases[] = {
        {commandLineStarting("build/tools/datatool sample data && "),
         "SDL_VIDEODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "},
        {quotedAfter("Headless, e.g. on a server, in the repository root: "), ""},
    };
    for (Case const& c : cases) {
        ASSERT_NE(c.command.find("build/player"), std::string::npos) << c.command;
        root.write("command.sh", c.command + "\n");
        RunOutcome const run = runIn(root.path(), quick + c.environment + "timeout 300 bash command.sh");
        EXPECT_EQ(run.status, 0) << c.command << "\n" << run.err;
        EXPECT_EQ(run.err, "") << c.command;
    }
    EXPECT_TRUE(root.exists("data/scene.txt"));
}

// The repository root as `bash scripts/play.sh` leaves it after a build
// (its stamp newer than every source it watches, so it builds nothing), with
// the sample data set in data/ too, for `build/player` run there. Absolute
// paths: the current folder is the last scratch folder made.
void makeBuiltRoot(ScratchDir const& root)
{
    root.makeDir("build/tools");
    fs::create_symlink(PLAYER_EXECUTABLE, root.path() + "/build/player");
    fs::create_symlink(DATATOOL_EXECUTABLE, root.path() + "/build/tools/datatool");
    for (char const* data : {"/data", "/sample/data"})
        ASSERT_TRUE(SampleDataSet::write(root.path() + data).empty());
    fs::path const sources = fs::path(PLAYER_README).parent_path();
    root.makeDir("scripts");
    fs::create_symlink(sources / "scripts/play.sh", root.path() + "/scripts/play.sh");
    auto const before = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (char const* folder : {"src", "tools", "tests/support", "cmake"}) {
        root.makeDir(folder);
        fs::last_write_time(root.path() + "/" + folder, before);
    }
    for (char const* file : {"CMakeLists.txt", "scripts/setup.sh"}) {
        root.write(file, "");
        fs::last_write_time(root.path() + "/" + file, before);
    }
    root.write("build/.play-built", "");
}

// The README's commands under plain `xvfb-run -a`, each run 50 times, every
// run a success: an X server that has just started resets when its last
// client leaves (SDL's own check of the display, play.sh's `datatool
// display`) and refuses a connection made meanwhile. The runs go four at a
// time, each worker in a root of its own, all on one core beside a busy
// loop, so that a timing that holds only on an idle machine fails here. xvfb-run -a takes the first display
// number from 99 up without a lock file; should another server take it
// first (Xvfb's lock is made atomically), its Xvfb fails and it takes the
// next (ten tries). The tests' own servers (Xvfb -displayfd) count up from 0.
TEST(ReadmeCommandsTest, XvfbRunCommandsReachTheDisplayOnEveryRun)
{
    REQUIRE_EXTERNAL_TOOL("xvfb-run");
    REQUIRE_EXTERNAL_TOOL("Xvfb");
    struct Case {
        std::string command;
        std::string out;  // its whole standard output, or what must not be in it
        bool whole;
    } const cases[] = {
        {quotedAfter("so script it: "), "", false},
        {"xvfb-run -a " + commandLineStarting("build/tools/datatool display"), "x11\n", true},
        {codeBlockStarting("PLAYER_CONFIG_SCRIPT='gadget 122' xvfb-run -a bash scripts/play.sh"), "Playing headless",
         false},
    };
    ASSERT_EQ(cases[0].command, "PLAYER_CONFIG_SCRIPT='gadget 122' xvfb-run -a build/player -gl");
    ASSERT_EQ(cases[1].command, "xvfb-run -a build/tools/datatool display");
    ASSERT_EQ(cases[2].command, "PLAYER_CONFIG_SCRIPT='gadget 122' xvfb-run -a bash scripts/play.sh -gl\n");
    constexpr int runsEach = 50;
    constexpr int workers = 4;
    // The sample in two frames; no video driver chosen, as a user has none.
    std::string const environment = "env -u SDL_VIDEODRIVER -u DISPLAY -u XAUTHORITY SDL_AUDIODRIVER=dummy "
                                     "PLAYER_FRAME_TIME=10000 ASAN_OPTIONS=detect_leaks=0 ";

    BusyCore busy;
    std::string const pinned = "taskset -c " + std::to_string(busy.core()) + " ";
    ScratchDir roots[workers];
    for (ScratchDir const& root : roots) {
        makeBuiltRoot(root);
        for (size_t c = 0; c < std::size(cases); ++c)
            root.write("command" + std::to_string(c) + ".sh", cases[c].command + "\n");
    }
    std::mutex lock;
    std::vector<std::string> failures[std::size(cases)];
    std::atomic<int> next{0};
    auto work = [&](ScratchDir const& root) {
        for (int run = next++; run < runsEach * static_cast<int>(std::size(cases)); run = next++) {
            size_t const c = static_cast<size_t>(run) % std::size(cases);
            RunOutcome const outcome =
                runIn(root.path(), environment + pinned + "timeout 300 bash command" + std::to_string(c) + ".sh");
            bool const outAsAsked = cases[c].whole ? outcome.out == cases[c].out
                                                   : cases[c].out.empty() || outcome.out.find(cases[c].out) == std::string::npos;
            if (outcome.status != 0 || !outAsAsked) {
                std::lock_guard<std::mutex> held(lock);
                failures[c].push_back("status " + std::to_string(outcome.status) + ", out \"" + outcome.out +
                                      "\", err:\n" + outcome.err);
            }
        }
    };
    std::vector<std::thread> threads;
    for (ScratchDir const& root : roots)
        threads.emplace_back(work, std::cref(root));
    for (std::thread& t : threads)
        t.join();
    for (size_t c = 0; c < std::size(cases); ++c)
        EXPECT_TRUE(failures[c].empty()) << cases[c].command << ": " << failures[c].size() << " of " << runsEach
                                         << " runs failed; the first:\n"
                                         << (failures[c].empty() ? "" : failures[c].front());
}

// `bash scripts/play.sh` where DISPLAY names a display that cannot be used:
// nothing there, a listener that takes the connection and never answers (a
// broken forwarded display), one that answers junk. Each is found within
// seconds, not waited on, and the sample plays headless.
TEST(ReadmeCommandsTest, PlayShPlaysHeadlessWhereTheNamedDisplayCannotBeUsed)
{
    std::string const command = codeBlockStarting("bash scripts/play.sh");
    ASSERT_EQ(command, "bash scripts/play.sh\n");
    ScratchDir root;
    makeBuiltRoot(root);
    root.write("command.sh", command);
    struct Case {
        char const* what;
        FakeXServer::Where where;
        FakeXServer::Behaviour behaviour;
    } const cases[] = {{"nothing there", FakeXServer::Where::Local, FakeXServer::Behaviour::Nothing},
                       {"a silent listener", FakeXServer::Where::Tcp, FakeXServer::Behaviour::Silent},
                       {"a listener answering junk", FakeXServer::Where::Tcp, FakeXServer::Behaviour::Junk}};
    for (Case const& c : cases) {
        FakeXServer fake(c.where, c.behaviour);
        ASSERT_TRUE(fake.ready()) << fake.error();
        RunOutcome const run =
            runIn(root.path(), "env -u SDL_VIDEODRIVER -u XAUTHORITY DISPLAY=" + fake.display() +
                                   " SDL_AUDIODRIVER=dummy PLAYER_FRAME_TIME=10000 ASAN_OPTIONS=detect_leaks=0 "
                                   "timeout 120 bash command.sh");
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
        EXPECT_NE(run.out.find("Playing headless (no display could be opened at DISPLAY=" + fake.display() + ")"),
                  std::string::npos)
            << c.what << "\n" << run.out << run.err;
    }
}

// Headless, OpenGL cannot start: SDL's reason, then what to do instead; the
// status stays a failure (2 for a refused full-screen mode, 1 in a window).
TEST(ReadmeCommandsTest, OpenGLWithoutADisplaySaysToUseXvfb)
{
    struct Case {
        char const* what;
        char const* defaults;  // data/default.txt, or null for the sample's
        char const* script;
        int status;
    } const cases[] = {
        {"full screen", nullptr, "gadget 122", 2},
        {"window", "bpp 24\nsceneplayer 1\n", "gadget 16; gadget 117; mode 320x240x24; gadget 120; gadget 122", 1},
    };
    for (Case const& c : cases) {
        ScratchDir root;
        makePlayLayout(root);
        if (c.defaults != nullptr)
            root.write("sample/data/default.txt", c.defaults);
        RunOutcome const run = runIn(root.path() + "/sample", std::string("env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                                                                       "'PLAYER_CONFIG_SCRIPT=") +
                                                               c.script + "' timeout 300 ../build/player -gl");
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
        EXPECT_EQ(linesOf(run.err),
                  (std::vector<std::string>{"Couldn't set 320x240x32 video mode: OpenGL not available",
                                            "OpenGL needs an X display, which the dummy video driver does not give: "
                                            "without a screen, run the player under Xvfb (xvfb-run -a)"}))
            << c.what;
    }
}

// The frame counts the README gives for the sample scene ("136 with
// `PLAYER_FRAME_TIME=40`, 5,394 with 1") are those of real runs.
TEST(ReadmeCommandsTest, SampleSceneFrameCountsAsPrinted)
{
    std::string text = readme();
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text, found,
                                  std::regex("(\\d[\\d,]*) with `PLAYER_FRAME_TIME=(\\d+)`, (\\d[\\d,]*) with (\\d+)\\.")));
    auto number = [](std::string digits) {
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        return std::stoi(digits);
    };
    ScratchDir root;
    makePlayLayout(root);
    // A small frame: the count does not depend on its size, and 5,394 frames
    // of full size would fill the disk.
    root.write("sample/data/default.txt", "width 32\nheight 24\nbpp 16\nsplit 1\nsceneplayer 1\nOpenGL 0\n");
    for (int pair : {1, 3}) {
        int const frames = number(found[pair].str());
        int const n = number(found[pair + 1].str());
        root.makeDir("frames" + std::to_string(n));
        RunOutcome const run = runIn(
            root.path() + "/sample", "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                                     "PLAYER_FRAME_TIME=" + std::to_string(n) + " PLAYER_FRAME_DUMP=../frames" +
                                         std::to_string(n) + " timeout 300 ../build/player");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(dumpedFrameCount(root.path() + "/frames" + std::to_string(n)), frames) << n;
    }
}

// Every regular file below folder/data, by its path in folder, with its bytes.
std::map<std::string, std::string> dataFiles(std::string const& folder)
{
    std::map<std::string, std::string> files;
    for (auto const& entry : fs::recursive_directory_iterator(folder + "/data"))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().lexically_relative(folder).string()] = bytes.str();
        }
    return files;
}

// A source put back from an older copy with `cp -a` keeps the caches made
// from what it replaced, and the frames they give, as the README says; its
// cache removal command, run as printed, removes every cache of every depth
// and nothing else (a user's own NAME.vertex stays), and the next run plays
// the source put back.
TEST(ReadmeCommandsTest, CacheRemovalAsPrintedLetsASourcePutBackPlay)
{
    std::string const command = codeBlockStarting("rm -f data/");
    ASSERT_NE(command, "");
    struct Case {
        char const* what;
        char const* source;   // below sample/
        std::string edited;   // its edited bytes, made from the sample's own
    };
    std::string const scene = SampleDataSet::sceneText();
    std::string const cubeScene = std::regex_replace(scene, std::regex("Objects/moon\\.lwo"), "Objects/demo.lwo");
    ASSERT_NE(cubeScene, scene);
    // The caches that the sample's runs write at 16 bits, and one of every
    // other kind and depth, named by hand.
    std::set<std::string> const written = {
        "data/texturerbin16/demo_16.bin",      "data/texturerbin16/fontskuggan_16.bin",
        "data/texturerbin16/logo_16.bin",      "data/texturerbin16/tahoma3_16.bin",
        "data/object/vertexe/demo.vertexe",    "data/object/vertexe/moon.vertexe",
        "data/object/vertbin/demo.vertbin",    "data/object/vertbin/demo.vertbin2",
        "data/object/vertbin/moon.vertbin",    "data/object/vertbin/moon.vertbin2",
        "data/Scene16/demo.bb",                "data/Scene16/demo.ch",
    };
    std::set<std::string> const planted = {
        "data/texturerbin/demo.bin", "data/texturerbin8/demo_8.bin", "data/texturerbin8/demo_Palette.bin",
        "data/texturerbin16/demo.bin", "data/Scene/demo.bb", "data/Scene8/demo.ch",
    };
    // The player never writes a NAME.vertex: one there is the user's own.
    std::string const usersOwn = "data/object/vertex/mine.vertex";

    ScratchDir reference;
    makePlayLayout(reference);
    ASSERT_EQ(playSample(reference, "", "").status, 0);
    std::vector<Frame> const sampleFrames = frames(reference, "");

    for (Case const& c : {Case{"texture", "data/texturer16/demo.rgb", reference.read("sample/data/texturer16/logo.rgb")},
                          Case{"object", "data/object/moon.lwo", reference.read("sample/data/object/demo.lwo")},
                          Case{"scene", "data/Scene16/demo.lws", cubeScene}}) {
        SCOPED_TRACE(c.what);
        ScratchDir root;
        makePlayLayout(root);
        std::string const source = root.path() + "/sample/" + c.source;
        // The copy kept aside, an hour old.
        root.makeDir("kept");
        fs::copy_file(source, root.path() + "/kept/source");
        fs::last_write_time(root.path() + "/kept/source", fs::file_time_type::clock::now() - std::chrono::hours(1));
        root.write(std::string("sample/") + c.source, c.edited);
        ASSERT_EQ(playSample(root, "", "edited").status, 0);
        std::vector<Frame> const edited = frames(root, "edited");
        bool alike = edited.size() == sampleFrames.size();
        for (size_t i = 0; alike && i < edited.size(); ++i)
            alike = edited[i].pixels == sampleFrames[i].pixels;
        ASSERT_FALSE(alike) << "the edit shows in no frame";

        ASSERT_EQ(runIn(root.path(), "cp -a kept/source 'sample/" + std::string(c.source) + "'").status, 0);
        RunOutcome const putBack = playSample(root, "", "putBack");
        ASSERT_EQ(putBack.status, 0) << putBack.err;
        EXPECT_EQ(putBack.err, "");
        expectSameFrames(frames(root, "putBack"), edited);

        for (std::string const& name : planted)
            root.write("sample/" + name, "planted");
        root.write("sample/" + usersOwn, "the user's own");
        std::map<std::string, std::string> const before = dataFiles(root.path() + "/sample");
        root.write("command.sh", command);
        RunOutcome const removal = runIn(root.path() + "/sample", "bash ../command.sh");
        ASSERT_EQ(removal.status, 0) << command << removal.err;
        std::map<std::string, std::string> const after = dataFiles(root.path() + "/sample");
        std::set<std::string> removed;
        for (auto const& [name, bytes] : before) {
            auto const kept = after.find(name);
            if (kept == after.end())
                removed.insert(name);
            else
                EXPECT_EQ(kept->second, bytes) << name;
        }
        // The scene that shows no moon has no moon caches.
        std::set<std::string> caches = planted;
        for (std::string const& name : written)
            if (before.count(name))
                caches.insert(name);
        EXPECT_EQ(removed, caches);
        std::set<std::string> left;
        for (auto const& [name, bytes] : after)
            left.insert(name);
        EXPECT_EQ(root.read("sample/" + usersOwn), "the user's own");
        std::set<std::string> sample = {"data/fileCounter.txt", usersOwn};
        for (std::string const& name : SampleDataSet::files())
            sample.insert("data/" + name);
        EXPECT_EQ(left, sample);
        for (char const* folder : {"texturerbin", "texturerbin16", "texturerbin8", "object/vertex", "object/vertexe",
                                   "object/vertbin"})
            EXPECT_TRUE(fs::is_directory(root.path() + "/sample/data/" + folder)) << folder;

        RunOutcome const cleared = playSample(root, "", "cleared");
        ASSERT_EQ(cleared.status, 0) << cleared.err;
        EXPECT_EQ(cleared.err, "");
        expectSameFrames(frames(root, "cleared"), sampleFrames);
    }
}

}  // namespace
