#pragma once
// Bounds-tested array of ints made with its size. Owns its block (M::mallocx).
// Reads outside 0..size-1 (or without storage) give 0; writes and removals
// outside change nothing. size is read directly by callers. One cursor, the
// intern index, for the cursor forms of get and set; it moves forward only
// while it stays below size. Not copyable: clone() makes the copy.
// Main thread only. The array itself is ValueArrayList's.

#include "ValueArrayList.h"

class IntArrayList : public ValueArrayList<int> {
public:
    IntArrayList() = default;
    explicit IntArrayList(int n) : ValueArrayList(n) {}  // n zeros; n < 1 gives the empty array
    // n values left unset: the caller writes every one before any read.
    IntArrayList(int n, UnsetValues unset) : ValueArrayList(n, unset) {}
    // n zeros from fresh pages, for a large list that mostly stays zero.
    IntArrayList(int n, ZeroPages pages) : ValueArrayList(n, pages) {}

    // New array of the same values, intern index 0; caller owns it.
    IntArrayList* clone() const { return copyInto(new IntArrayList(size)); }

    int getInt(int index) const { return valueAt(index); }
    int getInt() const { return getInt(internIndex); }
    void setInt(int value, int index) { setValue(value, index); }
    void setInt(int value) { setInt(value, internIndex); }

    // Grows by one; on allocation failure the array stays as it was.
    void addLast(int value) { append(value); }
    // Later elements move down one; outside: nothing.
    void removeInt(int index) { removeAt(index); }
    using ValueArrayList::clearBuffer;
    // Whole array, ascending / descending; nothing below two elements.
    void sortSmallestOrder();
    void sortLargestOrder();
};
