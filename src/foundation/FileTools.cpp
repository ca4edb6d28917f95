#include "FileTools.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "Binary.h"
#include "CaseInsensitivePath.h"
#include "DataStore.h"
#include "M.h"
#include "FileBytes.h"
#include "PrintableName.h"
#include "RegularFile.h"
#include "StoreSwap.h"

Binary* FileTools::binaryProperties = nullptr;
int FileTools::binaryPropertiesExist = 0;
Binary* FileTools::binary = nullptr;
int FileTools::fileIndex = 0;
FileTools::ProgressHook FileTools::progressHook = nullptr;
FileTools::ReadHook FileTools::readHook = nullptr;

namespace {

const char* const IndexFile = DataStore::IndexFile;
const char* const BlobFile = DataStore::BlobFile;

bool isStoreFile(const char* name) {
    return std::strcmp(name, IndexFile) == 0 || std::strcmp(name, BlobFile) == 0;
}

// Reads n bytes in the same item pattern as the original (512 items of n/512
// bytes, then the rest); any short count is a failed read.
bool readBytes(char* into, int n, FILE* file) {
    if (n < 512) return std::fread(into, static_cast<size_t>(n), 1, file) == 1;
    size_t item = static_cast<size_t>(n / 512);
    if (std::fread(into, item, 512, file) != 512) return false;
    int rest = n % 512;
    if (rest == 0) return true;
    return std::fread(into + 512 * item, static_cast<size_t>(rest), 1, file) == 1;
}

FileTools::Written describe(FILE* file) {
    FileTools::Written written;
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return written;
    written.known = true;
    written.device = static_cast<unsigned long long>(info.st_dev);
    written.inode = static_cast<unsigned long long>(info.st_ino);
    written.size = static_cast<long long>(info.st_size);
    written.modified[0] = static_cast<long long>(info.st_mtim.tv_sec);
    written.modified[1] = static_cast<long long>(info.st_mtim.tv_nsec);
    written.changed[0] = static_cast<long long>(info.st_ctim.tv_sec);
    written.changed[1] = static_cast<long long>(info.st_ctim.tv_nsec);
    return written;
}

}  // namespace

void FileTools::setLoadingProgressHook(ProgressHook hook) { progressHook = hook; }

void FileTools::setReadHook(ReadHook hook) { readHook = hook; }

