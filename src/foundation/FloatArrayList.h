#pragma once
// Bounds-tested array of floats made with its size. Owns its block (M::mallocx).
// Reads outside 0..size-1 (or without storage) give 0.0f; writes and removals
// outside change nothing. size is read directly by callers. One cursor, the
// intern index, for the cursor forms of get and set; it moves forward only
// while it stays below size. Not copyable: clone() makes the copy.
// Main thread only.

class FloatArrayList {
public:
    FloatArrayList() = default;
    explicit FloatArrayList(int n);  // n zeros; n < 1 gives the empty array
    ~FloatArrayList();
    FloatArrayList(FloatArrayList const&) = delete;
    FloatArrayList& operator=(FloatArrayList const&) = delete;

    // New array of the same values, intern index 0; caller owns it.
    FloatArrayList* clone() const;

    float getFloat(int index) const { return inside(index) ? data[index] : 0.0f; }
    float getFloat() const { return getFloat(internIndex); }
    void setFloat(float value, int index)
    {
        if (inside(index))
            data[index] = value;
    }
    void setFloat(float value) { setFloat(value, internIndex); }

    // Grows by one; on allocation failure the array stays as it was.
    void addLast(float value);
    // Later elements move down one; outside: nothing.
    void removeFloat(int index);
    void clearBuffer(float value);
    // Kept for the interface; they leave the array unchanged.
    void sortSmallestOrder() {}
    void sortLargestOrder() {}

    void resetInternIndex() { internIndex = 0; }
    // Moves on only while the result stays below size.
    void internIndexForward()
    {
        if (internIndex >= 0 && internIndex + 1 < size)
            ++internIndex;
    }
    int getInternIndex() const { return internIndex; }

    float* data = nullptr;  // null when the array has no storage
    int size = 0;
    int internIndex = 0;
    int memoryId = -1;

private:
    bool inside(int index) const { return static_cast<unsigned>(index) < static_cast<unsigned>(size); }
};
