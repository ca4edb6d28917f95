#pragma once
// Size and FileInfo of a path from stat/opendir. A path that does not exist
// as written is looked up ignoring letter case. Owns the FileInfo of the
// last getFileInfo; the pointer stays valid until the next call or the
// handler's destruction. Main thread only.

class FileInfo;
class String;

class FileHandler {
public:
    FileHandler() = default;
    ~FileHandler();
    FileHandler(const FileHandler&) = delete;
    FileHandler& operator=(const FileHandler&) = delete;

    // Size in bytes; -1 when the path cannot be examined.
    int getFileSize(const char* path);
    int getFileSize(String const& path);
    // A new record (the previous one is deleted); never null.
    FileInfo* getFileInfo(const char* path);
    FileInfo* getFileInfo(String const& path);

    FileInfo* fileInfo = nullptr;
};
