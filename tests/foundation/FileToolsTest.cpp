#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "FileBytes.h"
#include "FileTools.h"
#include "M.h"
#include "ScratchDir.h"

namespace {

int hookCalls = 0;
void countHook() { ++hookCalls; }

// Every test runs in a scratch folder with the progress hook counting. One
// read is made first: the first read of a run also loads the (absent) store.
class FileToolsTest : public testing::Test {
protected:
    void SetUp() override {
        FileTools::resetStore();
        FileTools::setLoadingProgressHook(countHook);
        FileTools warmUp;
        int size = 0;
        int id = -1;
        warmUp.readStringFile("nothing", &size, &id);
        hookCalls = 0;
    }
    void TearDown() override {
        FileTools::setLoadingProgressHook(nullptr);
        FileTools::resetStore();
    }
    ScratchDir dir;
};

struct ReadCase {
    const char* name;
    int bytes;   // -1: no file
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class FileToolsRead : public FileToolsTest, public testing::WithParamInterface<ReadCase> {};

// Sizes around the 512-item read pattern; every byte must arrive and a NUL
// must follow.
TEST_P(FileToolsRead, ReadsWholeFileFollowedByNul) {
    std::string content;
    for (int i = 0; i < GetParam().bytes; ++i) content += static_cast<char>('a' + i % 26);
    dir.write("data/file.txt", content);
    FileTools tools;
    int size = -1;
    int id = -1;
    ASSERT_EQ(tools.readStringFile("data/file.txt", &size, &id), 1);
    ASSERT_EQ(size, GetParam().bytes);
    EXPECT_EQ(std::string(tools.buffer, static_cast<size_t>(size)), content);
    EXPECT_EQ(tools.buffer[size], '\0');
    EXPECT_EQ(id, -1);
    EXPECT_EQ(hookCalls, 1);
    M::freex(tools.buffer, id);
}

const ReadCase readCases[] = {{"One", 1}, {"Hundred", 100}, {"Below512", 511}, {"Exactly512", 512},
                              {"Thousand", 1000}, {"Multiple", 1536}, {"Large", 70001}};

INSTANTIATE_TEST_SUITE_P(Sizes, FileToolsRead, testing::ValuesIn(readCases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(FileToolsTest, ReadStatusesForMissingNullAndEmpty) {
    dir.write("empty.txt", "");
    FileTools tools;
    int size = 7;
    int id = -1;
    EXPECT_EQ(tools.readStringFile("missing.txt", &size, &id), 0);
    EXPECT_EQ(tools.buffer, nullptr);
    EXPECT_EQ(hookCalls, 1);

    EXPECT_EQ(tools.readStringFile(nullptr, &size, &id), 2);
    EXPECT_EQ(tools.buffer, nullptr);
    EXPECT_EQ(hookCalls, 1);

    EXPECT_EQ(tools.readStringFile("empty.txt", &size, &id), 3);
    EXPECT_EQ(tools.buffer, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(hookCalls, 2);

    // A folder is not a readable file.
    dir.makeDir("folder");
    EXPECT_NE(tools.readStringFile("folder", &size, &id), 1);
    EXPECT_EQ(tools.buffer, nullptr);
}

TEST_F(FileToolsTest, NoHookSetIsSafe) {
    FileTools::setLoadingProgressHook(nullptr);
    dir.write("a.txt", "x");
    FileTools tools;
    int size = 0;
    int id = -1;
    EXPECT_EQ(tools.readStringFile("a.txt", &size, &id), 1);
    EXPECT_EQ(hookCalls, 0);
    M::freex(tools.buffer, id);
}

TEST_F(FileToolsTest, WriteStatuses) {
    FileTools tools;
    EXPECT_EQ(tools.writeFile("out.txt", "hello", 5), 1);
    EXPECT_EQ(dir.read("out.txt"), "hello");
    EXPECT_EQ(tools.writeFile("out.txt", "hi", 2), 1);
    EXPECT_EQ(dir.read("out.txt"), "hi");
    EXPECT_EQ(tools.writeFile(nullptr, "x", 1), 2);
    EXPECT_EQ(tools.writeFile("no/such/folder.txt", "x", 1), 0);
    EXPECT_EQ(tools.writeFile("out.txt", "x", 0), 4);
    EXPECT_TRUE(dir.exists("out.txt"));
    EXPECT_EQ(dir.read("out.txt"), "");
    // A negative size writes nothing rather than reading before the data.
    EXPECT_EQ(tools.writeFile("neg.txt", "abc", -3), 4);
    EXPECT_EQ(dir.read("neg.txt"), "");
}

// The piece writer: the same file and status as one whole write.
TEST_F(FileToolsTest, PieceWriteIsTheWholeWrite) {
    auto pieces = [](std::vector<std::string> parts) {
        return [parts](FileTools::Output const& out) {
            for (std::string const& part : parts) out(part.data(), part.size());
        };
    };
    FileTools tools;
    FileTools::Written written;
    EXPECT_EQ(tools.writeFile("out.txt", pieces({"hel", "", "lo"}), &written), 1);
    EXPECT_EQ(dir.read("out.txt"), "hello");
    EXPECT_TRUE(written.known);
    EXPECT_EQ(written.size, 5);
    EXPECT_EQ(tools.writeFile("out.txt", pieces({"", ""}), &written), 4);
    EXPECT_TRUE(dir.exists("out.txt"));
    EXPECT_EQ(dir.read("out.txt"), "");
    EXPECT_EQ(tools.writeFile(nullptr, pieces({"x"}), &written), 2);
    EXPECT_EQ(tools.writeFile("no/such/folder.txt", pieces({"x"}), &written), 0);
    EXPECT_EQ(tools.writeFile("OUT.TXT", pieces({"case"}), nullptr), 1);
    EXPECT_EQ(dir.read("out.txt"), "case");
    EXPECT_EQ(hookCalls, 0);
}

// Everything in the scratch folder, with the bytes of each file.
std::vector<std::string> folderContents(ScratchDir const& dir) {
    std::vector<std::string> out;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        out.push_back(entry.path().string() + (entry.is_regular_file() ? " " + dir.read(entry.path().string().substr(dir.path().size() + 1)) : "/"));
    std::sort(out.begin(), out.end());
    return out;
}

// A whole-file write that fails, by either writer, leaves the folder as it
// was: the old file whole and no other file; the status and the reason say
// why. The piece writer's bytes are then held for the caller.
TEST_F(FileToolsTest, FailedWholeWriteLeavesWhatWasThere) {
    struct Case {
        const char* name;
        const char* path;
        int status;
        int error;
        bool limitSize;  // the file may grow to 4 bytes only (a full disk)
    };
    const Case cases[] = {
        {"missing folder", "none/out.txt", 0, ENOENT, false},
        {"a file for the folder", "plain/out.txt", 0, ENOTDIR, false},
        {"a folder for the file", "folder", 0, EISDIR, false},
        {"the disk full", "out.txt", 4, EFBIG, true},
    };
    const std::string bytes(100000, 'n');
    for (Case const& c : cases) {
        for (bool pieces : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pieces ? ", in pieces" : ", whole"));
            dir.write("out.txt", "old");
            dir.write("plain", "a file");
            dir.write("folder/inside.txt", "in");
            const std::vector<std::string> before = folderContents(dir);
            rlimit old{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
            void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
            if (c.limitSize) {
                rlimit small = old;
                small.rlim_cur = 4;
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            }
            FileTools tools;
            FileTools::Written written;
            const int status =
                pieces ? tools.writeFile(c.path, [&](FileTools::Output const& out) {
                             for (std::size_t at = 0; at < bytes.size(); at += 1000) out(bytes.data() + at, 1000);
                         }, &written)
                       : tools.writeFile(c.path, bytes.data(), static_cast<int>(bytes.size()));
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(FileTools::lastWriteError(), c.error);
            EXPECT_EQ(folderContents(dir), before);
            if (pieces) {
                EXPECT_TRUE(written.held);
                EXPECT_EQ(written.size, 100000);
                int size = 0, id = -1;
                EXPECT_EQ(tools.readWrittenFile(c.path, &size, &id, written), 1);
                EXPECT_EQ(size, 100000);
                EXPECT_EQ(tools.buffer, nullptr);
            }
        }
    }
}

// A write replaces the file whole: one that held more before keeps none of it.
TEST_F(FileToolsTest, WholeWriteReplacesTheFile) {
    dir.write("out.txt", std::string(5000, 'o'));
    FileTools tools;
    EXPECT_EQ(tools.writeFile("out.txt", "new", 3), 1);
    EXPECT_EQ(dir.read("out.txt"), "new");
    std::vector<std::string> const expected = {dir.path() + "/out.txt new"};
    EXPECT_EQ(folderContents(dir), expected);
}

// What runs left beside a file: a whole-file write, by either writer,
// removes the part files of processes gone (a pid above the system's
// highest), keeps those of live ones (here the parent) and every other
// name, and replaces its own (a process before it with the same pid).
TEST_F(FileToolsTest, WholeWriteRemovesWhatDeadRunsLeftBesideIt) {
    int pidMax = 0;
    ASSERT_TRUE(std::ifstream("/proc/sys/kernel/pid_max") >> pidMax);
    const std::string dead = std::to_string(pidMax + 1);
    const std::string live = std::to_string(getppid());
    const std::string own = std::to_string(getpid());
    for (bool pieces : {false, true}) {
        SCOPED_TRACE(pieces ? "in pieces" : "whole");
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove_all(entry.path());
        const std::vector<std::string> kept = {
            "out.txt.part" + live, "out.txt.part", "out.txt.part0" + dead, "out.txt.part" + dead + "x",
            "out.txt.old.part" + dead, "other.txt.part" + dead, "xout.txt.part" + dead,
        };
        for (const std::string& name : kept) dir.write(name, "left");
        dir.write("out.txt.part" + dead, "left");
        dir.write("out.txt.part" + own, "left");
        FileTools tools;
        FileTools::Written written;
        const int status = pieces ? tools.writeFile("out.txt", [](FileTools::Output const& out) { out("new", 3); },
                                                    &written)
                                  : tools.writeFile("out.txt", "new", 3);
        EXPECT_EQ(status, 1);
        std::vector<std::string> expected = {dir.path() + "/out.txt new"};
        for (const std::string& name : kept) expected.push_back(dir.path() + "/" + name + " left");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folderContents(dir), expected);
    }
}

// A symbolic link under the name, by either writer, is replaced by the file
// written: what it points at (a source, say) keeps its bytes, and a link
// into a folder that is not there makes no folder. The part file goes
// beside the link, not beside its target.
TEST_F(FileToolsTest, WholeWriteReplacesALinkNotItsTarget) {
    struct Case {
        const char* name;
        const char* target;  // as the link holds it, from the folder "links"
    };
    const Case cases[] = {
        {"to a file", "../real/source.txt"},
        {"to a link to a file", "../twice.txt"},
        {"absolute", nullptr},
        {"into a missing folder", "../nosuch/out.txt"},
        {"to a missing file", "../real/none.txt"},
    };
    for (bool pieces : {false, true}) {
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pieces ? ", in pieces" : ", whole"));
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                std::filesystem::remove_all(entry.path());
            dir.write("real/source.txt", "source bytes");
            dir.makeDir("links");
            std::filesystem::create_symlink("real/source.txt", dir.path() + "/twice.txt");
            std::filesystem::create_symlink(c.target ? c.target : dir.path() + "/real/source.txt",
                                            dir.path() + "/links/out.txt");
            FileTools tools;
            FileTools::Written written;
            const int status = pieces ? tools.writeFile("links/out.txt", [](FileTools::Output const& out) {
                                            out("ne", 2);
                                            out("w", 1);
                                        }, &written)
                                      : tools.writeFile("links/out.txt", "new", 3);
            EXPECT_EQ(status, 1);
            const std::vector<std::string> expected = {
                dir.path() + "/links/",
                dir.path() + "/links/out.txt new",
                dir.path() + "/real/",
                dir.path() + "/real/source.txt source bytes",
                dir.path() + "/twice.txt source bytes",
            };
            EXPECT_EQ(folderContents(dir), expected);
            EXPECT_FALSE(std::filesystem::is_symlink(dir.path() + "/links/out.txt"));
            EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/twice.txt"));
        }
    }
}

