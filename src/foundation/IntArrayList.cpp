#include "IntArrayList.h"

#include "M.h"
#include "ArrayQuickSort.h"

#include <algorithm>

IntArrayList::IntArrayList(int n)
{
    if (n < 1)
        return;
    data = static_cast<int*>(M::mallocx(static_cast<unsigned>(n) * sizeof(int), &memoryId));
    if (!data)
        return;
    std::fill(data, data + n, 0);
    size = n;
}

IntArrayList::~IntArrayList()
{
    if (data)
        M::freex(data, memoryId);
}

IntArrayList* IntArrayList::clone() const
{
    IntArrayList* copy = new IntArrayList(size);
    if (copy->size == size && size > 0)
        std::copy(data, data + size, copy->data);
    return copy;
}

void IntArrayList::addLast(int value)
{
    int id = -1;
    int* block = static_cast<int*>(M::mallocx(static_cast<unsigned>(size + 1) * sizeof(int), &id));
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

void IntArrayList::removeInt(int index)
{
    if (!inside(index))
        return;
    std::copy(data + index + 1, data + size, data + index);
    --size;
}

void IntArrayList::clearBuffer(int value)
{
    if (data)
        std::fill(data, data + size, value);
}

void IntArrayList::sortSmallestOrder()
{
    if (size >= 2)
        ArrayQuickSort::sortSmallestOrder(data, 0, size - 1);
}

void IntArrayList::sortLargestOrder()
{
    if (size >= 2)
        ArrayQuickSort::sortLargestOrder(data, 0, size - 1);
}
