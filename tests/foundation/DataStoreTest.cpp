#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Binary.h"
#include "DataStore.h"
#include "DataStorePacker.h"
#include "FileTools.h"
#include "M.h"
#include "FileBytes.h"
#include "ScratchDir.h"

namespace {

int hookCalls = 0;
void countHook() { ++hookCalls; }

struct Read {
    int status = -1;
    std::string bytes;
    char* buffer = nullptr;
    int memoryId = -1;
};

Read readFile(const char* name) {
    FileTools tools;
    Read r;
    int size = 0;
    r.status = tools.readStringFile(name, &size, &r.memoryId);
    r.buffer = tools.buffer;
    if (r.status == 1) r.bytes.assign(tools.buffer, static_cast<size_t>(size));
    return r;
}

// A store of three files packed in the order a, b, c; the disk copies are
// changed afterwards so a read shows where it was served from.
class DataStoreTest : public testing::Test {
protected:
    void SetUp() override {
        FileTools::resetStore();
        dir.write("data/a.txt", "alpha");
        dir.write("data/b.txt", "bravo!");
        dir.write("data/c.txt", "charlie");
        ASSERT_TRUE(packDataStore({"data/a.txt", "data/b.txt", "data/c.txt"}).empty());
        for (const char* name : {"data/a.txt", "data/b.txt", "data/c.txt"}) dir.write(name, "disk");
        dir.write("data/other.txt", "on disk only");
        FileTools::setLoadingProgressHook(countHook);
        hookCalls = 0;
    }
    void TearDown() override {
        FileTools::setLoadingProgressHook(nullptr);
        FileTools::resetStore();
    }
    ScratchDir dir;
};

TEST_F(DataStoreTest, PackerWritesBlobAndIndexInRequestOrder) {
    EXPECT_EQ(dir.read("data/data.bin"), std::string("\x03\x05\x00\x00\x00" "alpha"
                                                     "\x03\x06\x00\x00\x00" "bravo!"
                                                     "\x03\x07\x00\x00\x00" "charlie", 33));
    Binary index;
    ASSERT_EQ(index.readFile("data/bIndex.bin"), 1);
    const char* names[] = {"data/a.txt", "data/b.txt", "data/c.txt"};
    const int offsets[] = {5, 15, 26};
    const int sizes[] = {5, 6, 7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(index.getString(i), names[i]);
        EXPECT_EQ(index.getInt(2 * i), offsets[i]);
        EXPECT_EQ(index.getInt(2 * i + 1), sizes[i]);
    }
    EXPECT_EQ(index.getString(3), nullptr);
}

struct Sequence {
    const char* name;
    std::vector<const char*> requests;
    std::vector<const char*> expected;   // contents, or nullptr for "missing" (status 0)
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class DataStoreLookup : public DataStoreTest, public testing::WithParamInterface<Sequence> {};

TEST_P(DataStoreLookup, WalksForwardFromTheLastHit) {
    const Sequence& s = GetParam();
    for (size_t i = 0; i < s.requests.size(); ++i) {
        Read r = readFile(s.requests[i]);
        if (s.expected[i] == nullptr) {
            EXPECT_EQ(r.status, 0) << "request " << i;
            EXPECT_EQ(r.buffer, nullptr);
        } else {
            EXPECT_EQ(r.status, 1) << "request " << i;
            EXPECT_EQ(r.bytes, s.expected[i]) << "request " << i;
        }
        M::freex(r.buffer, r.memoryId);
    }
}

const Sequence sequences[] = {
    {"InOrder", {"data/a.txt", "data/b.txt", "data/c.txt"}, {"alpha", "bravo!", "charlie"}},
    {"Backwards", {"data/b.txt", "data/a.txt"}, {"bravo!", nullptr}},
    {"SameTwice", {"data/a.txt", "data/a.txt"}, {"alpha", "alpha"}},
    {"SkipThenBack", {"data/c.txt", "data/b.txt"}, {"charlie", nullptr}},
    {"MissKeepsPosition", {"data/b.txt", "data/zzz.txt", "data/c.txt"}, {"bravo!", nullptr, "charlie"}},
    {"NoDiskFallBack", {"data/other.txt", "data/a.txt"}, {nullptr, "alpha"}},
    {"BeforeHitStaysMissing", {"data/b.txt", "data/a.txt", "data/b.txt"}, {"bravo!", nullptr, "bravo!"}},
};

INSTANTIATE_TEST_SUITE_P(Requests, DataStoreLookup, testing::ValuesIn(sequences),
                         [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// A file written before the store loads lies on the disk, and the store
// answers its read-back. Once the store serves the reads nothing written
// could be read back from the disk: a streamed write is held by its caller
// (the disk is left alone) and its read-back says so without asking the
// store, whose walk stays where it was.
TEST_F(DataStoreTest, WhileTheStoreServesAStreamedWriteIsHeldNotWritten) {
    auto write = [](const char* name, FileTools::Written* written) {
        return FileTools().writeFile(name, [](FileTools::Output const& out) { out("new", 3); }, written);
    };
    FileTools first;
    FileTools::Written onDisk;
    ASSERT_EQ(write("data/b.txt", &onDisk), 1);
    EXPECT_FALSE(onDisk.held);
    int size = 0;
    int id = -1;
    ASSERT_EQ(first.readWrittenFile("data/b.txt", &size, &id, onDisk), 1);
    ASSERT_NE(first.buffer, nullptr);
    EXPECT_EQ(std::string(first.buffer, static_cast<size_t>(size)), "bravo!");

    for (const char* name : {"data/a.txt", "data/c.txt", "data/new.txt"}) {
        FileTools tools;
        FileTools::Written written;
        ASSERT_EQ(write(name, &written), 1) << name;
        EXPECT_TRUE(written.held) << name;
        hookCalls = 0;
        size = 0;
        EXPECT_EQ(tools.readWrittenFile(name, &size, &id, written), 1) << name;
        EXPECT_EQ(hookCalls, 1) << name;
        EXPECT_EQ(tools.buffer, nullptr) << name;
        EXPECT_EQ(size, 3) << name;
    }
    EXPECT_EQ(dir.read("data/a.txt"), "disk");
    EXPECT_FALSE(dir.exists("data/new.txt"));
    EXPECT_EQ(readFile("data/c.txt").bytes, "charlie");
}

TEST_F(DataStoreTest, ServedFilesPointIntoTheBlobAndAreNeverFreed) {
    Read a = readFile("data/a.txt");
    ASSERT_EQ(a.status, 1);
    const Binary* blob = FileTools::binary;
    ASSERT_NE(blob, nullptr);
    char* start = blob->getBuffer();
    EXPECT_EQ(a.buffer, start + 5);
    EXPECT_EQ(a.buffer[5], 3);   // the next record's tag, not a NUL
    // Were any of these released, the sanitizer would stop the test.
    M::freex(a.buffer, -1);
    M::freex(start, -1);
    M::freex(start + blob->getSize(), -1);
    M::freex(nullptr, -1);
    Read c = readFile("data/c.txt");
    EXPECT_EQ(c.bytes, "charlie");
    EXPECT_EQ(c.buffer[7], '\0');   // the last file is followed by the blob's NUL
    int id = 42;
    void* heap = M::mallocx(16, &id);
    EXPECT_EQ(id, 42);
    M::freex(heap, id);
    EXPECT_EQ(M::getTotalSizeMemory(), 0);
    EXPECT_EQ(M::getNumberOfMemoryBlocks(), 0);
}

TEST_F(DataStoreTest, AStreamServedFromTheStoreCanBeAppendedTo) {
    Binary table;
    ASSERT_EQ(table.readFile("data/a.txt"), 1);
    table.addInt(1);
    EXPECT_EQ(table.getSize(), 5 + 9);
    EXPECT_EQ(std::string(table.getBuffer(), 5), "alpha");
    EXPECT_EQ(readFile("data/b.txt").bytes, "bravo!");
}

// Records, at each hook call, which store files had been taken up so far.
std::vector<std::string> hookStates;
void recordingHook() {
    std::string state = FileTools::binaryProperties == nullptr ? "none" : "index";
    if (FileTools::binary != nullptr) state += "+blob";
    hookStates.push_back(state);
}

TEST_F(DataStoreTest, FirstRequestCallsTheHookForNameIndexAndBlob) {
    hookStates.clear();
    FileTools::setLoadingProgressHook(recordingHook);
    Read r = readFile("data/a.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(hookStates, (std::vector<std::string>{"none", "index", "index+blob"}));
    readFile("data/b.txt");
    readFile("data/nothing");
    EXPECT_EQ(hookStates.size(), 5u);
}

TEST_F(DataStoreTest, StoreFilesThemselvesComeFromTheDisk) {
    Read first = readFile("data/a.txt");
    ASSERT_EQ(first.status, 1);
    Read index = readFile("data/bIndex.bin");
    ASSERT_EQ(index.status, 1);
    EXPECT_EQ(index.buffer[index.bytes.size()], '\0');
    EXPECT_NE(index.buffer, FileTools::binaryProperties->getBuffer());
    M::freex(index.buffer, index.memoryId);
    Read blob = readFile("data/data.bin");
    ASSERT_EQ(blob.status, 1);
    EXPECT_NE(blob.buffer, FileTools::binary->getBuffer());
    M::freex(blob.buffer, blob.memoryId);
}

TEST_F(DataStoreTest, WithoutIndexEveryReadGoesToTheDisk) {
    std::remove("data/bIndex.bin");
    Read r = readFile("data/b.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.bytes, "disk");
    M::freex(r.buffer, r.memoryId);
    EXPECT_EQ(readFile("data/missing").status, 0);
    EXPECT_EQ(hookCalls, 4);
}

// The store is the data set as packed: an edit on the disk changes nothing
// that is read, so no cache on the disk is out of date.
TEST_F(DataStoreTest, WhileTheStoreServesNoCacheIsOutOfDate) {
    namespace fs = std::filesystem;
    const auto now = fs::file_time_type::clock::now();
    dir.write("data/a.bin", "cache");
    fs::last_write_time("data/a.bin", now - std::chrono::seconds(10));
    fs::last_write_time("data/a.txt", now);
    Read r = readFile("data/a.txt");
    ASSERT_EQ(r.status, 1);
    EXPECT_FALSE(FileTools::removeOutOfDateCache("data/a.bin", "data/a.txt"));
    EXPECT_EQ(FileTools::removeOutOfDateCaches({"data/a.bin"}, "data/a.txt"), 0);
    EXPECT_TRUE(dir.exists("data/a.bin"));
    FileTools::resetStore();
    std::remove("data/bIndex.bin");
    EXPECT_TRUE(FileTools::removeOutOfDateCache("data/a.bin", "data/a.txt"));
}

// Store files are served from the blob, so they are never read from the
// disk by this route: the caller is told to read them the usual way. As the
// first read of a run it looks the store up, as readStringFile does; once
// the store is gone the disk file is read, its name matched case-blind.
TEST_F(DataStoreTest, AFileBytesReadLeavesStoreFilesToTheUsualRead) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first read" : "after a read");
        FileTools::resetStore();
        hookCalls = 0;
        if (!first) {
            ASSERT_EQ(readFile("data/a.txt").status, 1);
        }
        const int calls = hookCalls;
        FileBytes whole;
        EXPECT_EQ(FileTools().readFileBytes("data/b.txt", &whole), -1);
        EXPECT_EQ(whole.data(), nullptr);
        EXPECT_EQ(hookCalls, calls + (first ? 2 : 0));  // the store's own two files
        // Still served from the store, in packing order.
        Read r = readFile("data/b.txt");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.bytes, "bravo!");
    }
    FileTools::resetStore();
    std::remove("data/bIndex.bin");
    hookCalls = 0;
    FileBytes whole;
    ASSERT_EQ(FileTools().readFileBytes("DATA/A.TXT", &whole), 1);
    EXPECT_EQ(std::string(whole.data(), static_cast<std::size_t>(whole.size())), dir.read("data/a.txt"));
    EXPECT_EQ(hookCalls, 3);  // as a run's first read: the index, the blob, the file
    EXPECT_EQ(FileTools().readFileBytes("data/missing", &whole), 0);
    EXPECT_EQ(whole.data(), nullptr);
    EXPECT_EQ(hookCalls, 4);
}

TEST_F(DataStoreTest, WithoutBlobInMemoryEntriesAreReadFromTheBlobFile) {
    const std::string blob = dir.read("data/data.bin");
    std::remove("data/data.bin");
    EXPECT_EQ(readFile("data/a.txt").status, 0);   // listed, but no blob anywhere
    dir.write("data/data.bin", blob);              // the store never retries its load
    Read b = readFile("data/b.txt");
    ASSERT_EQ(b.status, 1);
    EXPECT_EQ(b.bytes, "bravo!");
    EXPECT_EQ(b.buffer[6], '\0');
    M::freex(b.buffer, b.memoryId);
}

TEST_F(DataStoreTest, EntryBeyondAnEmptyBlobFileAllocatesNothing) {
    Binary index;
    index.addString("data/a.txt");
    index.addInt(5);
    index.addInt(0x7ffffff0);
    index.addString("data/b.txt");
    index.addInt(0);
    index.addInt(1);
    ASSERT_EQ(index.writeToFile("data/bIndex.bin"), 1);
    dir.write("data/data.bin", "");
    Read a = readFile("data/a.txt");
    EXPECT_EQ(a.status, 3);
    EXPECT_EQ(a.buffer, nullptr);
    Read b = readFile("data/b.txt");
    EXPECT_EQ(b.status, 3);
    EXPECT_EQ(b.buffer, nullptr);
}

TEST_F(DataStoreTest, EntryOutsideTheBlobIsAFailedRead) {
    Binary index;
    index.addString("data/a.txt");
    index.addInt(5);
    index.addInt(5);
    index.addString("data/b.txt");
    index.addInt(30);
    index.addInt(100);
    index.addString("data/c.txt");
    index.addInt(-4);
    index.addInt(2);
    ASSERT_EQ(index.writeToFile("data/bIndex.bin"), 1);
    EXPECT_EQ(readFile("data/a.txt").bytes, "alpha");
    Read b = readFile("data/b.txt");
    EXPECT_EQ(b.status, 3);
    EXPECT_EQ(b.buffer, nullptr);
    EXPECT_EQ(readFile("data/c.txt").status, 3);
}

TEST_F(DataStoreTest, TruncatedIndexServesOnlyWholeEntries) {
    const std::string index = dir.read("data/bIndex.bin");
    // Cut inside the size record of the last entry.
    dir.write("data/bIndex.bin", index.substr(0, index.size() - 2));
    testing::internal::CaptureStderr();
    EXPECT_EQ(readFile("data/a.txt").bytes, "alpha");
    EXPECT_EQ(readFile("data/b.txt").bytes, "bravo!");
    EXPECT_EQ(readFile("data/c.txt").status, 0);
    EXPECT_EQ(FileTools::lastReadFault(), "the packed store data/bIndex.bin is damaged");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Packed store damaged (its entries break off at byte 93): data/bIndex.bin\n");
}

// A miss is the store's only where the file is somewhere: listed before the
// last hit, or on the disk but not listed. Each kind is said once a run; a
// name that is nowhere is missing and nothing is said.
TEST_F(DataStoreTest, AMissIsBlamedOnTheStoreWhereTheFileIsSomewhere) {
    struct Step {
        const char* name;
        int status;
        std::string fault;
    } const steps[] = {
        {"data/b.txt", 1, ""},
        {"data/a.txt", 0, "out of packing order in the packed store data/bIndex.bin"},
        {"data/nothere.txt", 0, ""},
        {"data/other.txt", 0, "not in the packed store data/bIndex.bin"},
        {"data/a.txt", 0, "out of packing order in the packed store data/bIndex.bin"},
        {"data/c.txt", 1, ""},
    };
    testing::internal::CaptureStderr();
    for (Step const& step : steps) {
        EXPECT_EQ(readFile(step.name).status, step.status) << step.name;
        EXPECT_EQ(FileTools::lastReadFault(), step.fault) << step.name;
        EXPECT_EQ(FileTools::lastReadError(), std::string(step.name) == "data/nothere.txt" ? ENOENT : 0) << step.name;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Out of packing order in the packed store data/bIndex.bin, which serves every read while it is there: "
              "data/a.txt\n"
              "Not in the packed store data/bIndex.bin, which serves every read while it is there: data/other.txt\n");
}

// Bytes the store gave and a loader refused are shown as the store's, and
// the store counts as damaged from then on: a source asked for in place of
// the refused copy is blamed on that, in the loader's line alone. A name not
// served at its last read, or read with no store, is shown as it is.
TEST_F(DataStoreTest, RefusedBytesTheStoreGaveAreNamedAsItsOwn) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(readFile("data/b.txt").status, 1);
    EXPECT_EQ(readFile("data/a.txt").status, 0);
    EXPECT_EQ(FileTools::refusedName("data/a.txt"), "data/a.txt");
    EXPECT_EQ(readFile("data/other.txt").status, 0);
    EXPECT_EQ(FileTools::lastReadFault(), "not in the packed store data/bIndex.bin");
    EXPECT_EQ(FileTools::refusedName("data/b.txt"), "data/b.txt in the packed store data/data.bin");
    EXPECT_EQ(readFile("data/other.txt").status, 0);
    EXPECT_EQ(FileTools::lastReadFault(), "the packed store data/data.bin is damaged");
    EXPECT_EQ(readFile("data/c.txt").bytes, "charlie");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Out of packing order in the packed store data/bIndex.bin, which serves every read while it is there: "
              "data/a.txt\n"
              "Not in the packed store data/bIndex.bin, which serves every read while it is there: data/other.txt\n");

