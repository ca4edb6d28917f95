#pragma once
// Whole-file reading and writing, and the packed data store in front of it.
//
// readStringFile leaves the file's bytes in `buffer`; the caller takes the
// buffer over and releases it with M::freex (which ignores pointers into the
// store's blob). A file read from the disk is followed by a NUL at
// buffer[size]; a file served from the store is not (the blob goes on).
//
// Read status: 0 missing, cannot be opened (a folder counts so: see
//              lastReadFault) or not listed by a loaded store index, 1 read,
//              2 no name, 3 empty file, no memory, short read or an entry
//              the packed store cannot serve (outside its blob, or past its
//              first fault).
// Write status: 0 cannot open, 1 written, 2 no name, 4 nothing written.
// A whole-file write ("w" modes) goes to a file beside the final name
// (NAME.partPID), renamed over NAME when every byte is there: a write that
// fails leaves what was there and no other file; it also removes what runs
// that were killed left beside NAME (see removeLeftParts). A symbolic link at
// NAME is replaced, never written through. Appends go in place.
//
// Store: "data/bIndex.bin" (name, offset, size records) and "data/data.bin"
// (one char-buffer record per file), both loaded by the first read of the run
// and judged whole there (see DataStore); what is wrong with them is said at
// once. When the index is loaded, every read is served from it: the lookup
// walks forward from the last hit and never wraps, so files must be requested
// in the order they were packed; a miss never falls back to the disk.
// Before it loads them, what a pack that died inside its swap left is put
// right, in one line on stderr (StoreSwap).
// The entries before the store's first fault are served; a read the store
// cannot serve is said on stderr, once a run for each kind, as the store's
// fault: its blob cannot be read, is damaged or is shorter than its index
// needs, its index is damaged, the two disagree, or it does not hold a name
// that is on the disk or holds it before the last hit. A name that is
// nowhere is missing, and nothing is said.
//
// Paths: when the exact path is missing, each path component is matched
// case-insensitively (see CaseInsensitivePath). Main thread only.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

class Binary;
class FileBytes;

class FileTools {
public:
    FileTools() = default;
    ~FileTools() = default;

    int readStringFile(const char* name, int* size, int* memoryId);
    // offset is the position handed between the store and the disk read; its
    // value on entry has no effect.
    int readStringFile(const char* name, int* size, int offset, int* memoryId);

    int writeFile(const char* name, const char* data, int size);       // "w+b"
    int writeToFileEnd(const char* name, const char* data, int size);  // "a+b"
    int writeFile(const char* name, const char* data, int size, const char* mode);

    // A file as this process left it after writing it: the same file (device
    // and inode), size and change times. Unknown when they could not be taken.
    struct Written {
        bool known = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modified[2] = {0, 0};  // seconds, nanoseconds
        long long changed[2] = {0, 0};
        // Not put on the disk at all (see writeFile below): the caller holds
        // the bytes, and size says how many.
        bool held = false;
        bool operator==(Written const&) const = default;
    };
    // Writes the bytes produce hands on, piece by piece, as writeFile(name,
    // data, size) writes one buffer: the same path, mode "w+b" and status
    // (1 when the file opened and every byte, at least one, was written;
    // otherwise 0 not opened, 2 no name, 4). When written is given it
    // describes the file once all is handed on.
    // While the packed store serves the reads nothing goes to the disk: a
    // file there could never be read back (every read is served from the
    // store). produce still runs, the status is 1 when it handed on at least
    // one byte, and written, when given, is marked held. So is it when the
    // file cannot be written (the status says why): produce has run whole
    // all the same, and the caller goes on with what it handed on.
    using Output = std::function<void(const char* bytes, std::size_t n)>;
    int writeFile(const char* name, std::function<void(Output const&)> const& produce, Written* written);
    // readStringFile for a file this process has just written: the same
    // progress hook call, store lookup and outcome, except that a file the
    // disk read would take whole and finds as `written` describes it is not
    // read again. Then the status is 1, *size its length and the buffer null:
    // the caller holds its bytes. A held file is answered so without a read.
    int readWrittenFile(const char* name, int* size, int* memoryId, Written const& written);

    // A whole file on the disk into *into (one read call, see FileBytes)
    // rather than into `buffer`: the same store look-up on a run's first
    // read, progress hook call, case matching and status as readStringFile.
    // -1 while the packed store serves the reads: then the file was not
    // read and the caller reads it through readStringFile.
    int readFileBytes(const char* name, FileBytes* into);

    // size bytes as the whole file at path, the name taken as it is (no case
    // matching: a program's own output, such as a frame dump, is never put
    // under another file's name), written beside it and renamed as writeFile
    // does. True when the file is in place, empty or not; else
    // lastWriteError() says why.
    static bool writeWhole(const std::string& path, const char* data, std::size_t size);