namespace {

using Fault = DataStore::Fault;

// Why this thread's last named read found nothing (see lastReadFault).
thread_local int readError = 0;

// A read the packed store could not serve, while it serves the reads.
thread_local Fault storeFault = Fault::None;

// The run's store, judged at its first request.
DataStore store;
int blobOpenError = 0;  // errno of the blob's open; 0 when it opened
// The names whose last read the store served.
std::set<std::string, std::less<>> given;
bool faultSaid[static_cast<int>(Fault::Kinds)] = {};

// The exact path is tried first: resolve() would stat it too before giving
// it back, so a file present as named costs one call instead of two.
bool statOf(const char* path, struct stat* info) {
    return stat(path, info) == 0 || stat(CaseInsensitivePath::resolve(path).c_str(), info) == 0;
}

bool onDisk(const char* name) {
    struct stat info;
    return statOf(name, &info);
}

// Said once a run for each kind: the store's file at fault and why.
void sayStoreFault(Fault fault, const char* name) {
    storeFault = fault;
    bool& said = faultSaid[static_cast<int>(fault)];
    if (said || fault == Fault::None) return;
    said = true;
    std::fprintf(stderr, "%s\n", store.line(fault, name).c_str());
}

// An index that is there but gives no store: the reads go to the disk, and
// the user is told why the store is passed over. status is its read's.
void sayIndexUnreadable(int status, int error) {
    std::string why;
    struct stat info;
    if (status == 0 && error != 0 && error != ENOENT && error != ENOTDIR && error != ENAMETOOLONG)
        why = RegularFile::reason(error);
    else if (status == 3 && stat(IndexFile, &info) == 0)
        why = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : info.st_size == 0 ? "empty" : "cannot be read whole";
    if (!why.empty())
        std::fprintf(stderr, "Packed store unreadable (%s), reading the files on the disk instead: %s\n", why.c_str(),
                     IndexFile);
}

// A name the loaded index did not give from the last hit on.
void storeMiss(const char* name) {
    const Fault verdict = store.verdict();
    if (verdict == Fault::IndexDamaged)
        sayStoreFault(verdict, name);  // what it would list is unknown
    else if (store.holds(name))
        sayStoreFault(Fault::OutOfOrder, name);
    else if (onDisk(name))
        // A damaged blob is why a loader, its copy refused, asks for a source
        // that was never packed.
        sayStoreFault(verdict == Fault::None ? Fault::NotHeld : verdict, name);
    else
        readError = ENOENT;  // nowhere: missing
}

// An entry the blob does not hold whole.
void entryOutsideBlob() {
    if (!store.blobJudged()) {
        // Read from the disk: its length is what the file has now.
        struct stat info;
        store.blobFoundShort(statOf(BlobFile, &info) ? static_cast<long long>(info.st_size) : 0);
        sayStoreFault(Fault::BlobShort, nullptr);
        return;
    }
    sayStoreFault(store.verdict(), nullptr);
}

// Judges the store whole once its two files are in memory, and names what
// is wrong with it at once: a fault may lie in entries this run never asks for.
void judgeStore(Binary const& index, Binary const* blob) {
    struct stat info;
    const bool blobStat = statOf(BlobFile, &info);
    if (blob != nullptr && blob->getBuffer() != nullptr) {
        store.judge(index.getBuffer(), index.getSize(), blob->getBuffer(), blob->getSize());
    } else if (blobOpenError == 0 && blobStat && S_ISREG(info.st_mode) && info.st_size == 0) {
        store.judge(index.getBuffer(), index.getSize(), "", 0);
    } else {
        store.judge(index.getBuffer(), index.getSize(), nullptr, 0);
        // A folder opens, but gives no bytes.
        if (blobOpenError == 0 && blobStat && S_ISDIR(info.st_mode)) blobOpenError = EISDIR;
        if (blobOpenError != 0) store.blobUnreadable(blobOpenError);
    }
    sayStoreFault(store.verdict(), nullptr);
}

// The outcome of a named read, heard by the read-list hook when it read.
int heard(const char* name, int status, FileTools::ReadHook hook) {
    if (status == 1 && hook != nullptr && !isStoreFile(name)) hook(name);
    return status;
}

}  // namespace

void FileTools::resetStore() {
    // Clear the globals first: deleting the blob must really free it.
    Binary* index = binaryProperties;
    Binary* blob = binary;
    binaryProperties = nullptr;
    binary = nullptr;
    binaryPropertiesExist = 0;
    fileIndex = 0;
    delete index;
    delete blob;
    store = DataStore();
    blobOpenError = 0;
    given.clear();
    for (bool& said : faultSaid) said = false;
}

int FileTools::readStringFile(const char* name, int* size, int* memoryId) {
    return readStringFile(name, size, 0, memoryId);
}

int FileTools::readStringFile(const char* name, int* size, int /*offset*/, int* memoryId) {
    return read(name, size, memoryId, nullptr);
}

int FileTools::readFileBytes(const char* name, FileBytes* into) {
    if (binaryProperties == nullptr) {
        // Looked for as the first read of a run looks for it (the index's
        // own name asks for no entry).
        int size = 0, offset = 0, whole = 1;
        readBinChunk(IndexFile, &size, &offset, &whole);
    }
    storeFault = Fault::None;
    if (binaryPropertiesExist == 1) return -1;
    if (into != nullptr) into->release();
    if (name == nullptr) return 2;
    if (into == nullptr) return 3;
    if (progressHook != nullptr) progressHook();
    // The name as given first: resolve() would look for it before giving it back.
    readError = 0;
    int status = into->read(name);
    if (status == 0) {
        status = into->read(CaseInsensitivePath::resolve(name).c_str());
        if (status == 0) readError = errno;
    }
    return heard(name, status, readHook);
}

