#pragma once
// Records of one key and two integers (words taken three at a time), kept in
// arrays after reading. Keys compare exactly. Main thread only.

class IntArrayList;
class String;
class StringArrayList;
class StringInput;

class PropertiesR {
public:
    PropertiesR();
    ~PropertiesR();
    PropertiesR(PropertiesR const&) = delete;
    PropertiesR& operator=(PropertiesR const&) = delete;

    // 1 when read and stored; otherwise prints "File does not exist" and
    // returns the whole-file read status, keeping no lists.
    int readFile(String name);
    // Stores the two numbers of the first record keyed key; nothing when none.
    void getData(String key, int* first, int* second);
    int size() const { return count; }

    StringInput* input;
    int count = 0;
    StringArrayList* keys = nullptr;
    IntArrayList* firstNumbers = nullptr;
    IntArrayList* secondNumbers = nullptr;

private:
    void releaseLists();
};
