// The player executable under a file-size limit (RLIMIT_FSIZE, as a shell's
// `ulimit -f` sets it) that the frames fit under and some caches do not: a
// cache that would pass it fails as on a full disk, "File too large", named
// in one line; the run plays on with what it read, ends with status 0 and
// draws the frames of a run without the limit. No part file is left, and
// the caches under the limit are written as that run writes them. A frame
// or a read list that would pass it is named so too, and fails the run.
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string contents(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct LimitedRun {
    int status = -1;  // waitpid's word
    std::string errors;
    std::vector<Frame> frames;
};

// The player in folder (which holds data/), headless, every frame dumped
// into folder/../NAME-frames, files limited to limit bytes; SIGXFSZ with its
// default action, as a shell leaves it. More settings may be given.
LimitedRun play(fs::path const& folder, rlim_t limit, std::vector<std::string> const& settings = {})
{
    fs::path const frames = folder.string() + "-frames";
    fs::remove_all(frames);
    fs::create_directories(frames);
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        std::string const entry = *e;
        if (entry.rfind("PLAYER_", 0) != 0 && entry.rfind("SDL_", 0) != 0)
            entries.push_back(entry);
    }
    // First: the first of two values is the one taken.
    entries.insert(entries.end(), settings.begin(), settings.end());
    for (std::string const& s : {std::string("SDL_VIDEODRIVER=dummy"), std::string("SDL_AUDIODRIVER=dummy"),
                                 std::string("PLAYER_CONFIG_SCRIPT=gadget 122"), std::string("PLAYER_FRAME_TIME=2000"),
                                 "PLAYER_FRAME_DUMP=" + frames.string()})
        entries.push_back(s);
    std::vector<char*> envp;
    for (std::string& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = PLAYER_EXECUTABLE;
    std::string depth = "-bpp32";
    char* argv[] = {program.data(), depth.data(), nullptr};
    // Standard error goes through a pipe: a file would be held to the limit too.
    int errors[2];
    if (pipe(errors) != 0)
        return {};

    pid_t const pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_DFL);
        int const in = open("/dev/null", O_RDONLY);
        int const out = open("/dev/null", O_WRONLY);
        rlimit files{};
        if (in < 0 || out < 0 || chdir(folder.c_str()) != 0 || getrlimit(RLIMIT_FSIZE, &files) != 0)
            _exit(126);
        files.rlim_cur = std::min(limit, files.rlim_max);
        if (setrlimit(RLIMIT_FSIZE, &files) != 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(errors[1], 2);
        close(errors[0]);
        close(errors[1]);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    close(errors[1]);
    LimitedRun run;
    // Read to its end, which the player's exit brings, before the wait.
    char bytes[4096];
    for (ssize_t n; (n = read(errors[0], bytes, sizeof bytes)) != 0;)
        if (n > 0)
            run.errors.append(bytes, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    close(errors[0]);
    if (pid < 0 || waitpid(pid, &run.status, 0) != pid)
        return run;
    run.frames = loadDumpedFrames(frames.string());
    return run;
}

// Every file below folder with its bytes.
std::map<std::string, std::string> files(fs::path const& folder)
{
    std::map<std::string, std::string> found;
    for (auto const& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            found[fs::relative(entry.path(), folder).string()] = contents(entry.path());
    return found;
}

TEST(PlayerFileSizeLimit, ACacheOverTheLimitIsNamedAndTheRunPlaysOn)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    fs::path const clean = fs::path(dir.path()) / "clean";
    ASSERT_TRUE(SampleDataSet::write((clean / "data").string()).empty());
    auto const sample = files(clean / "data");
    LimitedRun const reference = play(clean, RLIM_INFINITY);
    ASSERT_EQ(reference.status, 0) << reference.errors;
    ASSERT_TRUE(reference.errors.empty()) << reference.errors;
    auto const cleanData = files(clean / "data");

    // The frames fit; of the files the run writes, those longer do not.
    std::uintmax_t limit = 0;
    for (auto const& entry : fs::directory_iterator(clean.string() + "-frames"))
        limit = std::max(limit, entry.file_size());
    auto expectedData = cleanData;
    std::vector<std::string> expected;
    for (auto const& [name, bytes] : cleanData) {
        if (sample.count(name) || bytes.size() <= limit)
            continue;
        expected.push_back("Cannot write the cache data/" + name + " (File too large)");
        expectedData.erase(name);
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_FALSE(expected.empty()) << "no cache is longer than a frame (" << limit << " bytes)";

    fs::path const limited = fs::path(dir.path()) / "limited";
    ASSERT_TRUE(SampleDataSet::write((limited / "data").string()).empty());
    LimitedRun const run = play(limited, static_cast<rlim_t>(limit));
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    std::vector<std::string> lines = linesOf(run.errors);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, expected);
    expectSameFrames(run.frames, reference.frames);
    // No part file, and what fits is written.
    EXPECT_TRUE(files(limited / "data") == expectedData);
    for (auto const& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

// A frame or a read list over the limit is named with that reason, once,
// and the run, which did not give what was asked, ends with status 1; no
// part is left. (Each case's limit lies below the file it is for and above
// the other files of that run but the caches, named as above.)
TEST(PlayerFileSizeLimit, AFrameOrAReadListOverTheLimitIsNamedAndTheRunFails)
{
    REQUIRE_SDL_VIDEO();
    ScratchDir dir;
    fs::path const clean = fs::path(dir.path()) / "clean";
    ASSERT_TRUE(SampleDataSet::write((clean / "data").string()).empty());
    auto const sample = files(clean / "data");
    LimitedRun const reference = play(clean, RLIM_INFINITY, {"PLAYER_READ_LIST=reads.txt"});
    ASSERT_EQ(reference.status, 0) << reference.errors;
    ASSERT_TRUE(reference.errors.empty()) << reference.errors;
    auto const cleanData = files(clean / "data");
    std::uintmax_t const frameSize = fs::file_size(clean.string() + "-frames/frame00000.bmp");
    std::uintmax_t const listSize = fs::file_size(clean / "reads.txt");
    ASSERT_LT(listSize * 2, frameSize);

    struct Case {
        char const* name;
        std::uintmax_t limit;
        std::vector<std::string> settings;
        std::string line;  // FRAMES: the run's frame folder
    } const cases[] = {
        {"frame", frameSize - 1, {},
         "Could not save frame FRAMES/frame00000.bmp: File too large; no more frames are saved"},
        // Its frames go nowhere: the frames of the sample are larger still.
        {"list", listSize / 2, {"PLAYER_READ_LIST=reads.txt", "PLAYER_FRAME_DUMP="},
         "PLAYER_READ_LIST: cannot write reads.txt: File too large"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const limited = fs::path(dir.path()) / (std::string("limited-") + c.name);
        ASSERT_TRUE(SampleDataSet::write((limited / "data").string()).empty());
        std::vector<std::string> expected;
        for (auto const& [name, bytes] : cleanData)
            if (!sample.count(name) && bytes.size() > c.limit)
                expected.push_back("Cannot write the cache data/" + name + " (File too large)");
        std::string line = c.line;
        if (size_t const at = line.find("FRAMES"); at != std::string::npos)
            line.replace(at, 6, limited.string() + "-frames");
        expected.push_back(line);
        std::sort(expected.begin(), expected.end());

        LimitedRun const run = play(limited, static_cast<rlim_t>(c.limit), c.settings);
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        std::vector<std::string> lines = linesOf(run.errors);
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, expected);
        EXPECT_TRUE(run.frames.empty());
        EXPECT_FALSE(fs::exists(limited / "reads.txt"));
        for (auto const& entry : fs::recursive_directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    }
}

}  // namespace
