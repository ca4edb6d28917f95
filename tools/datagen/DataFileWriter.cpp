/*
 * Writes one generated file through FileTools::writeWhole after making any missing parent folders,
 * and keeps a readable reason for the latest failure in a per-thread string.
 */
#include "DataFileWriter.h"

#include <cstring>
#include <filesystem>

#include "FileTools.h"
#include "PrintableName.h"

namespace {

// thread_local, so each thread's lastFailure reports its own failure; a successful write leaves
// the earlier text as it was.
thread_local std::string failure;

}  // namespace

bool DataFileWriter::write(std::string const& path, std::string const& bytes)
{
    const std::filesystem::path file(path);
    std::error_code error;
    // The folders are made only when the parent is not already a directory, and
    // create_directories' error alone decides whether that step failed.
    if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), error)) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            failure = "cannot make the folder " + PrintableName::of(file.parent_path().string()) + " (" +
                      error.message() + ")";
            return false;
        }
    }
    if (FileTools::writeWhole(path, bytes.data(), bytes.size()))
        return true;
    failure = "cannot write " + PrintableName::of(path) + " (" + std::strerror(FileTools::lastWriteError()) + ")";
    return false;
}

std::string DataFileWriter::lastFailure()
{
    return failure;
}
