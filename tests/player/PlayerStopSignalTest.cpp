// The player program stopped by SIGINT or SIGTERM at each stage of a run:
// it ends soon after the signal, as a program that signal ended (its
// parent's waitpid sees WIFSIGNALED with that signal; a shell, 128 + it).
// The run's own checks are tested with the safety net off: the program
// inherits a blocked SIGALRM, so only a check can end it. The net itself is
// tested on a read that never returns.
#include <gtest/gtest.h>

#include "FakeXServer.h"
#include "File2D.h"
#include "FileTools.h"
#include "Motor.h"
#include "PlayerRunKit.h"
#include "RequireComponent.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "StopSignal.h"
#include "XvfbServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// From the signal to the end. The program aims at a second; the bound
// leaves room for the sanitizer build on a loaded machine.
constexpr auto stopBound = 5s;
// For a stage to be reached (the first run of the sample data writes its
// caches).
constexpr auto stageBound = 300s;

std::string contents(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Launch {
    std::vector<std::string> settings;  // NAME=value, over this process's environment
    std::vector<std::string> unset;     // names left out of it
    bool netOff = true;                 // SIGALRM blocked in the program
    bool sigintIgnored = false;         // as a script's job started with &
};

// The player in folder, its streams in folder/out.log and folder/err.log,
// SIGINT and SIGTERM with their default actions (or SIGINT ignored, when
// asked) and unblocked, whatever this process has (a shell leaves SIGINT
// ignored in a background job).
pid_t start(std::string const& folder, Launch const& launch)
{
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        std::string const entry = *e;
        std::string const name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (std::string const& s : launch.settings)
            replaced = replaced || s.substr(0, s.find('=')) == name;
        for (std::string const& u : launch.unset)
            replaced = replaced || u == name;
        if (!replaced)
            entries.push_back(entry);
    }
    entries.insert(entries.end(), launch.settings.begin(), launch.settings.end());
    std::vector<char*> envp;
    for (std::string& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = PLAYER_EXECUTABLE;
    char* argv[] = {program.data(), nullptr};
    std::string const out = folder + "/out.log";
    std::string const err = folder + "/err.log";

    pid_t const pid = fork();
    if (pid != 0)
        return pid;
    signal(SIGINT, launch.sigintIgnored ? SIG_IGN : SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t mask;
    sigemptyset(&mask);
    if (launch.netOff)
        sigaddset(&mask, SIGALRM);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    int const in = open("/dev/null", O_RDONLY);
    int const o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int const e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || chdir(folder.c_str()) != 0)
        _exit(126);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    execve(argv[0], argv, envp.data());
    _exit(127);
}

std::string describe(int status)
{
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "status word " + std::to_string(status);
}

struct Ending {
    bool ended = false;  // false: still running at the bound, then killed
    int status = 0;      // waitpid's word
};

// A run still going at the bound is killed, unless kept is asked for.
Ending waitForEnd(pid_t pid, std::chrono::milliseconds bound, bool killAtBound = true)
{
    Ending ending;
    auto const deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &ending.status, WNOHANG) == pid) {
            ending.ended = true;
            return ending;
        }
        std::this_thread::sleep_for(5ms);
    }
    if (killAtBound) {
        kill(pid, SIGKILL);
        waitpid(pid, &ending.status, 0);
    }
    return ending;
}