// A file read right after this process wrote it is not read again while it
// is as written; whatever happened to it since, the read is readStringFile's.
TEST_F(FileToolsTest, WrittenFileIsReadOnlyWhenChangedSince) {
    struct Case {
        const char* name;
        void (*change)(ScratchDir const&);
        bool readsAgain;
    };
    const Case cases[] = {
        {"unchanged", [](ScratchDir const&) {}, false},
        {"rewritten longer", [](ScratchDir const& d) { d.write("out.txt", "something else"); }, true},
        {"replaced, same length", [](ScratchDir const& d) {
             d.write("other.txt", "HELLO");
             std::rename("other.txt", "out.txt");
         }, true},
        {"emptied", [](ScratchDir const& d) { d.write("out.txt", ""); }, true},
        {"removed", [](ScratchDir const&) { std::remove("out.txt"); }, true},
    };
    for (Case const& c : cases) {
        FileTools tools;
        FileTools::Written written;
        ASSERT_EQ(tools.writeFile("out.txt", [](FileTools::Output const& out) { out("hello", 5); }, &written), 1);
        c.change(dir);
        hookCalls = 0;
        int size = -1;
        int id = -1;
        const int status = tools.readWrittenFile("out.txt", &size, &id, written);
        EXPECT_EQ(hookCalls, 1) << c.name;
        std::string bytes = tools.buffer ? std::string(tools.buffer, static_cast<size_t>(size)) : "";
        M::freex(tools.buffer, id);

        FileTools reference;
        int referenceSize = -1;
        const int referenceStatus = reference.readStringFile("out.txt", &referenceSize, &id);
        EXPECT_EQ(status, referenceStatus) << c.name;
        if (referenceStatus == 1) {
            EXPECT_EQ(size, referenceSize) << c.name;
        }
        if (c.readsAgain) {
            EXPECT_EQ(tools.buffer != nullptr, reference.buffer != nullptr) << c.name;
            if (reference.buffer) {
                EXPECT_EQ(bytes, std::string(reference.buffer, static_cast<size_t>(referenceSize))) << c.name;
            }
        } else {
            EXPECT_EQ(tools.buffer, nullptr) << c.name;
        }
        M::freex(reference.buffer, id);
    }
}

