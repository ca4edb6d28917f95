#include "DataStorePacker.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "Binary.h"
#include "CaseInsensitivePath.h"
#include "FileBytes.h"
#include "FileTools.h"

namespace {

const char* const IndexFile = "data/bIndex.bin";
const char* const BlobFile = "data/data.bin";
const char* const NewIndexFile = "data/bIndex.bin.new";
const char* const NewBlobFile = "data/data.bin.new";
const char* const OldIndexFile = "data/bIndex.bin.old";
const char* const OldBlobFile = "data/data.bin.old";

std::string failure(const char* what, const char* path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

// Whole on the disk (flushed and synced) or not there at all: a rename must
// never put a short file in place.
bool writeWhole(const char* path, Binary const& stream, std::string* error) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        *error = failure("cannot write", path, errno);
        return false;
    }
    const auto n = static_cast<size_t>(stream.getSize());
    bool whole = n == 0 || std::fwrite(stream.getBuffer(), n, 1, file) == 1;
    whole = whole && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (whole && closed) return true;
    *error = failure("cannot write", path, whole ? errno : writeErrno);
    std::remove(path);
    return false;
}

// rename(2) where a missing source is no error; false when nothing moved.
bool moveIfThere(const char* from, const char* to, bool* moved) {
    *moved = std::rename(from, to) == 0;
    return *moved || errno == ENOENT;
}

bool putInPlace(std::string* error) {
    bool indexAside = false;
    bool blobAside = false;
    bool blobIn = false;
    const char* failedPath = nullptr;
    int failedErrno = 0;
    // Index aside first, new index in last: at no instant does an index
    // describe a blob it was not packed with.
    if (!moveIfThere(IndexFile, OldIndexFile, &indexAside)) {
        failedPath = IndexFile;
    } else if (!moveIfThere(BlobFile, OldBlobFile, &blobAside)) {
        failedPath = BlobFile;
    } else if (!(blobIn = std::rename(NewBlobFile, BlobFile) == 0)) {
        failedPath = BlobFile;
    } else if (std::rename(NewIndexFile, IndexFile) != 0) {
        failedPath = IndexFile;
    }
    if (failedPath == nullptr) {
        std::remove(OldBlobFile);
        std::remove(OldIndexFile);
        return true;
    }
    failedErrno = errno;
    // Back as it was, in the reverse order.
    if (blobIn) std::remove(BlobFile);
    if (blobAside) std::rename(OldBlobFile, BlobFile);
    if (indexAside) std::rename(OldIndexFile, IndexFile);
    std::remove(NewBlobFile);
    std::remove(NewIndexFile);
    *error = failure("cannot put in place", failedPath, failedErrno);
    return false;
}

// Nothing to pack: no store, so that every read goes to the disk.
bool removeStore(std::string* error) {
    for (const char* path : {IndexFile, BlobFile})
        if (std::remove(path) != 0 && errno != ENOENT) {
            *error = failure("cannot remove", path, errno);
            return false;
        }
    return true;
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
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (info.st_size == 0) return "empty file";
    if (info.st_size >= INT_MAX) return "too large";
    return "cannot be read whole";
}

bool install(Binary const& index, Binary const& blob, std::string* error) {
    if (index.getSize() == 0) return removeStore(error);
    if (!writeWhole(NewBlobFile, blob, error)) return false;
    if (!writeWhole(NewIndexFile, index, error)) {
        std::remove(NewBlobFile);
        return false;
    }
    return putInPlace(error);
}

}  // namespace

std::vector<std::string> packDataStore(const std::vector<std::string>& names, bool installIt,
                                       std::string* writeError, std::vector<std::string>* reasons) {
    FileTools::resetStore();
    // A pair there already was left by a pack that was killed: its space is
    // given back before the new pair needs it. (Files only: anything else in
    // their place is named when the new pair cannot be written.)
    for (const char* path : {NewBlobFile, NewIndexFile}) unlink(path);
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