    std::filesystem::remove("data/bIndex.bin");
    FileTools::resetStore();
    Read disk = readFile("data/b.txt");
    EXPECT_EQ(disk.bytes, "disk");
    M::freex(disk.buffer, disk.memoryId);
    EXPECT_EQ(FileTools::refusedName("data/b.txt"), "data/b.txt");
    EXPECT_EQ(FileTools::refusedName(static_cast<const char*>(nullptr)), "");
}

// Entries that disagree with a sound blob, or records that are not
// entries, make a damaged index, blamed for every miss and failed read.
TEST_F(DataStoreTest, ADamagedIndexIsNamedWithWhereItBreaks) {
    const std::string index = dir.read("data/bIndex.bin");
    struct Case {
        const char* name;
        std::string index;
        std::string line;
    } const cases[] = {
        // b's size record says 7: b then runs into c's record.
        {"SizeDisagrees", index.substr(0, 64) + std::string("\x07", 1) + index.substr(65),
         "Packed store damaged (its entries at bytes 34 and 68 overlap): data/bIndex.bin\n"},
        // b's name record tagged as an int.
        {"NotAnEntry", index.substr(0, 34) + std::string("\x01", 1) + index.substr(35),
         "Packed store damaged (its entries break off at byte 34): data/bIndex.bin\n"},
    };
    for (Case const& c : cases) {
        FileTools::resetStore();
        dir.write("data/bIndex.bin", c.index);
        testing::internal::CaptureStderr();
        EXPECT_EQ(readFile("data/a.txt").bytes, "alpha") << c.name;
        EXPECT_EQ(readFile("data/nothere.txt").status, 0) << c.name;
        EXPECT_EQ(FileTools::lastReadFault(), "the packed store data/bIndex.bin is damaged") << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.name;
    }
}

// What a folder holds, names only: working files left would show.
std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

const std::set<std::string> storeAndSources = {"a.txt", "b.txt", "bIndex.bin", "c.txt", "data.bin", "other.txt"};

// Any name refused fails the pack: the store of the fixture stays as it was.
TEST_F(DataStoreTest, PackerRefusesDuplicatesStoreFilesAndMissingFilesAndKeepsTheOldStore) {
    const std::string blob = dir.read("data/data.bin");
    const std::string index = dir.read("data/bIndex.bin");
    dir.write("data/a.txt", "alpha");
    dir.write("data/b.txt", "bravo!");
    std::vector<std::string> failed =
        packDataStore({"data/b.txt", "data/a.txt", "data/b.txt", "data/none.txt", "data/data.bin"});
    EXPECT_EQ(failed, (std::vector<std::string>{"data/b.txt", "data/none.txt", "data/data.bin"}));
    EXPECT_EQ(dir.read("data/data.bin"), blob);
    EXPECT_EQ(dir.read("data/bIndex.bin"), index);
    EXPECT_EQ(filesIn(dir.path() + "/data"), storeAndSources);
    EXPECT_EQ(readFile("data/a.txt").bytes, "alpha");
    EXPECT_EQ(readFile("data/b.txt").bytes, "bravo!");
}

// Packed from the disk, not from the store being replaced; a pack of
// nothing is refused and leaves the store.
TEST_F(DataStoreTest, RepackReadsTheDiskAndAnEmptyPackKeepsTheStore) {
    ASSERT_TRUE(packDataStore({"data/c.txt", "data/other.txt"}).empty());
    const std::string blob = std::string("\x03\x04\x00\x00\x00" "disk"
                                         "\x03\x0c\x00\x00\x00" "on disk only", 26);
    EXPECT_EQ(dir.read("data/data.bin"), blob);
    EXPECT_EQ(readFile("data/c.txt").bytes, "disk");
    EXPECT_EQ(readFile("data/a.txt").status, 0);
    FileTools::resetStore();
    const std::string index = dir.read("data/bIndex.bin");
    std::string error;
    EXPECT_TRUE(packDataStore({}, true, &error).empty());
    EXPECT_EQ(error, "nothing to pack: the store is left as it was");
    EXPECT_EQ(dir.read("data/data.bin"), blob);
    EXPECT_EQ(dir.read("data/bIndex.bin"), index);
    EXPECT_EQ(filesIn(dir.path() + "/data"), storeAndSources);
}

// A blob left over without its index: the new entry must point at the new
// record, not at the first one of the blob.
TEST_F(DataStoreTest, PackerAppendingToAnOldBlobIndexesTheNewRecord) {
    std::remove("data/bIndex.bin");
    FileTools::resetStore();
    dir.write("data/x.txt", "xray");
    FileTools tools;
    int size = 0;
    int id = -1;
    ASSERT_EQ(tools.readStringFile("data/x.txt", &size, &id), 1);
    int packed = 0;
    tools.createBinChunk("data/x.txt", &packed, size, 1);
    M::freex(tools.buffer, id);
    EXPECT_EQ(packed, 4);
    FileTools::resetStore();
    EXPECT_EQ(readFile("data/x.txt").bytes, "xray");
}

TEST_F(DataStoreTest, PackerDoesNothingUnlessAsked) {
    FileTools tools;
    int size = 0;
    int id = -1;
    tools.readStringFile("data/a.txt", &size, &id);
    const std::string before = dir.read("data/data.bin");
    tools.createBinChunk("data/other.txt", &size, 5, 0);
    EXPECT_EQ(dir.read("data/data.bin"), before);
}

// The checker on stores written byte by byte: a record is a tag, a 4-byte
// little-endian length and the payload.
std::string le32(long long v) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    return bytes;
}
std::string record(char tag, std::string const& payload) {
    return std::string(1, tag) + le32(static_cast<long long>(payload.size())) + payload;
}
std::string entry(std::string const& name, long long offset, long long size) {
    return record(2, name + std::string(1, '\0')) + record(1, le32(offset)) + record(1, le32(size));
}

