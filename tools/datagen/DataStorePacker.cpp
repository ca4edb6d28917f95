#include "DataStorePacker.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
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
                                       std::string* writeError) {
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
        int status = 0;
        if (name != IndexFile && name != BlobFile && packed.count(name) == 0) {
            status = bytes.read(name.c_str());
            if (status == 0) status = bytes.read(CaseInsensitivePath::resolve(name.c_str()).c_str());
        }
        const int before = blob.getSize();
        const int length = static_cast<int>(bytes.size());
        if (status == 1) blob.addCharBuffer(bytes.data(), length);
        if (status != 1 || blob.getSize() != static_cast<long long>(before) + length + 5) {
            failed.push_back(name);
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
