#include "DataStorePacker.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "Binary.h"
#include "CaseInsensitivePath.h"
#include "FileBytes.h"
#include "FileTools.h"
#include "PackLock.h"
#include "RegularFile.h"
#include "StoreSwap.h"
#include "WorkingFiles.h"

namespace {

const char* const IndexFile = "data/bIndex.bin";
const char* const BlobFile = "data/data.bin";

std::string failure(const char* what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

// The working names are this process's own (its id in them), so no file of
// a user's is taken: the new pair is written as NAME.partPID (the file
// layer's name, whose leftovers it removes), the old pair waits as
// NAME.oldPID while the new one goes in (StoreSwap's name, which puts right
// what a pack that died there left).
std::string asideName(const char* path) { return StoreSwap::asideName(path, getpid()); }

// Whole on the disk (written and synced) or not there at all: a rename must
// never put a short file in place.
bool writeWhole(const std::string& path, Binary const& stream, std::string* error) {
    if (!WorkingFiles::add(path)) {
        *error = failure("cannot write", path, ENAMETOOLONG);
        return false;
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A file of this name was left by a process of the same id that was
    // killed; anything else there (a folder) is named.
    if (fd < 0 && errno == EEXIST && unlink(path.c_str()) == 0)
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = failure("cannot write", path, errno);
        WorkingFiles::drop(path);
        return false;
    }
    const char* at = stream.getBuffer();
    size_t left = static_cast<size_t>(stream.getSize());
    int writeErrno = 0;
    while (left > 0 && writeErrno == 0) {
        const ssize_t n = write(fd, at, left < (1u << 30) ? left : (1u << 30));
        if (n > 0) {
            at += n;
            left -= static_cast<size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            writeErrno = n == 0 ? EIO : errno;
        }
    }
    if (writeErrno == 0 && fsync(fd) != 0) writeErrno = errno;
    if (close(fd) != 0 && writeErrno == 0) writeErrno = errno;
    if (writeErrno == 0) return true;
    *error = failure("cannot write", path, writeErrno);
    unlink(path.c_str());
    WorkingFiles::drop(path);
    return false;
}

void removeWorking(const std::string& path) {
    unlink(path.c_str());
    WorkingFiles::drop(path);
}

// rename(2) where a missing source is no error; false when nothing moved.
bool moveIfThere(const std::string& from, const char* to, bool* moved) {
    *moved = std::rename(from.c_str(), to) == 0;
    return *moved || errno == ENOENT;
}

// What stands in the way of the renames: a folder in the store's place
// (which would be moved aside, not replaced), anything under this process's
// aside names.
bool placesAreFree(std::string* error) {
    struct stat info;
    for (const char* path : {IndexFile, BlobFile})
        if (lstat(path, &info) == 0 && S_ISDIR(info.st_mode)) {
            *error = failure("cannot put in place", path, EISDIR);
            return false;
        }
    for (const char* path : {IndexFile, BlobFile}) {
        const std::string aside = asideName(path);
        if (lstat(aside.c_str(), &info) == 0) {
            *error = failure("cannot set the old store aside as", aside, S_ISDIR(info.st_mode) ? EISDIR : EEXIST);
            return false;
        }
    }
    return true;
}

bool putInPlace(const std::string& newBlob, const std::string& newIndex, std::string* error) {
    const std::string indexAside = asideName(IndexFile);
    const std::string blobAside = asideName(BlobFile);
    // No stop between the first rename and the last (or their undoing).
    WorkingFiles::Hold hold;
    bool indexAsideDone = false;
    bool blobAsideDone = false;
    bool blobIn = false;
    const char* failedPath = nullptr;
    // Index aside first, new index in last: at no instant does an index
    // describe a blob it was not packed with. Both old files are kept until
    // the new pair is in, so a failure can put them back.
    if (!moveIfThere(IndexFile, indexAside.c_str(), &indexAsideDone)) {
        failedPath = IndexFile;
    } else if (!moveIfThere(BlobFile, blobAside.c_str(), &blobAsideDone)) {
        failedPath = BlobFile;
    } else if (!(blobIn = std::rename(newBlob.c_str(), BlobFile) == 0)) {
        failedPath = BlobFile;
    } else if (std::rename(newIndex.c_str(), IndexFile) != 0) {
        failedPath = IndexFile;
    }
    if (failedPath == nullptr) {
        WorkingFiles::drop(newBlob);
        WorkingFiles::drop(newIndex);
        unlink(blobAside.c_str());
        unlink(indexAside.c_str());
        return true;
    }
    const int failedErrno = errno;
    // Back as it was, in the reverse order.
    if (blobIn) unlink(BlobFile);
    if (blobAsideDone) std::rename(blobAside.c_str(), BlobFile);
    if (indexAsideDone) std::rename(indexAside.c_str(), IndexFile);
    removeWorking(newBlob);
    removeWorking(newIndex);
    *error = failure("cannot put in place", failedPath, failedErrno);
    return false;
}

// Reads name as the player would find it on the disk; "" when read, else
// why not (the system's words where it refused the file).
std::string readForPacking(const std::string& name, FileBytes* bytes) {
    std::string path = name;
    int status = bytes->read(path.c_str());
    int error = errno;
    if (status == 0) {
        path = CaseInsensitivePath::resolve(name);
        status = bytes->read(path.c_str());
        error = errno;
    }
    if (status == 1) return {};
    if (status == 0) return std::strerror(error);
    // Opened but refused: the reader does not say which of its reasons.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode)) return RegularFile::reason(RegularFile::NotRegular);
    if (info.st_size == 0) return "empty file";
    if (info.st_size >= INT_MAX) return "too large";
    return "cannot be read whole";
}

bool install(Binary const& index, Binary const& blob, std::string* error) {
    // A pack of nothing would leave no store: never asked for, so refused.
    if (index.getSize() == 0) {
        *error = "nothing to pack: the store is left as it was";
        return false;
    }
    // Said before the pair is written for nothing.
    if (!placesAreFree(error)) return false;
    const std::string newBlob = FileTools::besideName(BlobFile);
    const std::string newIndex = FileTools::besideName(IndexFile);
    if (!writeWhole(newBlob, blob, error)) return false;
    if (!writeWhole(newIndex, index, error)) {
        removeWorking(newBlob);
        return false;
    }
    return putInPlace(newBlob, newIndex, error);
}

}  // namespace

std::vector<std::string> packDataStore(const std::vector<std::string>& names, bool installIt,
                                       std::string* writeError, std::vector<std::string>* reasons,
                                       std::function<void(std::string const&)> const& say) {
    auto said = [&say](std::string const& line) {
        if (say) say(line);
    };
    // Held to the end: the pack that waited swaps only after this one.
    const PackLock lock(StoreSwap::Folder, true, [&] {
        said(std::string("another pack is running in ") + StoreSwap::Folder + ": waiting for it to end");
    });
    if (lock.state() == PackLock::State::Unsupported)
        said(std::string("cannot lock ") + StoreSwap::Folder + " against a second pack (" +
             std::strerror(lock.error()) + "): packing all the same");
    for (std::string const& line : StoreSwap::putRight()) said(line);
    FileTools::resetStore();
    // What a pack that was killed left is given back before the new pair
    // needs the space.
    for (const char* path : {BlobFile, IndexFile}) FileTools::removeLeftParts(path);
    std::vector<std::string> failed;
    std::set<std::string> packed;
    Binary index;
    Binary blob;
    for (const std::string& name : names) {
        // From the disk, never from the store being replaced.
        FileBytes bytes;
        std::string why;
        if (name == IndexFile || name == BlobFile)
            why = "the store's own file";
        else if (packed.count(name) != 0)
            why = "listed twice";
        else
            why = readForPacking(name, &bytes);
        const int before = blob.getSize();
        const int length = static_cast<int>(bytes.size());
        if (why.empty()) {
            blob.addCharBuffer(bytes.data(), length);
            if (blob.getSize() != static_cast<long long>(before) + length + 5) why = "the store would be too large";
        }
        if (!why.empty()) {
            failed.push_back(name);
            if (reasons != nullptr) reasons->push_back(why);
            continue;
        }
        packed.insert(name);
        index.addString(name.c_str());
        // The payload follows the record's 5-byte header.
        index.addInt(before + 5);
        index.addInt(length);
    }
    std::string error;
    if (installIt && failed.empty() && !install(index, blob, &error) && writeError != nullptr) *writeError = error;
    FileTools::resetStore();
    return failed;
}
