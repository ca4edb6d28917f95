/*
 * Sorts all size values in place with ArrayQuickSort; fewer than two needs no sort.
 */
#include "IntArrayList.h"

#include "ArrayQuickSort.h"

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
