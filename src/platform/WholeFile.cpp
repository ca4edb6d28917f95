#include "WholeFile.h"

#include "CaseInsensitivePath.h"

#include <cstdio>
#include <sys/stat.h>

WholeFile::Status WholeFile::read(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::string resolved = CaseInsensitivePath::resolve(path);
    struct stat info;
    if (stat(resolved.c_str(), &info) != 0) return Status::Missing;
    if (S_ISDIR(info.st_mode)) return Status::Directory;
    std::FILE* file = std::fopen(resolved.c_str(), "rb");
    if (file == nullptr) return Status::CannotOpen;
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != bytes.size()) {
        bytes.clear();
        return Status::ShortRead;
    }
    return Status::Read;
}