int FileTools::readWrittenFile(const char* name, int* size, int* memoryId, Written const& written) {
    return read(name, size, memoryId, &written);
}

int FileTools::read(const char* name, int* size, int* memoryId, Written const* written) {
    const int status = readWhole(name, size, memoryId, written);
    // A file this run wrote is no file of the data set: not listed.
    return name != nullptr && written == nullptr ? heard(name, status, readHook) : status;
}

int FileTools::readWhole(const char* name, int* size, int* memoryId, Written const* written) {
    buffer = nullptr;
    int offset = 0;
    readError = 0;
    storeFault = Fault::None;
    if (name == nullptr) return 2;
    if (!given.empty()) given.erase(std::string(name));
    if (progressHook != nullptr) progressHook();
    if (written != nullptr && written->held) {
        // Never on the disk, and no store holds what this run wrote.
        *size = static_cast<int>(written->size);
        return 1;
    }

    int whole = 1;
    int entrySize = 0;
    const int served = readBinChunk(name, &entrySize, &offset, &whole);
    // The store's own reads (of its files, on the first request) leave
    // nothing of theirs behind.
    readError = 0;
    storeFault = Fault::None;
    if (served == 1) given.insert(name);
    switch (served) {
    case 1:
        *size = entrySize;
        return 1;
    case 2:
        storeMiss(name);
        return 0;
    case 3:
        entryOutsideBlob();
        return 3;
    default:
        break;
    }

    std::string path = CaseInsensitivePath::resolve(whole == 1 ? name : BlobFile);
    // A folder, a FIFO or a device is refused as a file that cannot be
    // opened, with its reason, rather than read as an empty file or waited on.
    FILE* file = RegularFile::openStream(path.c_str());
    if (file == nullptr) {
        if (whole == 1) {
            readError = errno;
        } else {
            if (store.verdict() != Fault::BlobUnreadable) store.blobUnreadable(errno);
            sayStoreFault(Fault::BlobUnreadable, name);
        }
        return 0;
    }
    int status = 3;
    long n = 0;
    if (whole == 1) {
        if (std::fseek(file, 0, SEEK_END) == 0) n = std::ftell(file);
        if (std::fseek(file, 0, SEEK_SET) != 0) n = 0;
        // Beyond int range (or a folder, whose position is an error) cannot be held.
        if (n < 0 || n >= INT_MAX) n = 0;
        // Unchanged since this process wrote it: the caller holds the bytes.
        if (n > 0 && written != nullptr && written->known && n == written->size && describe(file) == *written) {
            *size = static_cast<int>(n);
            std::fclose(file);
            return 1;
        }
    } else {
        // An index entry is trusted no further than the blob file really
        // reaches: a damaged index must not ask for memory the read can
        // never fill.
        long length = -1;
        if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
        n = entrySize;
        if (offset < 0 || entrySize < 0 || length < 0 || static_cast<long long>(offset) + entrySize > length ||
            std::fseek(file, offset, SEEK_SET) != 0)
            n = 0;
        if (n == 0 && entrySize != 0) entryOutsideBlob();
    }
    *size = static_cast<int>(n);
    if (n > 0) {
        buffer = static_cast<char*>(M::mallocx(static_cast<unsigned int>(n) + 1, memoryId));
        if (buffer != nullptr && readBytes(buffer, static_cast<int>(n), file)) {
            buffer[n] = 0;
            status = 1;
            if (whole != 1) given.insert(name);
        } else {
            // A short read hands out nothing.
            if (buffer != nullptr && whole != 1) entryOutsideBlob();
            M::freex(buffer, *memoryId);
            buffer = nullptr;
        }
    }
    std::fclose(file);
    return status;
}

