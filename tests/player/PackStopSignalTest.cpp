// `datatool pack` stopped by SIGINT or SIGTERM while it writes the new pair:
// what it wrote goes, the old store stays byte for byte, and the program ends
// as that signal ends a program (its parent's waitpid sees WIFSIGNALED). A
// SIGINT it was started with ignored stays ignored: the pack goes on.
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "ScratchDir.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Large enough that writing the new blob takes a while.
constexpr int bigFiles = 4;
constexpr size_t bigFileSize = 4u << 20;

std::set<std::string> namesIn(std::string const& folder)
{
    std::set<std::string> names;
    for (auto const& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// datatool pack of the big files in folder, SIGINT ignored or at its
// default, SIGTERM at its default, no signal blocked.
pid_t startPack(std::string const& folder, bool sigintIgnored)
{
    std::vector<std::string> words = {DATATOOL_EXECUTABLE, "pack"};
    for (int i = 0; i < bigFiles; ++i)
        words.push_back("big/" + std::to_string(i));
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t const pid = fork();
    if (pid != 0)
        return pid;
    signal(SIGINT, sigintIgnored ? SIG_IGN : SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int const in = open("/dev/null", O_RDONLY);
    int const out = open((folder + "/out.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int const err = open((folder + "/err.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0)
        _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
}

// Waits, polling without a pause, until path is there; false when the
// program ended first or the bound passed.
bool appears(std::string const& path, pid_t pid, int* status)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (long n = 0; std::chrono::steady_clock::now() < deadline; ++n) {
        if (access(path.c_str(), F_OK) == 0)
            return true;
        if (n % 1024 == 0 && waitpid(pid, status, WNOHANG) == pid)
            return false;
    }
    return false;
}

std::string describe(int status)
{
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

TEST(PackStopSignalTest, AStoppedPackRemovesWhatItWroteAndKeepsTheStore)
{
    ScratchDir dir;
    dir.write("data/old.txt", "the old store");
    ASSERT_EQ(runIn(dir.path(), "'" DATATOOL_EXECUTABLE "' pack data/old.txt").status, 0);
    std::string const oldBlob = dir.read("data/data.bin");
    std::string const oldIndex = dir.read("data/bIndex.bin");
    for (int i = 0; i < bigFiles; ++i)
        dir.write("big/" + std::to_string(i), std::string(bigFileSize, static_cast<char>('a' + i)));
    std::set<std::string> const store = {"bIndex.bin", "data.bin", "old.txt"};

    struct Case {
        int sig;
        bool sigintIgnored;
    } const cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGINT, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.sigintIgnored ? ", SIGINT ignored" : ""));
        pid_t const pid = startPack(dir.path(), c.sigintIgnored);
        ASSERT_GT(pid, 0);
        int status = 0;
        std::string const part = dir.path() + "/data/data.bin.part" + std::to_string(pid);
        bool const writing = appears(part, pid, &status);
        if (writing) {
            kill(pid, c.sig);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(writing) << "the pack " << describe(status) << " before it wrote its blob: "
                             << dir.read("err.log");
        EXPECT_EQ(namesIn(dir.path() + "/data"), store);
        if (c.sigintIgnored) {
            EXPECT_EQ(describe(status), "exited with status 0") << dir.read("err.log");
            // The new store: each file behind its 5-byte record header.
            EXPECT_EQ(dir.read("data/data.bin").size(), bigFiles * (bigFileSize + 5));
        } else {
            EXPECT_EQ(describe(status), "ended by signal " + std::to_string(c.sig)) << dir.read("err.log");
            EXPECT_TRUE(dir.read("data/data.bin") == oldBlob);
            EXPECT_EQ(dir.read("data/bIndex.bin"), oldIndex);
        }
        EXPECT_EQ(dir.read("err.log"), "");
    }
}

}  // namespace
