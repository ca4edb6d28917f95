// The sample data set packed with the README's recipe, the loose files left
// where they are, then the store damaged or asked for what it lacks: each
// read it cannot serve is blamed on the store's own file, once a run for
// each kind, never on a loose file, and the run ends as it did before.
// Single bytes changed at many places are named where they are proven.
#include <gtest/gtest.h>

#include "PlayerRunKit.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "SdlVideoCheck.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

RunOutcome play(std::string const& folder, std::string const& depth, std::string const& environment = "")
{
    return runIn(folder, "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy 'PLAYER_CONFIG_SCRIPT=gadget 122' "
                         "PLAYER_FRAME_TIME=1000 " + environment + " timeout 300 '" PLAYER_EXECUTABLE "' " + depth);
}

// The recipe's data folder, made once: a run at each depth writes the
// caches, a second one lists its reads, and both lists are packed.
std::string const& packedFolder()
{
    static std::unique_ptr<ScratchDir> dir;
    if (!dir) {
        dir = std::make_unique<ScratchDir>();
        EXPECT_TRUE(SampleDataSet::write("data").empty());
        for (std::string depth : {"-bpp16", "-bpp32"}) {
            EXPECT_EQ(play(dir->path(), depth).status, 0);
            EXPECT_EQ(play(dir->path(), depth, "PLAYER_READ_LIST=reads" + depth + ".txt").status, 0);
        }
        RunOutcome const pack =
            runIn(dir->path(), "'" DATATOOL_EXECUTABLE "' pack --list reads-bpp16.txt reads-bpp32.txt");
        EXPECT_EQ(pack.status, 0) << pack.err;
    }
    return dir->path();
}

void zeroBytes(fs::path const& file, std::streamoff at, int count)
{
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out.write(std::string(static_cast<size_t>(count), '\0').data(), count);
}