// Written is only taken on trust for what the disk read would take: an
// unknown description, a missing name or the store read as before.
TEST_F(FileToolsTest, WrittenFileUnknownOrWithoutNameIsReadAsBefore) {
    dir.write("out.txt", "hello");
    FileTools tools;
    int size = -1;
    int id = -1;
    EXPECT_EQ(tools.readWrittenFile("out.txt", &size, &id, FileTools::Written()), 1);
    ASSERT_NE(tools.buffer, nullptr);
    EXPECT_EQ(std::string(tools.buffer, 5), "hello");
    M::freex(tools.buffer, id);
    EXPECT_EQ(tools.readWrittenFile(nullptr, &size, &id, FileTools::Written()), 2);
    EXPECT_EQ(hookCalls, 1);
}

TEST_F(FileToolsTest, WriteToFileEndCreatesThenAppends) {
    FileTools tools;
    EXPECT_EQ(tools.writeToFileEnd("log.txt", "one\n", 4), 1);
    EXPECT_EQ(tools.writeToFileEnd("log.txt", "two\n", 4), 1);
    EXPECT_EQ(dir.read("log.txt"), "one\ntwo\n");
    EXPECT_EQ(tools.writeToFileEnd(nullptr, "x", 1), 2);
}

TEST_F(FileToolsTest, PathsMatchIgnoringCaseWhenExactIsMissing) {
    dir.write("Data/Objects/Ship.LWO", "ship");
    FileTools tools;
    int size = 0;
    int id = -1;
    ASSERT_EQ(tools.readStringFile("data/objects/ship.lwo", &size, &id), 1);
    EXPECT_STREQ(tools.buffer, "ship");
    M::freex(tools.buffer, id);
    EXPECT_EQ(tools.writeToFileEnd("DATA/objects/SHIP.lwo", "!", 1), 1);
    EXPECT_EQ(dir.read("Data/Objects/Ship.LWO"), "ship!");
    EXPECT_EQ(tools.writeFile("data/objects/new.txt", "n", 1), 1);
    EXPECT_EQ(dir.read("Data/Objects/new.txt"), "n");
}