namespace {

bool olderThan(const char* cache, struct stat const& sourceInfo) {
    struct stat cacheInfo;
    if (!statOf(cache, &cacheInfo)) return false;
    const timespec& c = cacheInfo.st_mtim;
    const timespec& s = sourceInfo.st_mtim;
    return c.tv_sec < s.tv_sec || (c.tv_sec == s.tv_sec && c.tv_nsec < s.tv_nsec);
}

bool removeCache(const char* cache) {
    const std::string cachePath = CaseInsensitivePath::resolve(cache);
    // unlink, not remove: a folder at a cache's name is the user's, even an
    // empty one. It is left, and the write that cannot replace it names it.
    if (unlink(cachePath.c_str()) == 0) return true;
    const int error = errno;
    struct stat info;
    if (lstat(cachePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
    const char* const why = std::strerror(error);
    std::fprintf(stderr, "Out-of-date cache %s could not be removed: %s\n", PrintableName::of(cachePath).c_str(), why);
    return false;
}

}  // namespace

bool FileTools::isOutOfDate(const char* cache, const char* source) {
    // The store holds the data set as it was packed: the disk's times say
    // nothing of what it serves.
    if (binaryPropertiesExist == 1 || cache == nullptr || source == nullptr) return false;
    struct stat sourceInfo;
    return statOf(source, &sourceInfo) && olderThan(cache, sourceInfo);
}

bool FileTools::removeOutOfDateCache(const char* cache, const char* source) {
    if (binaryPropertiesExist == 1 || !isOutOfDate(cache, source)) return false;
    return removeCache(cache);
}

int FileTools::removeOutOfDateCaches(std::initializer_list<const char*> caches, const char* source) {
    struct stat sourceInfo;
    if (binaryPropertiesExist == 1 || source == nullptr || !statOf(source, &sourceInfo)) return 0;
    int removed = 0;
    for (const char* cache : caches)
        if (cache != nullptr && olderThan(cache, sourceInfo) && removeCache(cache)) ++removed;
    return removed;
}

int FileTools::writeFile(const char* name, const char* data, int size) {
    return writeFile(name, data, size, "w+b");
}

int FileTools::writeToFileEnd(const char* name, const char* data, int size) {
    return writeFile(name, data, size, "a+b");
}

namespace {

thread_local int lastError = 0;

// Writes a whole file beside its final name and renames it over that name
// once every byte is there, so that a failed write leaves what was there
// and a reader never meets half a file. fill writes the bytes and says
// whether all went out; written (when given) describes the file in place.
// 1 written, 0 not opened (or not put in place), 4 a byte failed or none.
// A symbolic link at path is replaced like any file: what it points at may
// be a source the programs read, and is never written through.
int writeBeside(const std::string& path, std::function<bool(FILE*)> const& fill, bool any,
                FileTools::Written* written) {
    const std::string part = FileTools::besideName(path);
    FileTools::removeLeftParts(path);
    int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST && unlink(part.c_str()) == 0)  // left by a run that was killed
        fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        lastError = errno;
        return 0;
    }
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        lastError = errno;
        close(fd);
        unlink(part.c_str());
        return 0;
    }
    // The pieces come in large blocks: each goes out in one write(2), not
    // split at the stream's own buffer size into two.
    std::setvbuf(file, nullptr, _IONBF, 0);
    errno = 0;
    const bool whole = fill(file) && std::fflush(file) == 0;
    if (!whole) {
        lastError = errno != 0 ? errno : EIO;
        std::fclose(file);
        unlink(part.c_str());
        return 4;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        lastError = errno;
        std::fclose(file);
        unlink(part.c_str());
        return 0;
    }
    // Taken after the rename, which may change the file's times.
    if (written != nullptr) *written = describe(file);
    std::fclose(file);
    return any ? 1 : 4;
}

}  // namespace

bool FileTools::writeWhole(const std::string& path, const char* data, std::size_t size) {
    return writeBeside(path, [&](FILE* file) {
        return size == 0 || std::fwrite(data, size, 1, file) == 1;
    }, true, nullptr) == 1;
}

