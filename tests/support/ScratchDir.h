#pragma once
// RAII scratch directory for tests that read and write files.
// The constructor makes a fresh directory under the system temp folder and
// makes it the current directory, so relative paths such as "data/x" land
// inside it; the destructor restores the old current directory and removes
// the scratch tree. ctest runs every test in its own process, so changing
// the current directory does not leak into other tests.
#include <string>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return root; }

    // Writes bytes to a path relative to the scratch root, creating parent
    // folders as needed.
    void write(const std::string& relativePath, const std::string& bytes) const;
    // Whole contents of a file relative to the root; empty when missing.
    std::string read(const std::string& relativePath) const;
    bool exists(const std::string& relativePath) const;
    void makeDir(const std::string& relativePath) const;

private:
    std::string root;
    std::string previous;
};
