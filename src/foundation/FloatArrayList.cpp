/*
 * Keeps data, size and memoryId in step: a replaced block is freed under its old id before the new
 * id is stored.
 */
#include "FloatArrayList.h"

#include "M.h"

#include <algorithm>

FloatArrayList::FloatArrayList(int n)
{
    if (n < 1)
        return;
    data = static_cast<float*>(M::mallocx(static_cast<unsigned>(n) * sizeof(float), &memoryId));
    if (!data)
        return;
    std::fill(data, data + n, 0.0f);
    size = n;
}

FloatArrayList::~FloatArrayList()
{
    if (data)
        M::freex(data, memoryId);
}

FloatArrayList* FloatArrayList::clone() const
{
    FloatArrayList* copy = new FloatArrayList(size);
    // A failed allocation leaves the copy empty, so values are copied only on a size match.
    if (copy->size == size && size > 0)
        std::copy(data, data + size, copy->data);
    return copy;
}

void FloatArrayList::addLast(float value)
{
    int id = -1;
    // A fresh block one larger each call, so n appends make n allocations and copies.
    float* block = static_cast<float*>(M::mallocx(static_cast<unsigned>(size + 1) * sizeof(float), &id));
    if (!block)
        return;
    if (data) {
        std::copy(data, data + size, block);
        M::freex(data, memoryId);
    }
    block[size] = value;
    data = block;
    memoryId = id;
    ++size;
}

void FloatArrayList::removeFloat(int index)
{
    if (!inside(index))
        return;
    // Shifts the tail down one; the block keeps its length, only size drops.
    std::copy(data + index + 1, data + size, data + index);
    --size;
}

void FloatArrayList::clearBuffer(float value)
{
    if (data)
        std::fill(data, data + size, value);
}
