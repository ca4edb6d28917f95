#pragma once
// A whole file's bytes, read once: a large file is mapped read-only from the
// page cache instead of copied into a buffer (the copy of a cache of several
// megabytes costs about as much as building from it); a smaller one is read
// into a buffer of its own (there the copy, which leaves the bytes in the
// processor's caches, costs less than mapping and unmapping the pages).
// The bytes stay valid while the object lives. A mapped file must not be
// shortened meanwhile (its pages past the new end would fault): the player
// never writes a file it holds. Not copyable; main thread only.
// FileTools::readMapped is the read that puts the packed store first.

class MappedFile {
public:
    // Files from this size on are mapped.
    static constexpr long long mappedFrom = 1 << 20;

    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile const&) = delete;
    MappedFile& operator=(MappedFile const&) = delete;

    // Reads path as it is named (no case matching). 1 read; 0 cannot be
    // opened; 3 empty, not a regular file, too large for an int size, no
    // memory or a short read. Any earlier bytes are released first.
    int map(const char* path);
    void release();

    const char* data() const { return bytes; }
    long long size() const { return length; }
    bool mapped() const { return isMapped; }

private:
    char* bytes = nullptr;
    long long length = 0;
    bool isMapped = false;
};