int FileTools::lastWriteError() { return lastError; }

int FileTools::lastReadError() { return readError; }

std::string FileTools::lastReadFault() {
    if (storeFault != Fault::None) return DataStore::reason(storeFault);
    // No file by that name (nor a path that could name one): missing.
    if (readError == 0 || readError == ENOENT || readError == ENOTDIR || readError == ENAMETOOLONG) return {};
    return RegularFile::reason(readError);
}

bool FileTools::refuseBytes(std::string_view name) {
    if (binaryPropertiesExist != 1 || given.find(name) == given.end()) return false;
    if (store.verdict() == Fault::None) {
        store.bytesRefused(PrintableName::of(name));
        faultSaid[static_cast<int>(Fault::BlobDamaged)] = true;
    }
    return true;
}

std::string FileTools::refusedName(std::string_view name) {
    const std::string shown = PrintableName::of(name);
    return refuseBytes(name) ? shown + " in the packed store " + BlobFile : shown;
}

std::string FileTools::besideName(const std::string& path) { return besideName(path, static_cast<long>(getpid())); }

std::string FileTools::besideName(const std::string& path, long pid) { return path + ".part" + std::to_string(pid); }

long FileTools::deadWriter(const char* name, std::string const& stem) {
    if (std::strncmp(name, stem.c_str(), stem.size()) != 0) return 0;
    // A process id in decimal, no leading zero.
    const char* const digits = name + stem.size();
    const std::size_t n = std::strlen(digits);
    if (n == 0 || n > 9 || digits[0] == '0' || std::strspn(digits, "0123456789") != n) return 0;
    const long pid = std::strtol(digits, nullptr, 10);
    const int errnoBefore = errno;
    const bool alive = kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
    errno = errnoBefore;
    return alive ? 0 : pid;
}

int FileTools::removeLeftParts(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string stem = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".part";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    const int errnoBefore = errno;
    int removed = 0;
    while (const dirent* entry = readdir(dir))
        if (deadWriter(entry->d_name, stem) != 0 && unlinkat(dirfd(dir), entry->d_name, 0) == 0) ++removed;
    closedir(dir);
    errno = errnoBefore;
    return removed;
}

int FileTools::writeFile(const char* name, const char* data, int size, const char* mode) {
    if (name == nullptr) return 2;
    std::string path = CaseInsensitivePath::resolve(name);
    const bool any = data != nullptr && size > 0;
    if (mode != nullptr && mode[0] == 'w')
        return writeBeside(path, [&](FILE* file) {
            return !any || std::fwrite(data, static_cast<size_t>(size), 1, file) == 1;
        }, any, nullptr);
    FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) {
        lastError = errno;
        return 0;
    }
    int status = 4;
    if (any && std::fwrite(data, static_cast<size_t>(size), 1, file) == 1) status = 1;
    std::fclose(file);
    return status;
}

int FileTools::writeFile(const char* name, std::function<void(Output const&)> const& produce, Written* written) {
    if (name == nullptr) return 2;
    // What a file not put on the disk holds, for the caller to keep.
    auto hold = [written](std::size_t total) {
        if (written == nullptr) return;
        *written = Written();
        written->known = written->held = total > 0 && total < INT_MAX;
        written->size = static_cast<long long>(total);
    };
    if (storeServesReads()) {
        std::size_t total = 0;
        produce([&](const char*, std::size_t n) { total += n; });
        hold(total);
        return total > 0 ? 1 : 4;
    }
    std::string path = CaseInsensitivePath::resolve(name);
    std::size_t total = 0;
    bool produced = false;
    const int status = writeBeside(path, [&](FILE* file) {
        bool whole = true;
        produce([&](const char* bytes, std::size_t n) {
            if (whole && n > 0) whole = std::fwrite(bytes, n, 1, file) == 1;
            total += n;
        });
        produced = true;
        return whole;
    }, true, written);
    if (status == 1 && total == 0) return 4;
    if (status != 1 && written != nullptr) {
        // Not on the disk: the bytes stay the caller's, as under the store.
        if (!produced) produce([&](const char*, std::size_t n) { total += n; });
        hold(total);
    }
    return status;
}