// Payloads at 5, 15 and 26; 33 bytes. Each entry is 34 bytes (a name of 10).
const std::string blob3 = record(3, "alpha") + record(3, "bravo!") + record(3, "charlie");
const std::string entryA = entry("data/a.txt", 5, 5);
const std::string entryB = entry("data/b.txt", 15, 6);
const std::string entryC = entry("data/c.txt", 26, 7);
const std::string index3 = entryA + entryB + entryC;

struct Judged {
    const char* name;
    std::string index;
    std::string blob;
    DataStore::Fault fault;
    std::string line;  // the verdict's line
    int served;        // the leading entries served
};

void PrintTo(const Judged& j, std::ostream* os) { *os << j.name; }

class DataStoreJudge : public testing::TestWithParam<Judged> {};

TEST_P(DataStoreJudge, NamesTheFirstFaultAndServesOnlyTheEntriesBeforeIt) {
    Judged const& j = GetParam();
    DataStore store;
    store.judge(j.index.data(), static_cast<long long>(j.index.size()), j.blob.data(),
                static_cast<long long>(j.blob.size()));
    EXPECT_EQ(store.verdict(), j.fault);
    EXPECT_EQ(store.line(store.verdict(), nullptr), j.line);
    for (int i = 0; i < store.entryCount(); ++i) EXPECT_EQ(store.serves(i), i < j.served) << "entry " << i;
    EXPECT_GE(store.entryCount(), j.served);
}