    // errno of this thread's last write that failed (0 before any).
    static int lastWriteError();
    // errno of the open that failed in this thread's last named read from
    // the disk (ENOENT: missing); 0 after a read that opened its file or
    // was answered by the store.
    static int lastReadError();
    // Why this thread's last named read found nothing, for a message about
    // the file: empty after a read that read, found no file by that name
    // or opened it and found it empty or short (the status says so); else the
    // system's reason for a file that is there but cannot be opened
    // ("Permission denied") or what the packed store could not serve ("not
    // in the packed store data/bIndex.bin"). The statuses stay as above.
    static std::string lastReadFault();
    // A loader finds the bytes the last read of name gave wrong (a damaged
    // cache or copy, an object or image it cannot parse, a scene text it
    // cannot read). When the packed store gave them it counts as damaged
    // from then on (unless it was found so before): a file it cannot give,
    // such as the source a loader asks for in place of a refused copy, is
    // blamed on that damage, which the loader's line says. True when the
    // store gave them.
    static bool refuseBytes(std::string_view name);
    // refuseBytes, and the name that loader's line shows: PrintableName's
    // form, followed by " in the packed store data/data.bin" when the store
    // gave the bytes, for they never came from the file on the disk.
    static std::string refusedName(std::string_view name);
    static std::string refusedName(const char* name) {
        return refusedName(name != nullptr ? std::string_view(name) : std::string_view());
    }
    // The name a file is written under beside `path` before it is renamed
    // over it when whole; the process id keeps two runs writing one folder
    // apart.
    static std::string besideName(const std::string& path);
    // The same of process pid.
    static std::string besideName(const std::string& path, long pid);
    // Removes the files a run that was killed left beside `path`: exactly
    // besideName's names for it of processes that no longer exist. Those of
    // live processes (another run writing the same folder) and of this one
    // stay. The number removed.
    static int removeLeftParts(const std::string& path);
    // The process id a working name carries after stem (`name` is stem and
    // the id in decimal, as besideName writes it) when no process has that
    // id now; 0 when it is not such a name or its process is alive (this one
    // included).
    static long deadWriter(const char* name, std::string const& stem);

    // Exactly size bytes, no NUL after them. 1 read, 0 failure, 2 no name.
    int readStringFileAmiga(const char* name, int* size);

    // Store query: 1 served (buffer points into the blob), 2 index loaded but
    // the name is not found from the last hit on, 3 entry past the store's
    // first fault (or outside the blob), 0 not served (read from the disk; when whole was cleared, read
    // size bytes of "data/data.bin" at offset).
    int readBinChunk(const char* name, int* size, int* offset, int* whole);
    // Packer: appends the `length` bytes a previous readStringFile left in
    // `buffer` to the store as `name` unless pack != 1 or it is listed already.
    // size receives the packed size.
    void createBinChunk(const char* name, int* size, int length, int pack);

    char* getBuffer() const { return buffer; }

    // A cache file (vertex lists, texture caches) is a copy of its source:
    // it is out of date when both are on the disk and the cache was last
    // written before the source (an edited texture or object). Such a cache
    // is removed, so the load that follows rebuilds it from the source; true
    // when it was. A cache without its source on the disk is kept, and so is
    // everything while the packed store serves the reads (it holds the data
    // set as it was packed). A folder at the cache's name is never removed
    // (nor said here: the write that follows names it). Any other removal
    // that fails is reported on stderr.
    static bool removeOutOfDateCache(const char* cache, const char* source);
    // As removeOutOfDateCache for each cache (null ones skipped), the source
    // looked up once; the number removed.
    static int removeOutOfDateCaches(std::initializer_list<const char*> caches, const char* source);
    // Both on the disk (names matched without regard to case) and the cache
    // last written before the source; never while the packed store serves
    // the reads.
    static bool isOutOfDate(const char* cache, const char* source);

    // Loading-progress hook called once at the start of every named read,
    // set by the player; nothing is called while it is null.
    using ProgressHook = void (*)();
    static void setLoadingProgressHook(ProgressHook hook);
    static ProgressHook loadingProgressHook() { return progressHook; }

    // Read-list hook: called with the name, as requested, of every file read
    // whole (status 1, from the disk or the store; the store's own files
    // aside), in the order of the reads. That is the order a packed store
    // must list them in. Nothing is called while it is null.
    using ReadHook = void (*)(const char* name);
    static void setReadHook(ReadHook hook);

    // True while the packed store serves the reads (its index was loaded by
    // the run's first read): then no file written could be read back, so
    // the loaders write no caches.
    static bool storeServesReads() { return binaryPropertiesExist == 1; }

    // Process-wide store state (created by the first read, never released
    // during a run). The blob Binary is consulted by M::freex.
    static Binary* binaryProperties;
    static int binaryPropertiesExist;
    static Binary* binary;
    static int fileIndex;
    // Forgets the loaded store so that the next read loads it again (tests).
    static void resetStore();

    // The buffer the last read left; null at the start of every read.
    char* buffer = nullptr;

private:
    int read(const char* name, int* size, int* memoryId, Written const* written);
    int readWhole(const char* name, int* size, int* memoryId, Written const* written);
    static ProgressHook progressHook;
    static ReadHook readHook;
};
