#pragma once
// The bounds-tested array behind IntArrayList, FloatArrayList and
// StringArrayList: a block of T made with its size, owned (M::mallocx) and
// freed with the array; what a T points to is the derived array's business.
// Accesses outside 0..size-1 (or without storage) read T{} and change
// nothing. size is read directly by callers. One cursor, the intern index,
// for the cursor forms of get and set; it moves forward only while it stays
// below size. Not copyable. Main thread only.
// The public arrays name the value accessors; the base keeps them protected.

#include "M.h"

#include <algorithm>
#include <climits>
#include <type_traits>

// Tag of the array constructors that leave the n values unset, for a
// caller that writes every one before anything reads them: a large list
// is then written once instead of zeroed first.
struct UnsetValues {};
// Tag of the array constructors for a large list that mostly stays zero:
// its zeros come from fresh system pages (M::callocPagesx), not from a pass.
struct ZeroPages {};

template <class T>
class ValueArrayList {
public:
    ValueArrayList(ValueArrayList const&) = delete;
    ValueArrayList& operator=(ValueArrayList const&) = delete;

    void resetInternIndex() { internIndex = 0; }
    // Moves on only while the result stays below size.
    void internIndexForward()
    {
        if (internIndex >= 0 && internIndex + 1 < size)
            ++internIndex;
    }
    int getInternIndex() const { return internIndex; }

    T* data = nullptr;  // null when the array has no storage
    int size = 0;
    int internIndex = 0;
    int memoryId = -1;

protected:
    ValueArrayList() = default;
    // n values T{}; n < 1 (or no memory) gives the empty array.
    explicit ValueArrayList(int n)
    {
        if (n < 1 || !fitsAllocator(n))
            return;
        if constexpr (std::is_arithmetic_v<T> || std::is_pointer_v<T>) {
            // All bits 0 is T{} for these.
            data = static_cast<T*>(M::callocx(static_cast<unsigned>(n * sizeof(T)), &memoryId));
            if (!data)
                return;
        } else {
            data = static_cast<T*>(M::mallocx(static_cast<unsigned>(n * sizeof(T)), &memoryId));
            if (!data)
                return;
            std::fill(data, data + n, T{});
        }
        size = n;
    }
    ValueArrayList(int n, ZeroPages)
    {
        static_assert(std::is_arithmetic_v<T>, "all bits 0 must be T{}");
        if (n < 1 || !fitsAllocator(n))
            return;
        data = static_cast<T*>(M::callocPagesx(static_cast<unsigned>(n * sizeof(T)), &memoryId));
        if (data)
            size = n;
    }
    ValueArrayList(int n, UnsetValues)
    {
        if (n < 1 || !fitsAllocator(n))
            return;
        data = static_cast<T*>(M::mallocx(static_cast<unsigned>(n * sizeof(T)), &memoryId));
        if (data)
            size = n;
    }
    ~ValueArrayList()
    {
        if (data)
            M::freex(data, memoryId);
    }

    // The allocator takes a 32-bit byte count: a larger block would wrap to a
    // small one that the array then overruns.
    static bool fitsAllocator(int n) { return static_cast<unsigned long long>(n) <= UINT_MAX / sizeof(T); }

    bool inside(int index) const { return static_cast<unsigned>(index) < static_cast<unsigned>(size); }

    T valueAt(int index) const { return inside(index) ? data[index] : T{}; }
    void setValue(T value, int index)
    {
        if (inside(index))
            data[index] = value;
    }

    // copy (made with the same size) gets the same values; caller owns it.
    template <class Array>
    Array* copyInto(Array* copy) const
    {
        if (copy->size == size && size > 0)
            std::copy(data, data + size, copy->data);
        return copy;
    }

    // Grows by one; false (and nothing changed) on allocation failure.
    bool append(T value)
    {
        if (size == INT_MAX || !fitsAllocator(size + 1))
            return false;
        int id = -1;
        T* block = static_cast<T*>(M::mallocx(static_cast<unsigned>((size + 1) * sizeof(T)), &id));
        if (!block)
            return false;
        if (data) {
            std::copy(data, data + size, block);
            M::freex(data, memoryId);
        }
        block[size] = value;
        data = block;
        memoryId = id;
        ++size;
        return true;
    }

    // Later values move down one; outside: nothing.
    void removeAt(int index)
    {
        if (!inside(index))
            return;
        std::copy(data + index + 1, data + size, data + index);
        --size;
    }

    void clearBuffer(T value)
    {
        if (data)
            std::fill(data, data + size, value);
    }
    // value from index from (0 when below) to the end.
    void clearBuffer(T value, int from)
    {
        if (data && from < size)
            std::fill(data + std::max(from, 0), data + size, value);
    }
};
