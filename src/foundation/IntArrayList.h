#pragma once
// Bounds-tested array of ints made with its size. Owns its block (M::mallocx).
// Reads outside 0..size-1 (or without storage) give 0; writes and removals
// outside change nothing. size is read directly by callers. One cursor, the
// intern index, for the cursor forms of get and set; it moves forward only
// while it stays below size. Not copyable: clone() makes the copy.
// Main thread only.

class IntArrayList {
public:
    IntArrayList() = default;
    explicit IntArrayList(int n);  // n zeros; n < 1 gives the empty array
    ~IntArrayList();
    IntArrayList(IntArrayList const&) = delete;
    IntArrayList& operator=(IntArrayList const&) = delete;

    // New array of the same values, intern index 0; caller owns it.
    IntArrayList* clone() const;

    int getInt(int index) const { return inside(index) ? data[index] : 0; }
    int getInt() const { return getInt(internIndex); }
    void setInt(int value, int index)
    {
        if (inside(index))
            data[index] = value;
    }
    void setInt(int value) { setInt(value, internIndex); }

    // Grows by one; on allocation failure the array stays as it was.
    void addLast(int value);
    // Later elements move down one; outside: nothing.
    void removeInt(int index);
    void clearBuffer(int value);
    // Whole array, ascending / descending; nothing below two elements.
    void sortSmallestOrder();
    void sortLargestOrder();

    void resetInternIndex() { internIndex = 0; }
    // Moves on only while the result stays below size.
    void internIndexForward()
    {
        if (internIndex >= 0 && internIndex + 1 < size)
            ++internIndex;
    }
    int getInternIndex() const { return internIndex; }

    int* data = nullptr;  // null when the array has no storage
    int size = 0;
    int internIndex = 0;
    int memoryId = -1;

private:
    bool inside(int index) const { return static_cast<unsigned>(index) < static_cast<unsigned>(size); }
};
