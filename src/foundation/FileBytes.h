#pragma once
// A whole file's bytes, read with one call into a buffer of their own and
// not zeroed first (WholeFile's vector would be: a cache of several
// megabytes costs about a tenth of its load to clear). Mapping the file
// instead saved about as much again, but a file shortened while mapped
// faults the reader. The bytes stay valid while the object lives. Not
// copyable; main thread only. FileTools::readFileBytes is the read that puts
// the packed store first.

class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(FileBytes const&) = delete;
    FileBytes& operator=(FileBytes const&) = delete;

    // Reads path as it is named (no case matching). 1 read; 0 cannot be
    // opened; 3 empty, not a regular file, too large for an int size, no
    // memory or a short read. Any earlier bytes are released first.
    int read(const char* path);
    void release();

    const char* data() const { return bytes; }
    long long size() const { return length; }

private:
    char* bytes = nullptr;
    long long length = 0;
};
