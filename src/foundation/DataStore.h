#pragma once
// The packed data store judged and looked up from memory, apart from the
// file layer (FileTools loads the two files and asks this class).
//
// "data/data.bin" (the blob): one char-buffer record (tag 3, 4-byte length,
// payload) per packed file. "data/bIndex.bin" (the index): per file a string
// record (its name, NUL included), an int record (the offset of its first
// byte in the blob: its record's start + 5) and an int record (its size).
// Every length and int little-endian.
//
// judge() checks the pair whole, as the packer lays it out: the blob's
// records are char buffers ending exactly at its end; each entry names the
// payload of one of its records exactly (offset and size), each record at
// most once and in the blob's order; the blob is as long as the entries need.
// Records no entry names are allowed (an old blob appended to). A file is
// blamed only where it proves itself wrong: the blob when its records do not
// end exactly at its end, or it ends where an entry's record should begin
// (truncated); the index when its entries do not hold together (a broken
// record stream, an entry on no payload or not after the one before it).
// Where each holds together alone but an entry names no record of the blob,
// the verdict names both (Disagree). The entries before the first entry
// that fails are sound and served, those from it on are not. The verdict is
// said by the caller once a run. Nothing is borrowed: the bytes may go once
// judge() returns.
//
// The lookup walks the entries forward from the last hit and never wraps
// around: files are found only in the order they were packed.
// Main thread only, as the file layer.

#include <string>
#include <vector>

class DataStore {
public:
    static constexpr const char* IndexFile = "data/bIndex.bin";
    static constexpr const char* BlobFile = "data/data.bin";

    // Why a read the store could not serve failed, while it serves the reads.
    // Disagree: index and blob each hold together alone, but not as a pair.
    enum class Fault {
        None, BlobUnreadable, BlobShort, BlobDamaged, IndexDamaged, Disagree, NotHeld, OutOfOrder, Kinds
    };

    struct Entry {
        std::string name;
        long long offset = 0;
        long long size = 0;
        long long at = 0;  // where its name record starts in the index
    };

    // The index's entries and, when blob is not null, the pair judged whole.
    // A null blob (not in memory) judges the index's form alone; the caller
    // then says what it knows of the blob (blobUnreadable).
    void judge(const char* index, long long indexSize, const char* blob, long long blobSize);
    // The blob file cannot be read (error: an errno, see RegularFile::reason).
    void blobUnreadable(int error);
    // A blob read from the disk at an entry was shorter than the entry: the
    // verdict, unless there is one, is a truncated blob of that length.
    void blobFoundShort(long long length);

    // A loader refused the bytes the store gave for a file (shown: its
    // name as a line shows it): the verdict, unless there is one, is a
    // damaged blob.
    void bytesRefused(std::string const& shown);

    Fault verdict() const { return fault; }
    bool blobJudged() const { return judged; }
    // The length the entries need of the blob (the end of the farthest one).
    long long needs() const { return needed; }

    // The entry of name from the last hit on: its ordinal, or -1 (the
    // position stays).
    int find(const char* name);
    // Whether any entry names it, before the last hit too.
    bool holds(const char* name) const;
    Entry const& entry(int ordinal) const { return entries[static_cast<std::size_t>(ordinal)]; }
    int entryCount() const { return static_cast<int>(entries.size()); }
    // Whether the entry lies before the verdict's fault (every one when the
    // pair is sound, none that judge() could not check against a blob).
    bool serves(int ordinal) const { return judged && ordinal >= 0 && ordinal < trusted; }

    // The one line that names the store's file at fault and why; name is the
    // file asked for (for NotHeld and OutOfOrder). Empty for None.
    std::string line(Fault kind, const char* name) const;
    // The reason a loader gives beside its file ("the packed store
    // data/data.bin is truncated"); empty for None.
    static std::string reason(Fault kind);

private:
    // The first fault seen is the verdict; each kind keeps its first detail.
    void setVerdict(Fault kind, std::string detail);

    std::vector<Entry> entries;
    long long indexBreak = -1;  // where the records stop being entries; -1: at the end
    long long needed = 0;
    int trusted = 0;            // the entries before the verdict's fault
    int hit = 0;
    bool judged = false;
    Fault fault = Fault::None;
    // What goes inside a line's brackets, for each kind of damage.
    std::string details[static_cast<int>(Fault::Kinds)];
};