// The cache and its source get modification times set here, so the case
// does not hang on how fast two writes follow each other.
TEST_F(FileToolsTest, OnlyACacheOlderThanItsSourceIsRemoved) {
    namespace fs = std::filesystem;
    const auto base = fs::file_time_type::clock::now();
    struct Case {
        const char* name;
        long long cacheNs;   // from base; cache and source written when set
        long long sourceNs;
        bool cache, source;
        bool removed;
        bool folder = false;  // an empty folder at the cache's name: the user's
    } const cases[] = {
        {"older by a second", -1000000000LL, 0, true, true, true},
        {"older by a microsecond", -1000, 0, true, true, true},
        {"as old", 0, 0, true, true, false},
        {"newer", 1000, 0, true, true, false},
        {"no source", -1000000000LL, 0, true, false, false},
        {"no cache", 0, 0, false, true, false},
        {"an empty folder older", -1000000000LL, 0, true, true, false, true},
    };
    // Each case through the one-cache call and the several-caches call (the
    // cache between a null and a missing one), with both files named in
    // another case than on the disk, as data sets do, and as they are.
    for (const Case& c : cases)
        for (bool several : {false, true})
            for (bool exact : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (several ? ", several" : ", one") + (exact ? ", exact" : ""));
                fs::remove_all("Data");
                if (c.cache) {
                    if (c.folder)
                        dir.makeDir("Data/Bin/Tex.bin");
                    else
                        dir.write("Data/Bin/Tex.bin", "cache");
                    fs::last_write_time("Data/Bin/Tex.bin", base + std::chrono::nanoseconds(c.cacheNs));
                }
                if (c.source) {
                    dir.write("Data/Tex/Tex.rgb", "source");
                    fs::last_write_time("Data/Tex/Tex.rgb", base + std::chrono::nanoseconds(c.sourceNs));
                }
                const char* cache = exact ? "Data/Bin/Tex.bin" : "data/bin/tex.bin";
                const char* source = exact ? "Data/Tex/Tex.rgb" : "DATA/TEX/TEX.RGB";
                if (several)
                    EXPECT_EQ(FileTools::removeOutOfDateCaches({nullptr, cache, "Data/Bin/None.bin"}, source),
                              c.removed ? 1 : 0);
                else
                    EXPECT_EQ(FileTools::removeOutOfDateCache(cache, source), c.removed);
                EXPECT_EQ(dir.exists("Data/Bin/Tex.bin"), c.cache && !c.removed);
                EXPECT_EQ(dir.exists("Data/Tex/Tex.rgb"), c.source);
            }
    EXPECT_FALSE(FileTools::removeOutOfDateCache(nullptr, "Data/Tex/Tex.rgb"));
    EXPECT_FALSE(FileTools::removeOutOfDateCache("Data/Bin/Tex.bin", nullptr));
}

