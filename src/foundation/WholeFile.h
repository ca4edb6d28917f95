#pragma once
// A whole file's bytes, read with one call into a buffer of their own: a
// cache of several megabytes costs about as much to copy through stdio's
// buffer as to build from. (Mapping it instead saved about a tenth of a
// large cached load, but a file shortened while mapped faults the reader.)
// The bytes stay valid while the object lives. Not copyable; main thread
// only. FileTools::readWhole is the read that puts the packed store first.

class WholeFile {
public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(WholeFile const&) = delete;
    WholeFile& operator=(WholeFile const&) = delete;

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
