#pragma once
// Bounds-tested array of texts made with its size. Owns its block of pointers
// (M::mallocx) and the String of every slot; each slot always holds a String of
// its own, possibly empty. Setting a slot copies the text. Reads outside
// 0..size-1 give null; writes and removals outside change nothing. size is
// read directly by callers. One cursor (the intern index), moving forward only
// while it stays below size. Main thread only. The block and the cursor are
// ValueArrayList's; the texts are this array's.

#include "ValueArrayList.h"

class String;

class StringArrayList : public ValueArrayList<String*> {
public:
    StringArrayList() = default;
    explicit StringArrayList(int n);  // n empty texts; n < 1 gives the empty array
    ~StringArrayList();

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

    // A new block of n + 1 pointers: texts[0..n-1], then text; null when no
    // memory. The old block is left alone.
    static String** addStringToArray(String** texts, int n, String* text, int* memoryId);

private:
    void appendOwned(String* text);
};
