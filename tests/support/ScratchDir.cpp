/*
 * Creates a uniquely named folder under the system temp directory, makes it the process's current
 * directory and, on destruction, switches back and deletes the whole tree. The file helpers join
 * each relative path to the stored absolute root, so they still reach the scratch folder if a test
 * later changes directory.
 */
#include "ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    previous = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "player-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place in the string's buffer, so pattern then holds
    // the real folder name; the throw comes before the current directory is touched.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    fs::current_path(root);
}

ScratchDir::~ScratchDir() {
    // The error_code overloads keep the destructor from throwing, and the directory is left first
    // so the process does not sit in a folder being removed.
    std::error_code ec;
    fs::current_path(previous, ec);
    fs::remove_all(root, ec);
}

void ScratchDir::write(const std::string& relativePath, const std::string& bytes) const {
    fs::path p = fs::path(root) / relativePath;
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDir::read(const std::string& relativePath) const {
    std::ifstream in(fs::path(root) / relativePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchDir::exists(const std::string& relativePath) const {
    return fs::exists(fs::path(root) / relativePath);
}

void ScratchDir::makeDir(const std::string& relativePath) const {
    fs::create_directories(fs::path(root) / relativePath);
}
