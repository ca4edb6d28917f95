// `datatool pack` held between two steps of its swap (a library preloaded
// into the real program stops it there): killed, the next pack and the next
// run of the real player each put the store right, in one line, leaving
// the old pair or the new one byte for byte; a stop signal there ends it
// with the new pair in; a second pack meanwhile waits for the first, and two
// packs at once never leave a mixed pair.
#include <gtest/gtest.h>

#include "BusyCore.h"
#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

std::string const datatool = "'" DATATOOL_EXECUTABLE "'";
std::string const waiting = "datatool: another pack is running in data: waiting for it to end";

// The store's files and whatever a pack writes beside them, with their bytes.
Files storeFiles(ScratchDir const& dir)
{
    Files files;
    for (auto const& entry : fs::directory_iterator(dir.path() + "/data")) {
        std::string const name = entry.path().filename().string();
        if (name.rfind("data.bin", 0) == 0 || name.rfind("bIndex.bin", 0) == 0)
            files["data/" + name] = dir.read("data/" + name);
    }
    return files;
}

void setStoreFiles(ScratchDir const& dir, Files const& files)
{
    for (auto const& [name, bytes] : storeFiles(dir))
        fs::remove(dir.path() + "/" + name);
    for (auto const& [name, bytes] : files)
        dir.write(name, bytes);
}

// datatool pack --list list in folder, its errors in err<tag>.log; with
// stopAfter, stopped just after that step of the swap, and once continued
// slowed there by pauseMs; with busy, on its core alone.
pid_t startPack(std::string const& folder, std::string const& list, std::string const& tag, int stopAfter,
                int pauseMs = 0, BusyCore const* busy = nullptr)
{
    std::string const preload = "LD_PRELOAD=" STOP_AFTER_STEP_LIBRARY;
    std::string const step = "STOP_AFTER_STEP=" + std::to_string(stopAfter);
    std::string const pause = "STEP_PAUSE_MS=" + std::to_string(pauseMs);
    char const* const asan = std::getenv("ASAN_OPTIONS");
    // The sanitizer runtime would want to come first.
    std::string const asanOptions =
        "ASAN_OPTIONS=" + std::string(asan != nullptr ? std::string(asan) + ":" : "") + "verify_asan_link_order=0";
    std::string const errName = folder + "/err" + tag + ".log";
    pid_t const pid = fork();
    if (pid != 0)
        return pid;
    if (busy != nullptr)
        busy->pin(0);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int const in = open("/dev/null", O_RDONLY);
    int const err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || err < 0 || chdir(folder.c_str()) != 0)
        _exit(126);
    dup2(in, 0);
    dup2(in, 1);
    dup2(err, 2);
    putenv(const_cast<char*>(preload.c_str()));
    putenv(const_cast<char*>(step.c_str()));
    putenv(const_cast<char*>(pause.c_str()));
    putenv(const_cast<char*>(asanOptions.c_str()));
    execl(DATATOOL_EXECUTABLE, DATATOOL_EXECUTABLE, "pack", "--list", list.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

std::string describe(int status)
{
    if (WIFSTOPPED(status))
        return "stopped";
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

// How the program ended, or "stopped" at its step.
std::string nextState(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, WUNTRACED) != pid)
        return "not waited for";
    return describe(status);
}

// Waits, polling, until the file says text or the program ends; false then
// or when the bound passed.
bool says(std::string const& path, std::string const& text, pid_t pid, std::string* ended)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string said;
        if (FILE* file = std::fopen(path.c_str(), "r")) {
            char buffer[4096];
            said.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
            std::fclose(file);
        }
        if (said.find(text) != std::string::npos)
            return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            *ended = describe(status);
            return false;
        }
        usleep(1000);
    }
    return false;
}

// The sample data set listed at 16 bits as the README's recipe lists it; the
// old pair packs its list, the new one that list and one file more at its
// end (which the player does not read).
class PackSwapStopTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SampleDataSet::write("data").empty());
        // The caches written first, and listed: the packed runs read them.
        ASSERT_EQ(play().status, 0);
        RunOutcome const listed = play("PLAYER_READ_LIST=old.txt");
        ASSERT_EQ(listed.status, 0) << listed.err;
        dir.write("data/extra.txt", "one more");
        dir.write("new.txt", dir.read("old.txt") + "data/extra.txt\n");
        for (auto [list, pair] : {std::pair{"new.txt", &newPair}, std::pair{"old.txt", &oldPair}}) {
            RunOutcome const pack = runIn(dir.path(), datatool + " pack --list " + list);
            ASSERT_EQ(pack.status, 0) << pack.err;
            *pair = storeFiles(dir);
        }
        ASSERT_EQ(oldPair.size(), 2u);
        ASSERT_NE(oldPair, newPair);
    }

    RunOutcome play(std::string const& environment = "") const
    {
        return runIn(dir.path(), "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                                 "PLAYER_FRAME_TIME=1000 " + environment + " timeout 300 '" PLAYER_EXECUTABLE
                                 "' -bpp16");
    }

    ScratchDir dir;
    Files oldPair;
    Files newPair;
};

std::string withPid(std::string text, pid_t pid)
{
    for (size_t at = text.find("PID"); at != std::string::npos; at = text.find("PID", at))
        text.replace(at, 3, std::to_string(pid));
    return text;
}