// Polls until ready() while the program runs; false when it ended first
// (its status then in *status) or the bound passed.
bool waitForStage(pid_t pid, std::function<bool()> const& ready, int* status)
{
    auto const deadline = Clock::now() + stageBound;
    while (Clock::now() < deadline) {
        if (ready())
            return true;
        if (waitpid(pid, status, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// The program catches SIGTERM: its handler is in place.
bool catchesStop(pid_t pid)
{
    std::istringstream lines(contents("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1u;
    return false;
}

// A scene list of n names of scenes that do not exist: s1, s2, ...
std::string sceneNames(int n)
{
    std::string list;
    for (int i = 1; i <= n; ++i)
        list += "s" + std::to_string(i) + "\n";
    return list;
}

// The headless settings of a run on the sample data set.
std::vector<std::string> headless(std::string const& script, int frameMs, std::string const& frames)
{
    return {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "PLAYER_CONFIG_SCRIPT=" + script,
            "PLAYER_FRAME_TIME=" + std::to_string(frameMs), "PLAYER_FRAME_DUMP=" + frames};
}

enum class Stage { Loading, LongSceneList, Playback, Shutdown, Dialogue, BlockedRead, LoadingInTheBackground, DisplayWait };

struct StopCase {
    Stage stage;
    int signal;
};

std::string nameOf(StopCase const& c)
{
    char const* const stages[] = {"Loading",     "LongSceneList",          "Playback",   "Shutdown", "Dialogue",
                                  "BlockedRead", "LoadingInTheBackground", "DisplayWait"};
    return std::string(stages[static_cast<int>(c.stage)]) + (c.signal == SIGINT ? "Sigint" : "Sigterm");
}

void PrintTo(StopCase const& c, std::ostream* os)
{
    *os << nameOf(c);
}

class PlayerStopSignalTest : public ::testing::TestWithParam<StopCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SampleDataSet::write(dir.path() + "/data").empty());
        fs::create_directories(frames);
    }

    std::string log(char const* name) const { return contents(dir.path() + "/" + name); }

    // One run: started, the signal sent once ready() holds, then its end
    // awaited. False (with a failure said) when the stage was never reached.
    bool run(Launch const& launch, std::function<bool(pid_t)> const& ready, Ending* ending)
    {
        pid_t const pid = start(dir.path(), launch);
        EXPECT_GT(pid, 0);
        if (pid <= 0)
            return false;
        int early = 0;
        if (!waitForStage(pid, [&] { return ready(pid); }, &early)) {
            kill(pid, SIGKILL);
            waitpid(pid, &early, 0);
            ADD_FAILURE() << "the stage was never reached; the run " << describe(early) << "\n" << log("err.log");
            return false;
        }
        kill(pid, GetParam().signal);
        *ending = waitForEnd(pid, stopBound);
        return true;
    }

    void expectEndedBySignal(Ending const& ending)
    {
        ASSERT_TRUE(ending.ended) << "still running " << stopBound.count() << " s after the signal\n"
                                  << log("err.log");
        EXPECT_TRUE(WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == GetParam().signal)
            << describe(ending.status) << ", not by signal " << GetParam().signal << "\n"
            << log("err.log");
    }

    ScratchDir dir;
    std::string const frames = dir.path() + "/frames";
};

TEST_P(PlayerStopSignalTest, EndsAsTheSignalEndsAProgram)
{
    Launch launch;
    std::function<bool(pid_t)> ready;
    switch (GetParam().stage) {
    case Stage::Loading: {
        // Seconds of loading: no scene of the list exists.
        dir.write("data/scene.txt", sceneNames(15000));
        launch.settings = headless("gadget 122", 40, frames);
        // The loading screen writes its count of reads there from the first
        // read on, when it knows no total.
        fs::remove(dir.path() + "/data/fileCounter.txt");
        ready = [&](pid_t) { return fs::exists(dir.path() + "/data/fileCounter.txt"); };
        break;
    }
    case Stage::LoadingInTheBackground: {
        // Started as `player &` in a script, SIGINT ignored: a Ctrl-C meant
        // for the foreground leaves it loading, SIGTERM still ends it.
        dir.write("data/scene.txt", sceneNames(60000));
        launch.settings = headless("gadget 122", 40, frames);
        launch.sigintIgnored = true;
        fs::remove(dir.path() + "/data/fileCounter.txt");
        pid_t const pid = start(dir.path(), launch);
        ASSERT_GT(pid, 0);
        int status = 0;
        bool const loading = waitForStage(
            pid, [&] { return fs::exists(dir.path() + "/data/fileCounter.txt"); }, &status);
        if (!loading)
            kill(pid, SIGKILL);
        ASSERT_TRUE(loading) << describe(status) << "\n" << log("err.log");
        kill(pid, SIGINT);
        // Twice the time a stop takes to be obeyed.
        Ending const early = waitForEnd(pid, 2 * std::chrono::milliseconds(StopSignal::graceMs), false);
        ASSERT_FALSE(early.ended) << describe(early.status) << " after SIGINT\n" << log("err.log");
        kill(pid, SIGTERM);
        Ending const ending = waitForEnd(pid, stopBound);
        ASSERT_TRUE(ending.ended) << "still running " << stopBound.count() << " s after SIGTERM";
        EXPECT_TRUE(WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == SIGTERM)
            << describe(ending.status) << "\n" << log("err.log");
        EXPECT_EQ(dumpedFrameCount(frames), 0) << "the loading ended by itself; the list needs more names";
        return;
    }
    case Stage::LongSceneList:
        // Going through the list before its first scene is read takes
        // seconds by itself (in the sanitizer build); no read marks it.
        dir.write("data/scene.txt", sceneNames(100000));
        launch.settings = headless("gadget 122", 40, frames);
        ready = [](pid_t pid) {
            if (!catchesStop(pid))
                return false;
            std::this_thread::sleep_for(1s);
            return true;
        };
        break;
    case Stage::Playback:
        // Repeat on: the sequence plays until it is stopped.
        launch.settings = headless("gadget 2120; gadget 122", 40, frames);
        ready = [&](pid_t) { return fs::exists(frames + "/" + frameName(0)); };
        break;
    case Stage::Shutdown: {
        // A short sequence: its last frame is followed by the shutdown's
        // pause of a second.
        launch.settings = headless("gadget 122", 2000, frames);
        pid_t const whole = start(dir.path(), launch);
        Ending const reference = waitForEnd(whole, stageBound);
        ASSERT_TRUE(reference.ended && WIFEXITED(reference.status) && WEXITSTATUS(reference.status) == 0)
            << describe(reference.status) << "\n" << log("err.log");
        int const count = dumpedFrameCount(frames);
        ASSERT_GE(count, 1);
        // A run whose signal came after its end (this process held up for
        // the whole pause) ends with status 0: it is run again.
        Ending ending;
        for (int attempt = 0; attempt < 3; ++attempt) {
            fs::remove_all(frames);
            fs::create_directories(frames);
            ASSERT_TRUE(run(
                launch, [&](pid_t) { return fs::exists(frames + "/" + frameName(count - 1)); }, &ending));
            if (!(ending.ended && WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0))
                break;
        }
        expectEndedBySignal(ending);
        return;
    }
    case Stage::Dialogue: {
        // The dialogue in a real window, waiting for a user who never comes.
        XvfbServer server;
        PLAYER_REQUIRE_COMPONENT(server.running(), server.error());
        launch.settings = {"DISPLAY=" + server.display(), "SDL_AUDIODRIVER=dummy"};
        launch.unset = {"SDL_VIDEODRIVER", "PLAYER_CONFIG_SCRIPT"};
        // A stop recorded before the window opens is obeyed by its wait too.
        Ending ending;
        ASSERT_TRUE(run(launch, catchesStop, &ending));
        expectEndedBySignal(ending);
        return;
    }
    case Stage::DisplayWait: {
        // A display whose server holds it and never answers (a reset that
        // does not end): the wait for it obeys the stop.
        FakeXServer resetting(FakeXServer::Where::Local, FakeXServer::Behaviour::Silent, getpid());
        ASSERT_TRUE(resetting.ready()) << resetting.error();
        launch.settings = {"DISPLAY=" + resetting.display(), "SDL_AUDIODRIVER=dummy", "PLAYER_CONFIG_SCRIPT=gadget 122"};
        launch.unset = {"SDL_VIDEODRIVER"};
        Ending ending;
        ASSERT_TRUE(run(launch, [&](pid_t pid) { return resetting.connections() > 0 && catchesStop(pid); }, &ending));
        expectEndedBySignal(ending);
        return;
    }
    case Stage::BlockedRead: {
        // A read that never returns passes no check: the safety net ends it.
        // (A FIFO in a data file's place is refused unread, so the read is
        // Xlib's, on a display that answers the player's first look and
        // never its open.)
        FakeXServer answersOnce(FakeXServer::Where::Local, FakeXServer::Behaviour::AnswersOnce, getpid());
        ASSERT_TRUE(answersOnce.ready()) << answersOnce.error();
        launch.settings = {"DISPLAY=" + answersOnce.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                           "PLAYER_CONFIG_SCRIPT=gadget 122"};
        launch.netOff = false;
        Ending ending;
        ASSERT_TRUE(run(launch, [&](pid_t pid) { return answersOnce.connections() >= 2 && catchesStop(pid); }, &ending));
        expectEndedBySignal(ending);
        return;
    }
    }
    Ending ending;
    ASSERT_TRUE(run(launch, ready, &ending));
    expectEndedBySignal(ending);
    if (GetParam().stage == Stage::Loading || GetParam().stage == Stage::LongSceneList) {
        EXPECT_EQ(dumpedFrameCount(frames), 0) << "the signal came after the loading; the list needs more names";
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, PlayerStopSignalTest,
                         ::testing::Values(StopCase{Stage::Loading, SIGINT}, StopCase{Stage::Loading, SIGTERM},
                                           StopCase{Stage::LongSceneList, SIGINT},
                                           StopCase{Stage::LongSceneList, SIGTERM},
                                           StopCase{Stage::Playback, SIGINT}, StopCase{Stage::Playback, SIGTERM},
                                           StopCase{Stage::Shutdown, SIGINT}, StopCase{Stage::Shutdown, SIGTERM},
                                           StopCase{Stage::Dialogue, SIGINT}, StopCase{Stage::Dialogue, SIGTERM},
                                           StopCase{Stage::BlockedRead, SIGINT},
                                           StopCase{Stage::BlockedRead, SIGTERM},
                                           StopCase{Stage::LoadingInTheBackground, SIGINT},
                                           StopCase{Stage::DisplayWait, SIGINT},
                                           StopCase{Stage::DisplayWait, SIGTERM}),
                         [](::testing::TestParamInfo<StopCase> const& info) { return nameOf(info.param); });

// In a death test's child: a stop recorded and the safety net off, so that
// only a check can end the process.
void stopRecordedNetOff()
{
    signal(SIGTERM, SIG_DFL);
    StopSignal::install();
    sigset_t net;
    sigemptyset(&net);
    sigaddset(&net, SIGALRM);
    sigprocmask(SIG_BLOCK, &net, nullptr);
    raise(SIGTERM);
}

// Every file read of the loading obeys a stop before it opens its file.
TEST(LoadingStopTest, AReadAfterAStopEndsTheProcess)
{
    EXPECT_EXIT(
        {
            stopRecordedNetOff();
            File2D::installLoadingHook();
            FileTools files;
            int size = 0;
            int memoryId = -1;
            files.readStringFile("data/scene.txt", &size, &memoryId);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// playerMain refusing a setting it cannot use: a way out that passes no
// check. Its status.
int runRefusingASetting()
{
    setenv("PLAYER_FRAME_TIME", "soon", 1);
    char program[] = "player";
    char* argv[] = {program, nullptr};
    return playerMain(1, argv);
}

// Such a way out still ends as the signal.
TEST(RunEndStopTest, AStopBeforeAnEarlyEndEndsTheProcessAtIt)
{
    EXPECT_EXIT(
        {
            stopRecordedNetOff();
            _exit(runRefusingASetting() == 1 ? 0 : 4);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// The shutdown's pause of a second obeys a stop at once: the process ends
// inside it, before shutdownPlayer could return.
TEST(ShutdownPauseStopTest, AStopAskedForBeforeThePauseEndsTheProcessInIt)
{
    EXPECT_EXIT(
        {
            stopRecordedNetOff();
            playerDelay = nullptr;
            shutdownPlayer();
            _exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
