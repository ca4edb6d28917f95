#include "StoreSwap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

#include "DataStore.h"
#include "FileTools.h"
#include "PackLock.h"

namespace {

const std::string IndexFile = DataStore::IndexFile;
const std::string BlobFile = DataStore::BlobFile;

std::string leafOf(std::string const& path) { return path.substr(path.rfind('/') + 1); }

// There, and not a folder (which no pack sets aside).
bool isThere(std::string const& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The ids of dead packs that left a pair, or half of one, aside.
std::set<long> deadPacks() {
    std::set<long> pids;
    DIR* dir = opendir(StoreSwap::Folder);
    if (dir == nullptr) return pids;
    const int errnoBefore = errno;
    const std::string stems[] = {leafOf(IndexFile) + ".old", leafOf(BlobFile) + ".old"};
    while (const dirent* entry = readdir(dir))
        for (std::string const& stem : stems)
            if (const long pid = FileTools::deadWriter(entry->d_name, stem);
                pid != 0 && isThere(std::string(StoreSwap::Folder) + "/" + entry->d_name))
                pids.insert(pid);
    closedir(dir);
    errno = errnoBefore;
    return pids;
}

std::string putRightAfter(long pid) {
    const std::string indexAside = StoreSwap::asideName(IndexFile.c_str(), pid);
    const std::string blobAside = StoreSwap::asideName(BlobFile.c_str(), pid);
    const bool hasIndexAside = isThere(indexAside);
    const bool hasBlobAside = isThere(blobAside);
    std::string named;
    std::string failed;
    // Each step in turn; the first that fails stops the rest, so none is
    // taken on a state it was not meant for.
    auto step = [&](auto const& act, std::string const& name, bool listed = true) {
        if (!failed.empty()) return;
        if (!act() && errno != ENOENT)
            failed = "Old packed store left by a stopped pack not put right (" + std::string(std::strerror(errno)) +
                     "): " + name;
        else if (listed)
            named += " " + name;
    };
    std::string what;
    if (isThere(IndexFile) && isThere(BlobFile)) {
        what = "Old packed store removed (a pack stopped once its new one was in):";
        if (hasIndexAside) step([&] { return std::remove(indexAside.c_str()) == 0; }, indexAside);
        if (hasBlobAside) step([&] { return std::remove(blobAside.c_str()) == 0; }, blobAside);
    } else {
        what = "Old packed store put back (a pack stopped before its new one was in";
        // Its new blob is in, its index not (still a part): with no old blob
        // set aside to put back over it, it goes by itself.
        if (!hasBlobAside && isThere(BlobFile) && isThere(FileTools::besideName(IndexFile, pid)) &&
            !isThere(FileTools::besideName(BlobFile, pid))) {
            what += "; its new " + BlobFile + " removed";
            step([&] { return std::remove(BlobFile.c_str()) == 0; }, BlobFile, false);
        }
        what += "):";
        if (hasBlobAside) step([&] { return std::rename(blobAside.c_str(), BlobFile.c_str()) == 0; }, blobAside);
        if (hasIndexAside) step([&] { return std::rename(indexAside.c_str(), IndexFile.c_str()) == 0; }, indexAside);
    }
    if (!failed.empty()) return failed;
    // Whole or not, its parts serve no store now.
    for (std::string const& path : {IndexFile, BlobFile}) std::remove(FileTools::besideName(path, pid).c_str());
    return what + named;
}

}  // namespace

std::string StoreSwap::asideName(const char* path, long pid) { return std::string(path) + ".old" + std::to_string(pid); }

std::vector<std::string> StoreSwap::putRight() {
    std::vector<std::string> lines;
    for (const long pid : deadPacks()) lines.push_back(putRightAfter(pid));
    return lines;
}

std::vector<std::string> StoreSwap::putRightUnlessPacking() {
    // Most runs find nothing, and take no lock.
    if (deadPacks().empty()) return {};
    const PackLock lock(Folder, false);
    if (lock.state() == PackLock::State::Busy) return {};
    return putRight();
}
