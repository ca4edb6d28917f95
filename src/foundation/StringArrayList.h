#pragma once
// Bounds-tested array of texts made with its size. Owns its block of pointers
// (M::mallocx) and the String of every slot; each slot always holds a String of
// its own, possibly empty. Setting a slot copies the text. Reads outside
// 0..size-1 give null; writes and removals outside change nothing. size is
// read directly by callers. One cursor (the intern index), moving forward only
// while it stays below size. Main thread only.

class String;

class StringArrayList {
public:
    StringArrayList() = default;
    explicit StringArrayList(int n);  // n empty texts; n < 1 gives the empty array
    ~StringArrayList();
    StringArrayList(StringArrayList const&) = delete;
    StringArrayList& operator=(StringArrayList const&) = delete;

    // The slot's own buffer (null for an empty text or outside), not a copy.
    char* getString(int index) const;
    char* getString() const { return getString(internIndex); }

    // Copies text into the slot. A null String* changes nothing; a null char*
    // leaves the slot empty.
    void setString(String const& text, int index);
    void setString(String const* text, int index);
    void setString(const char* text, int index);
    void setString(String const& text) { setString(text, internIndex); }
    void setString(String const* text) { setString(text, internIndex); }
    void setString(const char* text) { setString(text, internIndex); }

    // Appends a copy (empty for null); on allocation failure nothing changes.
    void addLast(const char* text);
    void addLast(String const* text);
    void addLast(String const& text);

    // Deletes the slot's text; later slots move down one; outside: nothing.
    void removeString(int index);

    // Byte order, ascending / descending; nothing below two elements.
    void sortSmallestOrder();
    void sortLargestOrder();

    void resetInternIndex() { internIndex = 0; }
    void internIndexForward()
    {
        if (internIndex >= 0 && internIndex + 1 < size)
            ++internIndex;
    }
    int getInternIndex() const { return internIndex; }

    // A new block of n + 1 pointers: texts[0..n-1], then text; null when no
    // memory. The old block is left alone.
    static String** addStringToArray(String** texts, int n, String* text, int* memoryId);

    String** data = nullptr;  // null when the array has no storage
    int size = 0;
    int internIndex = 0;
    int memoryId = -1;

private:
    bool inside(int index) const { return static_cast<unsigned>(index) < static_cast<unsigned>(size); }
    void append(String* text);
};
