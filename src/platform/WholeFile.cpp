/*
 * Reads a whole regular file, found under any letter case, into bytes, sorting failures into
 * Status values by errno.
 */
#include "WholeFile.h"

#include "CaseInsensitivePath.h"
#include "RegularFile.h"

#include <cerrno>
#include <cstdio>

WholeFile::Status WholeFile::read(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::string resolved = CaseInsensitivePath::resolve(path);
    struct stat info;
    std::FILE* file = RegularFile::openStream(resolved.c_str(), &info);
    if (file == nullptr) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG: return Status::Missing;
        case EISDIR: return Status::Directory;
        case RegularFile::NotRegular: return Status::NotRegular;
        default: return Status::CannotOpen;
        }
    }
    // Sized from the stat taken at open; an empty file skips fread and reads as Read, while fewer
    // bytes than that size give ShortRead with bytes empty.
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != bytes.size()) {
        bytes.clear();
        return Status::ShortRead;
    }
    return Status::Read;
}