int FileTools::readStringFileAmiga(const char* name, int* size) {
    buffer = nullptr;
    if (name == nullptr) return 2;
    std::string path = CaseInsensitivePath::resolve(name);
    struct stat info;
    // Only a plain file is read, and all of it or nothing.
    FILE* file = RegularFile::openStream(path.c_str(), &info);
    if (file == nullptr) return 0;
    int status = 0;
    if (info.st_size < INT_MAX) {
        int n = static_cast<int>(info.st_size);
        int memoryId = -1;
        char* bytes = static_cast<char*>(M::mallocx(static_cast<unsigned int>(n), &memoryId));
        if (bytes != nullptr && (n == 0 || std::fread(bytes, static_cast<size_t>(n), 1, file) == 1)) {
            buffer = bytes;
            *size = n;
            status = 1;
        } else {
            M::freex(bytes, memoryId);
        }
    }
    std::fclose(file);
    return status;
}

int FileTools::readBinChunk(const char* name, int* size, int* offset, int* whole) {
    if (binaryProperties == nullptr) {
        // A pack that died swapping the pair leaves no store to read until
        // its old pair is put back or removed.
        for (std::string const& line : StoreSwap::putRightUnlessPacking()) std::fprintf(stderr, "%s\n", line.c_str());
        // Stored before the read: the nested reads of the store's own files
        // see the store present but unusable and go to the disk.
        binaryProperties = new Binary();
        binaryPropertiesExist = binaryProperties->readFile(IndexFile);
        if (binaryPropertiesExist != 1) sayIndexUnreadable(binaryPropertiesExist, readError);
        if (binaryPropertiesExist == 1) {
            binaryProperties->resetInternIndexForString();
            binaryProperties->resetInternIndexForInt();
            // The blob was loaded by the index's read.
            judgeStore(*binaryProperties, binary);
        }
    }
    const bool storeFile = isStoreFile(name);
    const bool loadsBlob = binary == nullptr;
    char* blob = M::readBinaryData(BlobFile);
    if (loadsBlob) blobOpenError = readError;
    if (storeFile || binaryPropertiesExist != 1) return 0;

    const int found = store.find(name);
    if (found < 0) return 2;
    DataStore::Entry const& entry = store.entry(found);
    // An index entry is int-sized: it was read from an int record.
    *size = static_cast<int>(entry.size);
    *offset = static_cast<int>(entry.offset);
    *whole = 0;
    // Without a blob in memory the entry is read from the blob file.
    if (blob == nullptr && !store.blobJudged()) return 0;
    // From the store's first fault on the entries are not trusted, though
    // they may still point into the blob.
    if (!store.serves(found)) return 3;
    buffer = blob + entry.offset;
    return 1;
}

void FileTools::createBinChunk(const char* name, int* size, int length, int pack) {
    if (pack != 1 || name == nullptr || isStoreFile(name)) return;
    if (buffer == nullptr || length < 0) return;
    Binary index;
    index.readFile(IndexFile);
    int offset = 0;
    int found = 0;
    if (index.getData(String(name), &offset, &found) == 1) return;

    Binary blob;
    blob.readFile(BlobFile);
    const int before = blob.getSize();
    blob.addCharBuffer(buffer, length);
    if (blob.getSize() != before + length + 5) return;
    // The new record is the last one; its payload follows its 5-byte header.
    // (Looking it up by the count of files packed in this run would pick an
    // older record when the blob already held files.)
    offset = before + 5;
    *size = length;
    if (blob.writeToFile(BlobFile) != 1) return;
    index.addString(name);
    index.addInt(offset);
    index.addInt(length);
    if (index.writeToFile(IndexFile) != 1) return;
    ++fileIndex;
}
