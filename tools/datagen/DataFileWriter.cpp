#include "DataFileWriter.h"

#include <cstdio>
#include <filesystem>

#include "FileTools.h"

bool DataFileWriter::write(std::string const& path, std::string const& bytes)
{
    const std::filesystem::path file(path);
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    const std::string part = FileTools::besideName(path);
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool whole = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, out) == 1;
    const bool closed = std::fclose(out) == 0;
    if (whole && closed && std::rename(part.c_str(), path.c_str()) == 0)
        return true;
    std::remove(part.c_str());
    return false;
}
