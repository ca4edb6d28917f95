#pragma once
// Tagged record stream: a growable byte buffer of records, and the file format
// of every binary file the system writes for itself.
//
// Every length, int and float is little-endian on every host. Tags: 0 float,
// 1 int, 2 string, 3 char buffer.
//   full record:  tag, 4-byte length n, n payload bytes
//   short record: tag, 1-byte length n, n payload bytes (no char buffer)
//   no-chunk:     int/float as 4 bytes; string as length byte, text, NUL
// A string payload is the text and its NUL (n = text length + 1), so short
// and no-chunk strings hold at most 254 characters; longer ones are refused.
//
// The data is owned (M::mallocx), except after a readFile served by the packed
// data store, where it points into the store's blob (M::freex ignores it).
// Appends move the data to a new buffer: restart a walk after appending.
//
// Readers never leave the data: a walk stops (returns 0) at a record that does
// not fit inside the data, value reads outside it give 0 / 0.0 / null, and any
// such refusal sets the sticky flag hasReadError() until the next load.
// Returned char* point into the data and live until it changes.
// Not shared between threads.

#include "FileTools.h"
#include "String.h"

class Binary {
public:
    static constexpr char TagFloat = 0;
    static constexpr char TagInt = 1;
    static constexpr char TagString = 2;
    static constexpr char TagCharBuffer = 3;

    Binary();
    ~Binary();
    Binary(const Binary&) = delete;
    Binary& operator=(const Binary&) = delete;

    // Cursors back to the start; data and size kept.
    void reset();
    // Read status of FileTools::readStringFile; the old data is released.
    int readFile(const String& name);
    int readFile(const char* name);
    // readFile for a file this process has just written (see
    // FileTools::readWrittenFile): found as written it is not read, the
    // status is 1 and the Binary stays empty; the caller holds its bytes.
    int readWrittenFile(const char* name, FileTools::Written const& written);
    // Replaces the data by a copy of n bytes (null or n < 0: empty stream).
    void setBinary(const char* bytes, int n);
    // Write status of FileTools::writeFile; 0 when there is no data.
    int writeToFile(const String& name);
    int writeToFile(const char* name);
    // New stream: other's bytes then this one's; null when either is empty.
    Binary* addBinary(Binary* other);

    void addFloat(float value);
    void addInt(int value);
    void addString(const String& text);                  // empty String: nothing
    void addString(const char* text);                    // null: nothing
    void addCharBuffer(const char* bytes, int n);        // null or n < 0: nothing
    void addBFloat(float value);
    void addBInt(int value);
    void addBString(const String& text);                 // > 254 chars: nothing
    void addBString(const char* text);
    void addNoChunk(int value);
    void addNoChunk(float value);
    void addNoChunk(const String& text);                 // > 254 chars: nothing
    void addNoChunk(const char* text);

    // A full (tag, 4-byte length) or short (tag, 1-byte length) record
    // header written into the caller's buffer at offset getSize(), for a
    // caller that lays out its own records; the stream does not change.
    // The buffer must hold getSize() + 5 (or + 2) bytes; null: nothing.
    void setChunk(char* buffer, int tag, int length);
    void setChunkB(char* buffer, char tag, unsigned char length);

    // Little-endian decode of 4 bytes.
    int bigEndianFixInt(const char* p);
    float bigEndianFixFloat(const char* p);

    // Typed walks over full records: 1 while the cursor rests on a record of
    // the tag, 0 at the end.
    int resetInternIndexForFloat();
    int internIndexForwardForFloat();
    float getFloat();
    int resetInternIndexForInt();
    int internIndexForwardForInt();
    int getInt();
    int resetInternIndexForString();
    int internIndexForwardForString();
    char* getString();
    void tempInternIndex();
    void restoreTempInternIndex();

    // Untyped walk over full records (value without a tag check).
    int resetInternIndex();
    int internIndexForward();
    int getChunkInt();
    float getChunkFloat();
    char* getChunkString();

    // Short-record walk.
    int resetInternIndexB();
    int internIndexForwardB();
    int getChunkBInt();
    float getChunkBFloat();
    char* getChunkBString();

    // No-chunk values, read back in the order written.
    void resetInternIndexNoChunk();
    int getNoChunkInt();
    float getNoChunkFloat();
    char* getNoChunkString();

    // n-th full record of a tag, counted from 0; absent: 0, 0.0 or null.
    float getFloat(int n);
    int getInt(int n);
    char* getString(int n);
    char* getCharBuffer(int n, int* length);
    char* getChunk(char tag, int* length, int n);

    // Index triples (name, offset, size): 1 found, 0 not. getDataSpecial
    // walks forward from the last hit and restores the cursors on a miss;
    // getData starts from the first entry.
    int getDataSpecial(const String& name, int* offset, int* size);
    int getData(const String& name, int* offset, int* size);

    char* getBuffer() const { return data; }
    int getSize() const { return size; }
    bool hasReadError() const { return readError; }

private:
    int read(const char* name, FileTools::Written const* written);
    // A full record lying wholly inside the data starts at off; its payload
    // length goes to *length.
    bool fullRecordAt(int off, int* length) const;
    int fullLength(int off) const;       // -1 when no full record fits at off
    int shortLength(int off) const;      // -1 when no short record fits at off
    int nextFullRecord(int off) const;   // -1 at a record that does not fit
    int seekTyped(char tag, int* cursor);
    int resetTyped(char tag, int* cursor);
    int forwardTyped(char tag, int* cursor);
    int payloadInt(int off, int headerBytes, int length);
    float payloadFloat(int off, int headerBytes, int length);
    char* payloadString(int off, int headerBytes, int length);
    bool noChunkFits(int n);
    int walkNth(char tag, int n, int* length);   // offset of the record or -1
    int lookup(const String& name, int* offset, int* size);
    void release();
    bool append(const char* header, int headerBytes, const char* payload, int n);
    void appendFull(char tag, const char* payload, int n);
    void appendShort(char tag, const char* payload, int n);
    void refuse() { readError = true; }

    char* data = nullptr;
    int size = 0;
    int capacity = 0;   // bytes owned at data; 0 or == size for foreign buffers
    static constexpr int floatHeaderSize = 5;
    static constexpr int headerSize = 5;
    static constexpr int shortHeaderSize = 2;
    FileTools* fileTools = nullptr;
    int memoryId = -1;
    int generalCursor = 0;
    int floatCursor = 0;
    int stringCursor = 0;
    int intCursor = 0;
    int savedIntCursor = 0;
    int savedFloatCursor = 0;
    int savedStringCursor = 0;
    bool readError = false;
};
