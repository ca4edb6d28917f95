#pragma once
// Key/value settings file: words taken two at a time (key, value, key, ...)
// regardless of line breaks; double quotes group a value with separators.
// Keys compare exactly and case-sensitively; the first matching pair wins.
// The text stays in the word scanner and every lookup scans it again from the
// start. Texts handed out (getData, getKey) are the object's own work Strings,
// valid until the next lookup, readFile or destruction. Main thread only.

class String;
class StringInput;

class Properties {
public:
    Properties();
    ~Properties();
    Properties(Properties const&) = delete;
    Properties& operator=(Properties const&) = delete;

    // Loads the file (packed data store first, then disk) and counts the
    // complete pairs; returns the whole-file read status (1 = read).
    int readFile(String name);
    // Value of the first pair keyed key; null when none matches or no text.
    char* getData(String key);
    // Value / key of pair i, counting every pair scanned from the start.
    String* getData(int i);
    String* getKey(int i);
    // Pairs scanned before the first pair keyed key; -1 when none.
    int getDataIndex(String key);
    int size() const { return pairCount; }
    // Appends LF, key, space and the quoted value to the held text (the file
    // is not written, the pair count is not changed).
    void addKey(String key, String value);
    // Hands the scanner the empty text, which it ignores: the text stays.
    void removeAllKeys();
    // Writing is not supported: returns 0.
    int writeToFile(String name);

    StringInput* input;
    int pairCount = 0;
    String* key;
    String* value;

private:
    bool ready() const { return input && key && value; }
    void rewind();
    void scanPair();
    void scanPairs(int i);
};