TEST_F(FileToolsTest, AmigaReaderReadsExactlyTheFile) {
    dir.write("a.bin", "abc");
    FileTools tools;
    int size = 0;
    ASSERT_EQ(tools.readStringFileAmiga("a.bin", &size), 1);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(std::string(tools.buffer, 3), "abc");
    M::freex(tools.buffer, -1);
    EXPECT_EQ(tools.readStringFileAmiga("missing", &size), 0);
    EXPECT_EQ(tools.buffer, nullptr);
    EXPECT_EQ(tools.readStringFileAmiga(nullptr, &size), 2);
    dir.makeDir("folder");
    EXPECT_EQ(tools.readStringFileAmiga("folder", &size), 0);
}

// Why a read found nothing: a file that is not there is missing, whatever
// the path's fault; one that is there but cannot be opened (a loop of links,
// which root too is refused) gives the system's reason. Both reads say so.
TEST_F(FileToolsTest, AFailedReadKeepsTheReasonItsOpenWasRefused) {
    dir.write("plain", "a file");
    dir.write("there.txt", "read");
    std::filesystem::create_symlink("loop", dir.path() + "/loop");
    struct Case {
        const char* name;
        int error;
        std::string fault;
    } const cases[] = {
        {"absent.txt", ENOENT, ""},
        {"plain/below.txt", ENOTDIR, ""},
        {"loop", ELOOP, "Too many levels of symbolic links"},
        {"there.txt", 0, ""},
    };
    for (Case const& c : cases) {
        FileTools tools;
        int size = 0;
        int id = -1;
        EXPECT_EQ(tools.readStringFile(c.name, &size, &id), c.error == 0 ? 1 : 0) << c.name;
        M::freex(tools.buffer, id);
        EXPECT_EQ(FileTools::lastReadError(), c.error) << c.name;
        EXPECT_EQ(FileTools::lastReadFault(), c.fault) << c.name;
        FileBytes bytes;
        EXPECT_EQ(tools.readFileBytes(c.name, &bytes), c.error == 0 ? 1 : 0) << c.name;
        EXPECT_EQ(FileTools::lastReadError(), c.error) << c.name;
        EXPECT_EQ(FileTools::lastReadFault(), c.fault) << c.name;
    }
}

}  // namespace