// The swap's steps: the index set aside, the blob set aside, the new blob
// in, the new index in, the old blob removed, the old index removed.
TEST_F(PackSwapStopTest, AKilledSwapIsPutRightByTheNextRunAndTheNextPack)
{
    std::string const back = "Old packed store put back (a pack stopped before its new one was in): ";
    std::string const gone = "Old packed store removed (a pack stopped once its new one was in): ";
    struct Case {
        int step;
        std::string line;  // "" : nothing left to put right
        bool newIn;
    } const cases[] = {
        {1, back + "data/bIndex.bin.oldPID", false},
        {2, back + "data/data.bin.oldPID data/bIndex.bin.oldPID", false},
        {3, back + "data/data.bin.oldPID data/bIndex.bin.oldPID", false},
        {4, gone + "data/bIndex.bin.oldPID data/data.bin.oldPID", true},
        {5, gone + "data/bIndex.bin.oldPID", true},
        {6, "", true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE("killed after step " + std::to_string(c.step));
        setStoreFiles(dir, oldPair);
        pid_t const pid = startPack(dir.path(), "new.txt", "", c.step);
        ASSERT_GT(pid, 0);
        std::string const state = nextState(pid);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ASSERT_EQ(state, "stopped") << dir.read("err.log");
        Files const left = storeFiles(dir);
        Files const& whole = c.newIn ? newPair : oldPair;
        std::string const line = withPid(c.line, pid);

        RunOutcome const run = play();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, line.empty() ? "" : line + "\n");
        EXPECT_EQ(storeFiles(dir), whole);

        setStoreFiles(dir, left);
        RunOutcome const pack = runIn(dir.path(), datatool + " pack data/nothere.txt");
        EXPECT_EQ(pack.status, 1);
        EXPECT_EQ(pack.err, (line.empty() ? "" : "datatool: " + line + "\n") +
                                "datatool: not packed: data/nothere.txt (No such file or directory)\n");
        EXPECT_EQ(storeFiles(dir), whole);
    }
}

// SIGINT or SIGTERM at any instant of the swap is obeyed once it is done:
// the new pair in, nothing beside it, the end a signal's.
TEST_F(PackSwapStopTest, AStopSignalDuringTheSwapEndsWithTheNewStoreIn)
{
    for (int sig : {SIGINT, SIGTERM})
        for (int step = 1; step <= 5; ++step) {
            SCOPED_TRACE(std::string(strsignal(sig)) + " after step " + std::to_string(step));
            setStoreFiles(dir, oldPair);
            pid_t const pid = startPack(dir.path(), "new.txt", "", step);
            ASSERT_GT(pid, 0);
            std::string const state = nextState(pid);
            if (state == "stopped") {
                kill(pid, sig);
                kill(pid, SIGCONT);
            }
            ASSERT_EQ(state, "stopped") << dir.read("err.log");
            EXPECT_EQ(nextState(pid), "ended by signal " + std::to_string(sig));
            EXPECT_EQ(storeFiles(dir), newPair);
            EXPECT_EQ(dir.read("err.log"), "");
        }
}

// A second pack while the first is inside its swap (its blob in, its index
// not yet) waits for it, saying so, and a stop signal ends that wait; once
// the first is done the second packs: its pair is the one in.
TEST_F(PackSwapStopTest, ASecondPackWaitsForTheFirst)
{
    pid_t const first = startPack(dir.path(), "new.txt", "1", 3);
    ASSERT_GT(first, 0);
    std::string const state = nextState(first);
    if (state != "stopped")
        FAIL() << "the first pack " << state << ": " << dir.read("err1.log");
    Files const midSwap = storeFiles(dir);

    std::string ended;
    pid_t const stopped = startPack(dir.path(), "old.txt", "2", 0);
    bool const waited = says(dir.path() + "/err2.log", waiting, stopped, &ended);
    kill(stopped, SIGTERM);
    EXPECT_TRUE(waited) << ended;
    EXPECT_EQ(nextState(stopped), "ended by signal " + std::to_string(SIGTERM));
    EXPECT_EQ(dir.read("err2.log"), waiting + "\n");

    pid_t const second = startPack(dir.path(), "old.txt", "3", 0);
    EXPECT_TRUE(says(dir.path() + "/err3.log", waiting, second, &ended)) << ended;
    EXPECT_EQ(storeFiles(dir), midSwap);
    kill(first, SIGCONT);
    EXPECT_EQ(nextState(first), "exited with status 0");
    EXPECT_EQ(nextState(second), "exited with status 0");
    EXPECT_EQ(dir.read("err1.log"), "");
    EXPECT_EQ(dir.read("err3.log"), waiting + "\n");
    EXPECT_EQ(storeFiles(dir), oldPair);
}

// Two packs of two lists at once, again and again, on one processor beside
// a busy loop: the first, held after each step of its swap in turn, goes on
// slowly from there as the second starts, so that the second's swap would
// fall inside the first's. Both end with status 0 and the pair in is one of
// the two, whole.
TEST_F(PackSwapStopTest, TwoPacksAtOnceNeverMixTheirPairs)
{
    BusyCore const busy;
    for (int round = 0; round < 10; ++round) {
        int const step = 1 + round % 5;
        SCOPED_TRACE("the first held after step " + std::to_string(step));
        pid_t const a = startPack(dir.path(), "new.txt", "1", step, 2000, &busy);
        std::string const state = nextState(a);
        pid_t const b = startPack(dir.path(), "old.txt", "2", 0, 0, &busy);
        kill(a, SIGCONT);
        EXPECT_EQ(state, "stopped");
        EXPECT_EQ(nextState(a), "exited with status 0") << dir.read("err1.log");
        EXPECT_EQ(nextState(b), "exited with status 0") << dir.read("err2.log");
        Files const in = storeFiles(dir);
        EXPECT_TRUE(in == oldPair || in == newPair);
        EXPECT_EQ(dir.read("err1.log"), "");
        EXPECT_TRUE(dir.read("err2.log") == "" || dir.read("err2.log") == waiting + "\n") << dir.read("err2.log");
        if (HasFailure())
            break;
    }
}

}  // namespace
