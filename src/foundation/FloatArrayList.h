#pragma once
// Bounds-tested array of floats made with its size. Owns its block (M::mallocx).
// Reads outside 0..size-1 (or without storage) give 0.0f; writes and removals
// outside change nothing. size is read directly by callers. One cursor, the
// intern index, for the cursor forms of get and set; it moves forward only
// while it stays below size. Not copyable: clone() makes the copy.
// Main thread only. The array itself is ValueArrayList's.

#include "ValueArrayList.h"

class FloatArrayList : public ValueArrayList<float> {
public:
    FloatArrayList() = default;
    explicit FloatArrayList(int n) : ValueArrayList(n) {}  // n zeros; n < 1 gives the empty array
    // n values left unset: the caller writes every one before any read.
    FloatArrayList(int n, UnsetValues unset) : ValueArrayList(n, unset) {}
    // n zeros from fresh pages, for a large list that mostly stays zero.
    FloatArrayList(int n, ZeroPages pages) : ValueArrayList(n, pages) {}

    // New array of the same values, intern index 0; caller owns it.
    FloatArrayList* clone() const { return copyInto(new FloatArrayList(size)); }

    float getFloat(int index) const { return valueAt(index); }
    float getFloat() const { return getFloat(internIndex); }
    void setFloat(float value, int index) { setValue(value, index); }
    void setFloat(float value) { setFloat(value, internIndex); }

    // Grows by one; on allocation failure the array stays as it was.
    void addLast(float value) { append(value); }
    // Later elements move down one; outside: nothing.
    void removeFloat(int index) { removeAt(index); }
    using ValueArrayList::clearBuffer;
    // Kept for the interface; they leave the array unchanged.
    void sortSmallestOrder() {}
    void sortLargestOrder() {}
};