std::string readText(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct StoreFault {
    const char* name;
    std::function<void(fs::path const& data)> damage;
    std::string depth;
    int status;
    // The lines, where {blob} stands for the blob's length as packed, {half}
    // for half of it and {blob-N} for N bytes less.
    std::vector<std::string> lines;
    friend void PrintTo(StoreFault const& f, std::ostream* os) { *os << f.name; }
};

std::string filled(std::string line, long long blob)
{
    for (auto const& [mark, value] : {std::pair<std::string, long long>{"{blob}", blob},
                                      {"{half}", blob / 2},
                                      {"{blob-1}", blob - 1},
                                      {"{blob-100}", blob - 100}})
        if (size_t at = line.find(mark); at != std::string::npos)
            line.replace(at, mark.size(), std::to_string(value));
    return line;
}

class PlayerPackedStoreFaultTest : public ::testing::TestWithParam<StoreFault> {};

TEST_P(PlayerPackedStoreFaultTest, IsBlamedOnTheStore)
{
    REQUIRE_SDL_VIDEO();
    StoreFault const& f = GetParam();
    std::string const& packed = packedFolder();
    ASSERT_FALSE(HasFailure());
    ScratchDir dir;
    fs::copy(fs::path(packed) / "data", fs::path(dir.path()) / "data", fs::copy_options::recursive);
    fs::copy_file(fs::path(packed) / "reads-bpp16.txt", fs::path(dir.path()) / "reads-bpp16.txt");
    fs::path const data = fs::path(dir.path()) / "data";
    long long const blob = static_cast<long long>(fs::file_size(data / "data.bin"));
    f.damage(data);
    ASSERT_FALSE(HasFailure());
    RunOutcome const run = play(dir.path(), f.depth);
    EXPECT_EQ(run.status, f.status) << run.err;
    std::vector<std::string> expected;
    for (std::string const& line : f.lines)
        expected.push_back(filled(line, blob));
    EXPECT_EQ(linesOf(run.err), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PlayerPackedStoreFaultTest,
    ::testing::Values(
        StoreFault{"BlobRemoved",
                   [](fs::path const& data) { fs::remove(data / "data.bin"); },
                   "-bpp16",
                   1,
                   {"Packed store unreadable (No such file or directory): data/data.bin",
                    "Nothing to play: data/scene.txt cannot be read (the packed store data/data.bin cannot be read)"}},
        // Without its settings the defaults would play: the store is still
        // what is at fault.
        StoreFault{"BlobEmptied",
                   [](fs::path const& data) { fs::resize_file(data / "data.bin", 0); },
                   "-bpp16",
                   1,
                   {"Packed store damaged (truncated to 0 bytes, its index needs {blob}): data/data.bin",
                    "Nothing to play: data/scene.txt cannot be read (the packed store data/data.bin is truncated)"}},
        // The caches past the cut are lost; their sources, asked for in
        // their place, were never packed: the cut is why.
        StoreFault{"BlobCutShort",
                   [](fs::path const& data) {
                       fs::resize_file(data / "data.bin", fs::file_size(data / "data.bin") / 2);
                   },
                   "-bpp16",
                   1,
                   {"Packed store damaged (truncated to {half} bytes, its index needs {blob}): data/data.bin",
                    "Image not loaded, the packed store data/data.bin is truncated: data/texturer16/tahoma3.rgb",
                    "Scene not loaded: data/Scene16/demo.lws: the packed store data/data.bin is truncated",
                    "Nothing to play: no scene of data/scene.txt could be read"}},
        // The last files packed are 32-bit reads: a 16-bit run needs none of
        // them, and is told all the same.
        StoreFault{"BlobCutByOne",
                   [](fs::path const& data) {
                       fs::resize_file(data / "data.bin", fs::file_size(data / "data.bin") - 1);
                   },
                   "-bpp16",
                   0,
                   {"Packed store damaged (truncated to {blob-1} bytes, its index needs {blob}): data/data.bin"}},
        StoreFault{"BlobCutByAHundred",
                   [](fs::path const& data) {
                       fs::resize_file(data / "data.bin", fs::file_size(data / "data.bin") - 100);
                   },
                   "-bpp16",
                   0,
                   {"Packed store damaged (truncated to {blob-100} bytes, its index needs {blob}): data/data.bin"}},
        StoreFault{"BlobCutByOneAt32Bits",
                   [](fs::path const& data) {
                       fs::resize_file(data / "data.bin", fs::file_size(data / "data.bin") - 1);
                   },
                   "-bpp32",
                   0,
                   {"Packed store damaged (truncated to {blob-1} bytes, its index needs {blob}): data/data.bin",
                    "Image not loaded, the packed store data/data.bin is truncated: data/texturer/logo.rgb"}},
        // Its first record's header and the settings files after it zeroed:
        // nothing of it can be trusted, the settings least of all.
        StoreFault{"BlobHeadZeroed",
                   [](fs::path const& data) { zeroBytes(data / "data.bin", 0, 64); },
                   "-bpp16",
                   1,
                   {"Packed store damaged (its records break off at byte 0): data/data.bin",
                    "Nothing to play: data/scene.txt cannot be read (the packed store data/data.bin is damaged)"}},
        // The index of a pack of the 16-bit list alone over the blob of both:
        // their entries part at the first file only a 32-bit run reads, and
        // each holds together alone.
        StoreFault{"IndexOfAnotherPack",
                   [](fs::path const& data) {
                       fs::path const blob = data.parent_path() / "both.bin";
                       fs::copy_file(data / "data.bin", blob);
                       ASSERT_EQ(runIn(data.parent_path().string(),
                                       "'" DATATOOL_EXECUTABLE "' pack --list reads-bpp16.txt").status, 0);
                       fs::rename(blob, data / "data.bin");
                   },
                   "-bpp16",
                   1,
                   {"Packed store damaged (its entry at byte 249 and its blob disagree): data/bIndex.bin and "
                    "data/data.bin",
                    "Image not loaded, the packed store data/bIndex.bin and data/data.bin disagree: "
                    "data/texturer16/tahoma3.rgb",
                    "Scene not loaded: data/Scene16/demo.lws: the packed store data/bIndex.bin and data/data.bin "
                    "disagree",
                    "Nothing to play: no scene of data/scene.txt could be read"}},
        // From the middle of an entry's name on; the entries before are
        // served, the objects' lists after it are not found.
        StoreFault{"IndexZeroedInTheMiddle",
                   [](fs::path const& data) { zeroBytes(data / "bIndex.bin", 552, 64); },
                   "-bpp16",
                   0,
                   {"Packed store damaged (its entries break off at byte 544): data/bIndex.bin",
                    "Object not loaded, the packed store data/bIndex.bin is damaged: data/object/demo.lwo",
                    "Object not loaded, the packed store data/bIndex.bin is damaged: data/object/moon.lwo"}},
        // Packed with the first two reads swapped: the second is found, the
        // first then lies behind the lookup, and the defaults play.
        StoreFault{"OutOfPackingOrder",
                   [](fs::path const& data) {
                       std::vector<std::string> reads = linesOf(readText(data.parent_path() / "reads-bpp16.txt"));
                       ASSERT_EQ(reads.at(0), "data/music.txt");
                       ASSERT_EQ(reads.at(1), "data/default.txt");
                       std::swap(reads[0], reads[1]);
                       std::string list;
                       for (std::string const& name : reads)
                           list += name + "\n";
                       std::ofstream(data.parent_path() / "swapped.txt") << list;
                       ASSERT_EQ(runIn(data.parent_path().string(),
                                       "'" DATATOOL_EXECUTABLE "' pack --list swapped.txt").status, 0);
                   },
                   "-bpp16",
                   0,
                   {"Out of packing order in the packed store data/bIndex.bin, which serves every read while it is "
                    "there: data/default.txt"}},
        // An index that gives no store: the loose files play, and the user
        // is told why the store is passed over.
        StoreFault{"IndexEmptied",
                   [](fs::path const& data) { fs::resize_file(data / "bIndex.bin", 0); },
                   "-bpp16",
                   0,
                   {"Packed store unreadable (empty), reading the files on the disk instead: data/bIndex.bin"}},
        StoreFault{"IndexAFolder",
                   [](fs::path const& data) {
                       fs::remove(data / "bIndex.bin");
                       fs::create_directory(data / "bIndex.bin");
                   },
                   "-bpp16",
                   0,
                   {"Packed store unreadable (Is a directory), reading the files on the disk instead: "
                    "data/bIndex.bin"}},
        StoreFault{"BlobAFolder",
                   [](fs::path const& data) {
                       fs::remove(data / "data.bin");
                       fs::create_directory(data / "data.bin");
                   },
                   "-bpp16",
                   1,
                   {"Packed store unreadable (Is a directory): data/data.bin",
                    "Nothing to play: data/scene.txt cannot be read (the packed store data/data.bin cannot be "
                    "read)"}},
        // A FIFO nothing writes to, or a device, is no store either: refused
        // as a folder is, not waited on nor read for ever.
        StoreFault{"IndexAFifo",
                   [](fs::path const& data) {
                       fs::remove(data / "bIndex.bin");
                       ASSERT_EQ(mkfifo((data / "bIndex.bin").c_str(), 0644), 0);
                   },
                   "-bpp16",
                   0,
                   {"Packed store unreadable (not a regular file), reading the files on the disk instead: "
                    "data/bIndex.bin"}},
        StoreFault{"BlobAFifo",
                   [](fs::path const& data) {
                       fs::remove(data / "data.bin");
                       ASSERT_EQ(mkfifo((data / "data.bin").c_str(), 0644), 0);
                   },
                   "-bpp16",
                   1,
                   {"Packed store unreadable (not a regular file): data/data.bin",
                    "Nothing to play: data/scene.txt cannot be read (the packed store data/data.bin cannot be "
                    "read)"}},
        StoreFault{"BlobADevice",
                   [](fs::path const& data) {
                       fs::remove(data / "data.bin");
                       fs::create_symlink("/dev/zero", data / "data.bin");
                   },
                   "-bpp16",
                   1,
                   {"Packed store unreadable (not a regular file): data/data.bin",
                    "Nothing to play: data/scene.txt cannot be read (the packed store data/data.bin cannot be "
                    "read)"}},
        // Loose sources edited after packing (their times later than every
        // cache's): the store serves what was packed, side files and all.
        StoreFault{"LooseSourcesNewer",
                   [](fs::path const& data) {
                       auto const later = fs::file_time_type::clock::now() + std::chrono::hours(1);
                       for (auto const& entry : fs::recursive_directory_iterator(data)) {
                           std::string const kind = entry.path().extension().string();
                           if (kind == ".lws" || kind == ".lwo" || kind == ".rgb")
                               fs::last_write_time(entry.path(), later);
                       }
                   },
                   "-bpp16",
                   0,
                   {}},
        // Packed from 16- and 32-bit runs, played at 8 bits.
        StoreFault{"NameItLacks",
                   [](fs::path const&) {},
                   "-bpp8",
                   1,
                   {"Not in the packed store data/bIndex.bin, which serves every read while it is there: "
                    "data/texturer8/fontskuggan.rgb",
                    "Image not loaded, not in the packed store data/bIndex.bin: data/texturer8/fontskuggan.rgb",
                    "Image not loaded, not in the packed store data/bIndex.bin: data/texturer8/tahoma3.rgb",
                    "Scene not loaded: data/Scene8/demo.lws: not in the packed store data/bIndex.bin",
                    "Nothing to play: no scene of data/scene.txt could be read"}}),
    [](auto const& info) { return std::string(info.param.name); });


// The index's entries as the packer lays them out, read by hand: per file a
// name, an offset and a size record (tag, 4-byte little-endian length,
// payload).
struct PackedEntry {
    std::string name;
    long long at = 0;  // where its name record starts
    long long offset = 0;
    long long size = 0;
};

long long le32At(std::string const& bytes, long long at)
{
    unsigned long long value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(static_cast<size_t>(at + i)));
    return static_cast<long long>(value);
}

std::vector<PackedEntry> entriesOf(std::string const& index)
{
    std::vector<PackedEntry> entries;
    for (long long at = 0; at < static_cast<long long>(index.size());) {
        PackedEntry e;
        e.at = at;
        long long const nameLength = le32At(index, at + 1);
        e.name = index.substr(static_cast<size_t>(at + 5), static_cast<size_t>(nameLength - 1));
        at += 5 + nameLength;
        e.offset = le32At(index, at + 5);
        e.size = le32At(index, at + 14);
        entries.push_back(e);
        at += 18;
    }
    return entries;
}

// One byte of the packed pair changed: file is "data.bin" or "bIndex.bin".
struct ByteChange {
    std::string file;
    long long at;
    unsigned char mask;  // xor-ed into the byte
    std::string what;    // for the messages
};

struct ChangedRun {
    int status = -1;
    std::vector<std::string> lines;
};

// A 16-bit run on a copy of the packed folder for each change, four at a
// time.
std::vector<ChangedRun> playChanged(std::vector<ByteChange> const& changes)
{
    ScratchDir root;
    fs::path const packed = fs::path(packedFolder()) / "data";
    std::string folders;
    for (size_t i = 0; i < changes.size(); ++i) {
        fs::path const data = fs::path(root.path()) / std::to_string(i) / "data";
        fs::create_directories(data.parent_path());
        fs::copy(packed, data, fs::copy_options::recursive);
        std::fstream file(data / changes[i].file, std::ios::binary | std::ios::in | std::ios::out);
        file.seekg(changes[i].at);
        char const byte = static_cast<char>(file.get() ^ changes[i].mask);
        file.seekp(changes[i].at);
        file.put(byte);
        folders += std::to_string(i) + " ";
    }
    RunOutcome const all =
        runIn(root.path(), "(for d in " + folders + "; do echo $d; done | xargs -P 4 -I{} sh -c 'cd {} && "
                           "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"PLAYER_CONFIG_SCRIPT=gadget 122\" "
                           "PLAYER_FRAME_TIME=1000 timeout 300 \"" PLAYER_EXECUTABLE "\" -bpp16 > out.log 2> err.log "
                           "< /dev/null; echo $? > status')");
    EXPECT_EQ(all.status, 0) << all.err;
    std::vector<ChangedRun> runs(changes.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        fs::path const folder = fs::path(root.path()) / std::to_string(i);
        std::ifstream(folder / "status") >> runs[i].status;
        runs[i].lines = linesOf(readText(folder / "err.log"));
    }
    return runs;
}

bool endsWith(std::string const& line, std::string const& tail)
{
    return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWith(std::string const& line, std::string const& head) { return line.rfind(head, 0) == 0; }

std::string const blobLine = "): data/data.bin";
std::string const indexLine = "): data/bIndex.bin";
std::string const bothLine = " and its blob disagree): data/bIndex.bin and data/data.bin";

// What every run says: a loader's line names the store's file at fault
// (the blob, where only a payload changed), no loose file is blamed for not
// being packed, and no run ends by a signal or a sanitizer.
void expectNoLooseFileBlamed(ByteChange const& change, ChangedRun const& run)
{
    SCOPED_TRACE(change.what);
    std::string said;
    for (std::string const& line : run.lines)
        said += line + "\n";
    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << "\n" << said;
    bool const payload = startsWith(change.what, "payload");
    for (std::string const& line : run.lines) {
        for (const char* head : {"Damaged ", "Object not loaded, ", "Image not loaded, ", "Scene not loaded: "})
            if (startsWith(line, head)) {
                EXPECT_NE(line.find(payload ? "data/data.bin" : "the packed store"), std::string::npos) << said;
            }
        if (payload) {
            EXPECT_EQ(line.find("data/bIndex.bin"), std::string::npos) << said;
        }
        EXPECT_EQ(line.find("Not in the packed store"), std::string::npos) << said;
        EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
}

// One byte changed at a time, in payloads, in record headers of the blob and
// in the index's values: the store's line names the file the change proves
// wrong (the blob whose records no longer end at its end, the index whose
// entries no longer hold together) or both where each holds together alone;
// never a truncated blob, which none is; and bytes a loader refuses are said
// to be the blob's.
TEST(PlayerPackedStoreByteFaultTest, EachChangedByteIsNamedWhereItIsProven)
{
    REQUIRE_SDL_VIDEO();
    fs::path const data = fs::path(packedFolder()) / "data";
    ASSERT_FALSE(HasFailure());
    std::string const index = readText(data / "bIndex.bin");
    long long const blobSize = static_cast<long long>(fs::file_size(data / "data.bin"));
    std::vector<PackedEntry> const entries = entriesOf(index);
    std::set<std::string> read16;
    for (std::string const& name : linesOf(readText(data.parent_path() / "reads-bpp16.txt")))
        read16.insert(name);
    ASSERT_GT(entries.size(), 4u);

    std::vector<ByteChange> changes;
    std::vector<long long> headers;  // the record start of each header change
    for (size_t i = 0; i < entries.size(); ++i) {
        PackedEntry const& e = entries[i];
        // Inside the payloads of what a 16-bit run reads, the lists of names
        // aside (a changed name may be a file rightly not packed): the
        // first bytes hold the headers the loaders check.
        bool const text = endsWith(e.name, ".txt");
        if (read16.count(e.name) != 0 && !text && e.size > 8) {
            long long const at = i % 2 == 0 ? 0 : 6;
            changes.push_back(
                {"data.bin", e.offset + at, 0x41, "payload byte " + std::to_string(at) + " of " + e.name});
        }
        // A record's header: its tag, its length's low and high bytes.
        if (i % 4 == 0) {
            for (long long at : {-5LL, -4LL, -1LL}) {
                changes.push_back({"data.bin", e.offset + at, static_cast<unsigned char>(at == -4 ? 0x01 : 0x10),
                                   "header byte " + std::to_string(5 + at) + " of " + e.name});
                headers.push_back(e.offset - 5);
            }
        }
        // The index: an offset's or a size's low or high byte.
        if (i % 2 == 0) {
            long long const values = e.at + 5 + static_cast<long long>(e.name.size()) + 1;
            long long const at = values + std::vector<long long>{5, 8, 14, 17}[(i / 2) % 4];
            changes.push_back({"bIndex.bin", at, 0x01, "index byte " + std::to_string(at) + " of " + e.name});
        }
    }
    std::vector<ChangedRun> const runs = playChanged(changes);
    bool blobNamed = false;  // by a loader, for a payload
    size_t header = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        ByteChange const& change = changes[i];
        ChangedRun const& run = runs[i];
        expectNoLooseFileBlamed(change, run);
        SCOPED_TRACE(change.what);
        std::string const first = run.lines.empty() ? std::string() : run.lines[0];
        bool const both = endsWith(first, bothLine);
        for (std::string const& line : run.lines)
            EXPECT_EQ(line.find("truncated"), std::string::npos) << line;
        if (startsWith(change.what, "header")) {
            // The blob's own records show it: named alone, where they break
            // (at the changed record or after it), or with its index.
            std::string const head = "Packed store damaged (its records break off at byte ";
            long long const start = headers[header++];
            if (!both) {
                ASSERT_TRUE(startsWith(first, head) && endsWith(first, blobLine)) << first;
                EXPECT_GE(std::stoll(first.substr(head.size())), start) << first;
                EXPECT_LT(std::stoll(first.substr(head.size())), blobSize) << first;
            }
        } else if (startsWith(change.what, "index")) {
            EXPECT_TRUE(both || (startsWith(first, "Packed store damaged (its entr") && endsWith(first, indexLine)))
                << first;
        } else {
            // The store holds together: only a loader sees the change.
            EXPECT_FALSE(startsWith(first, "Packed store")) << first;
            for (std::string const& line : run.lines)
                blobNamed = blobNamed || endsWith(line, " in the packed store data/data.bin");
        }
    }
    EXPECT_TRUE(blobNamed);
}

}  // namespace