using F = DataStore::Fault;
const std::string blobDamage = "Packed store damaged (its records break off at byte ";
const std::string indexDamage = "Packed store damaged (its entr";
const std::string pairDisagree = "Packed store damaged (its entry at byte ";

const Judged judgedStores[] = {
    {"Sound", index3, blob3, F::None, "", 3},
    {"EmptyIndex", "", blob3, F::None, "", 0},
    // Records no entry names: a blob that was appended to, or a pack of fewer files.
    {"LeadingRecordsUnnamed", entryC, blob3, F::None, "", 1},
    {"TrailingRecordUnnamed", index3, blob3 + record(3, "x"), F::None, "", 3},
    {"MiddleRecordUnnamed", entryA + entryC, blob3, F::None, "", 2},

    {"BlobHeadZeroed", index3, std::string(8, '\0') + blob3.substr(8), F::BlobDamaged,
     blobDamage + "0): data/data.bin", 0},
    {"RecordNotACharBuffer", index3, blob3.substr(0, 10) + "\x01" + blob3.substr(11), F::BlobDamaged,
     blobDamage + "10): data/data.bin", 1},
    {"RecordOfNegativeLength", index3, blob3.substr(0, 11) + "\xff\xff\xff\xff" + blob3.substr(15),
     F::BlobDamaged, blobDamage + "10): data/data.bin", 1},
    // A part of a record after the last one the index needs.
    {"PartRecordAtTheEnd", index3, blob3 + std::string("\x03\x09\x00\x00\x00" "ab", 7), F::BlobDamaged,
     blobDamage + "33): data/data.bin", 3},
    {"HeaderPartAtTheEnd", index3, blob3 + std::string("\x03\x09", 2), F::BlobDamaged,
     blobDamage + "33): data/data.bin", 3},

    {"BlobCutByOne", index3, blob3.substr(0, 32), F::BlobShort,
     "Packed store damaged (truncated to 32 bytes, its index needs 33): data/data.bin", 2},
    {"BlobCutInAHeader", index3, blob3.substr(0, 23), F::BlobShort,
     "Packed store damaged (truncated to 23 bytes, its index needs 33): data/data.bin", 2},
    {"BlobCutToHalf", index3, blob3.substr(0, 16), F::BlobShort,
     "Packed store damaged (truncated to 16 bytes, its index needs 33): data/data.bin", 1},
    {"BlobCutAtARecord", index3, blob3.substr(0, 21), F::BlobShort,
     "Packed store damaged (truncated to 21 bytes, its index needs 33): data/data.bin", 2},
    {"BlobEmpty", index3, "", F::BlobShort,
     "Packed store damaged (truncated to 0 bytes, its index needs 33): data/data.bin", 0},

    // Each alone holds together; which is wrong cannot be told. Packed from
    // b and c alone: b's entry lands on a's record.
    {"IndexOfAnotherPack", entry("data/b.txt", 5, 6) + entry("data/c.txt", 16, 7), blob3, F::Disagree,
     pairDisagree + "0 and its blob disagree): data/bIndex.bin and data/data.bin", 0},
    {"SizeShortOfItsRecord", entryA + entry("data/b.txt", 15, 5) + entryC, blob3, F::Disagree,
     pairDisagree + "34 and its blob disagree): data/bIndex.bin and data/data.bin", 1},
    {"OffsetInsideAPayload", entryA + entry("data/b.txt", 16, 5) + entryC, blob3, F::Disagree,
     pairDisagree + "34 and its blob disagree): data/bIndex.bin and data/data.bin", 1},
    // The last entry raised past a whole blob: no truncation, its record is there.
    {"LastSizeRaised", entryA + entryB + entry("data/c.txt", 26, 7 + 256), blob3, F::Disagree,
     pairDisagree + "68 and its blob disagree): data/bIndex.bin and data/data.bin", 2},
    {"LastOffsetRaised", entryA + entryB + entry("data/c.txt", 26 + 65536, 7), blob3, F::Disagree,
     pairDisagree + "68 and its blob disagree): data/bIndex.bin and data/data.bin", 2},
    // b's length lowered onto a record its payload holds: the blob still
    // ends at a record's end.
    {"HeaderLengthLoweredOntoARecord", entryA + entry("data/b.txt", 15, 6),
     record(3, "alpha") + std::string("\x03\x00\x00\x00\x00", 5) + record(3, "z"), F::Disagree,
     pairDisagree + "34 and its blob disagree): data/bIndex.bin and data/data.bin", 1},

    // The index's entries do not hold together alone.
    {"SizeOffByOne", entryA + entry("data/b.txt", 15, 7) + entryC, blob3, F::IndexDamaged,
     indexDamage + "ies at bytes 34 and 68 overlap): data/bIndex.bin", 1},
    {"MiddleSizeRaised", entryA + entry("data/b.txt", 15, 6 + 256) + entryC, blob3, F::IndexDamaged,
     indexDamage + "ies at bytes 34 and 68 overlap): data/bIndex.bin", 1},
    {"MiddleOffsetRaised", entryA + entry("data/b.txt", 15 + 256, 6) + entryC, blob3, F::IndexDamaged,
     indexDamage + "ies at bytes 34 and 68 overlap): data/bIndex.bin", 1},
    {"OffsetOnTheHeader", entryA + entry("data/b.txt", 10, 6) + entryC, blob3, F::IndexDamaged,
     indexDamage + "ies at bytes 0 and 34 overlap): data/bIndex.bin", 1},
    {"OutOfTheBlobsOrder", entryB + entryA + entryC, blob3, F::IndexDamaged,
     indexDamage + "ies at bytes 0 and 34 overlap): data/bIndex.bin", 1},
    {"TwoEntriesOnOneRecord", entryA + entry("data/b.txt", 5, 5) + entryC, blob3, F::IndexDamaged,
     indexDamage + "ies at bytes 0 and 34 overlap): data/bIndex.bin", 1},
    // A record header's length changed: the blob's records no longer end
    // at its end, whatever the index says.
    {"HeaderLengthRaised", index3, blob3.substr(0, 12) + "\x01" + blob3.substr(13), F::BlobDamaged,
     blobDamage + "10): data/data.bin", 1},
    {"HeaderLengthLowered", index3, blob3.substr(0, 11) + "\x05" + blob3.substr(12), F::BlobDamaged,
     blobDamage + "20): data/data.bin", 1},
    // Cut inside the last record, the index needing no more than is left.
    {"EntryPastTheRecords", entryA + entryB + entry("data/c.txt", 28, 3), blob3.substr(0, 31), F::BlobDamaged,
     blobDamage + "21): data/data.bin", 2},
    {"EntryListsNoBytes", entryA + entry("data/b.txt", 4, 6) + entryC, blob3, F::IndexDamaged,
     indexDamage + "y at byte 34 lists no bytes of the blob): data/bIndex.bin", 1},
    {"IndexCutInARecord", index3.substr(0, index3.size() - 2), blob3, F::IndexDamaged,
     indexDamage + "ies break off at byte 93): data/bIndex.bin", 2},
    {"NameWithoutItsNul", entryA + record(2, "data/b.txt") + index3.substr(50), blob3, F::IndexDamaged,
     indexDamage + "ies break off at byte 34): data/bIndex.bin", 1},
};

