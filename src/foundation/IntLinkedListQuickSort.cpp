/*
 * Sorts or partitions a clipped slice of an int linked list by copying its values into a vector,
 * running ArrayQuickSort on the vector and writing the values back along the same elements, so no
 * element is relinked. The comparator pair passed decides ascending or descending order; partition
 * positions are turned back into list positions.
 */
#include "IntLinkedListQuickSort.h"

#include "ArrayQuickSort.h"
#include "IntLinkedList.h"

#include <vector>

namespace {

// Index access walks from the head, so a sort by get and set would cost a walk
// per comparison: the range is read once, sorted in place, and written back.
struct Range {
    // Element at the clipped low; store walks forward from it.
    IntElement* first = nullptr;
    std::vector<int> values;
    int low = 0;
};

bool load(IntLinkedList* list, int low, int high, Range& range)
{
    if (!list)
        return false;
    if (low < 0)
        low = 0;
    if (high > list->count - 1)
        high = list->count - 1;
    // Fewer than two positions after clipping, an empty list (high becomes -1) or a null list
    // leaves nothing to do.
    if (high <= low)
        return false;
    range.low = low;
    range.first = list->elementAt(low);
    IntElement* element = range.first;
    for (int i = low; i <= high; ++i, element = element->next)
        range.values.push_back(element->value);
    return true;
}

void store(Range const& range)
{
    IntElement* element = range.first;
    for (int value : range.values) {
        element->value = value;
        element = element->next;
    }
}

// Passed as one pair for smallest-first and in swapped order for largest-first.
bool ascRight(int v, int p) { return v > p; }
bool ascLeft(int v, int p) { return v < p; }

}  // namespace

void IntLinkedListQuickSort::sortSmallestOrder(IntLinkedList* list, int low, int high)
{
    Range range;
    if (!load(list, low, high, range))
        return;
    ArrayQuickSort::sortRange(range.values.data(), 0, static_cast<int>(range.values.size()) - 1, ascRight, ascLeft);
    store(range);
}

void IntLinkedListQuickSort::sortLargestOrder(IntLinkedList* list, int low, int high)
{
    Range range;
    if (!load(list, low, high, range))
        return;
    ArrayQuickSort::sortRange(range.values.data(), 0, static_cast<int>(range.values.size()) - 1, ascLeft, ascRight);
    store(range);
}

int IntLinkedListQuickSort::partitionSmallestOrder(IntLinkedList* list, int low, int high)
{
    Range range;
    if (!load(list, low, high, range))
        return high > low ? low : high;
    int p = ArrayQuickSort::partitionRange(range.values.data(), 0, static_cast<int>(range.values.size()) - 1, ascRight, ascLeft);
    store(range);
    // p counts from the slice start: low clipped from -3 to 0 with p 2 gives list position 2.
    return range.low + p;
}

int IntLinkedListQuickSort::partitionLargestOrder(IntLinkedList* list, int low, int high)
{
    Range range;
    if (!load(list, low, high, range))
        return high > low ? low : high;
    int p = ArrayQuickSort::partitionRange(range.values.data(), 0, static_cast<int>(range.values.size()) - 1, ascLeft, ascRight);
    store(range);
    return range.low + p;
}
