/*
 * Binds the shared sortRange partition to int and String-pointer arrays, in both directions,
 * through pairs of predicates, with compareBytes as the text order.
 */
#include "ArrayQuickSort.h"

#include "String.h"

int ArrayQuickSort::compareBytes(String const* a, String const* b)
{
    const char* x = a ? a->getString() : nullptr;
    const char* y = b ? b->getString() : nullptr;
    int lx = x ? a->getLength() : 0;
    int ly = y ? b->getLength() : 0;
    int n = lx < ly ? lx : ly;
    for (int k = 0; k < n; ++k) {
        unsigned char cx = static_cast<unsigned char>(x[k]);
        unsigned char cy = static_cast<unsigned char>(y[k]);
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    // With the common prefix equal the shorter sorts first: "ab" against "abc" gives 2 - 3 = -1;
    // null and empty both count as length 0.
    return lx - ly;
}

void ArrayQuickSort::sortSmallestOrder(int* values, int low, int high)
{
    if (!values)
        return;
    // Ascending: a value above the pivot leaves the left scan, one below it leaves the right scan,
    // and equal ints stay where they were found.
    sortRange(values, low, high, [](int v, int p) { return v > p; }, [](int v, int p) { return v < p; });
}

void ArrayQuickSort::sortLargestOrder(int* values, int low, int high)
{
    if (!values)
        return;
    sortRange(values, low, high, [](int v, int p) { return v < p; }, [](int v, int p) { return v > p; });
}

void ArrayQuickSort::sortSmallestStringOrder(String** texts, int low, int high)
{
    if (!texts)
        return;
    // Unlike the int sorts, these predicates also move texts equal to the pivot in both scans.
    sortRange(
        texts, low, high, [](String* v, String* p) { return compareBytes(v, p) >= 0; },
        [](String* v, String* p) { return compareBytes(v, p) <= 0; });
}

void ArrayQuickSort::sortLargestStringOrder(String** texts, int low, int high)
{
    if (!texts)
        return;
    sortRange(
        texts, low, high, [](String* v, String* p) { return compareBytes(v, p) <= 0; },
        [](String* v, String* p) { return compareBytes(v, p) >= 0; });
}