INSTANTIATE_TEST_SUITE_P(Stores, DataStoreJudge, testing::ValuesIn(judgedStores),
                         [](const testing::TestParamInfo<Judged>& info) { return std::string(info.param.name); });

// Through the file layer: the fault is named at the store's first request,
// though the entries it spoils are never asked for; the entries before it
// are served, and a file the store cannot give is blamed on the store, the
// one on the disk too.
TEST_F(DataStoreTest, AStoreJudgedDamagedIsNamedAtItsFirstRequest) {
    struct Case {
        const char* name;
        std::string index;  // empty: the packed one
        std::string blob;
        std::string line;
        std::vector<int> statuses;  // of a, b, c
        std::string reason;
        bool nowhereMissing;  // a name on no disk and in no entry
    } const cases[] = {
        {"BlobCutByOne", "", blob3.substr(0, 32),
         "Packed store damaged (truncated to 32 bytes, its index needs 33): data/data.bin\n", {1, 1, 3},
         "the packed store data/data.bin is truncated", true},
        {"BlobHeadZeroed", "", std::string(12, '\0') + blob3.substr(12),
         "Packed store damaged (its records break off at byte 0): data/data.bin\n", {3, 3, 3},
         "the packed store data/data.bin is damaged", true},
        {"IndexOfAnotherPack", entryA + entry("data/b.txt", 15, 7) + entry("data/c.txt", 27, 7), blob3,
         "Packed store damaged (its entry at byte 34 and its blob disagree): data/bIndex.bin and data/data.bin\n",
         {1, 3, 3}, "the packed store data/bIndex.bin and data/data.bin disagree", true},
        {"IndexCutInARecord", index3.substr(0, index3.size() - 2), blob3,
         "Packed store damaged (its entries break off at byte 93): data/bIndex.bin\n", {1, 1, 0},
         "the packed store data/bIndex.bin is damaged", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        FileTools::resetStore();
        if (!c.index.empty()) dir.write("data/bIndex.bin", c.index);
        dir.write("data/data.bin", c.blob);
        testing::internal::CaptureStderr();
        Read a = readFile("data/a.txt");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        testing::internal::CaptureStderr();
        const char* names[] = {"data/a.txt", "data/b.txt", "data/c.txt"};
        const char* bytes[] = {"alpha", "bravo!", "charlie"};
        for (int i = 0; i < 3; ++i) {
            Read r = i == 0 ? a : readFile(names[i]);
            EXPECT_EQ(r.status, c.statuses[static_cast<size_t>(i)]) << names[i];
            if (r.status == 1) {
                EXPECT_EQ(r.bytes, bytes[i]) << names[i];
            } else {
                EXPECT_EQ(r.buffer, nullptr) << names[i];
                EXPECT_EQ(FileTools::lastReadFault(), c.reason) << names[i];
            }
        }
        // On the disk, never packed: the store's damage is why it is asked for.
        EXPECT_EQ(readFile("data/other.txt").status, 0);
        EXPECT_EQ(FileTools::lastReadFault(), c.reason);
        // What a damaged index would list is not known.
        EXPECT_EQ(readFile("data/nowhere.txt").status, 0);
        EXPECT_EQ(FileTools::lastReadFault(), c.nowhereMissing ? "" : c.reason);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        dir.write("data/bIndex.bin", index3);
    }
}

// Without the blob in memory only the index's own form is judged, and
// nothing is said to be served: the entries are read from the blob file.
TEST(DataStoreJudgeAlone, WithoutItsBlobTheIndexIsJudgedAlone) {
    DataStore store;
    store.judge(index3.data(), static_cast<long long>(index3.size()), nullptr, 0);
    EXPECT_EQ(store.verdict(), DataStore::Fault::None);
    EXPECT_EQ(store.needs(), 33);
    EXPECT_FALSE(store.serves(0));
    EXPECT_EQ(store.find("data/b.txt"), 1);
    store.blobUnreadable(ENOENT);
    EXPECT_EQ(store.line(store.verdict(), nullptr), "Packed store unreadable (No such file or directory): data/data.bin");
    const std::string cut = index3.substr(0, 40);
    store.judge(cut.data(), static_cast<long long>(cut.size()), nullptr, 0);
    EXPECT_EQ(store.line(store.verdict(), nullptr),
              "Packed store damaged (its entries break off at byte 34): data/bIndex.bin");
}

}  // namespace

// A stream read from the store points into the blob; growing it must move it
// into a block of its own and leave the blob and the next packed file intact.
TEST_F(DataStoreTest, AppendingToAStoreServedStreamLeavesTheBlobAlone) {
    Binary stream;
    ASSERT_EQ(stream.readFile("data/a.txt"), 1);
    for (int i = 0; i < 100; ++i) stream.addInt(i);
    EXPECT_EQ(std::string(stream.getBuffer(), 5), "alpha");
    EXPECT_EQ(stream.getSize(), 5 + 100 * 9);
    Read b = readFile("data/b.txt");
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.bytes, "bravo!");
}
