/*
 * Sorts or partitions a span of a StringLinkedList by loading the span's String pointers into a
 * vector, running ArrayQuickSort on it, and writing the pointers back to the same elements in
 * their new order. Elements never move, only their texts, so load and store must walk the same
 * span and each element ends up with exactly one text.
 */
#include "StringLinkedListQuickSort.h"

#include "ArrayQuickSort.h"
#include "StringLinkedList.h"

#include <vector>

namespace {

// The elements' text pointers of the range are sorted as an array and handed
// back one per element, so each element still owns exactly one text.
struct Range {
    StringElement* first = nullptr;
    std::vector<String*> texts;
    int low = 0;
};

// Clips the span to the list: count 5 with low -2 and high 9 gives 0..4 and five texts; a null
// list or a span of fewer than two positions loads nothing.
bool load(StringLinkedList* list, int low, int high, Range& range)
{
    if (!list)
        return false;
    if (low < 0)
        low = 0;
    if (high > list->count - 1)
        high = list->count - 1;
    if (high <= low)
        return false;
    range.low = low;
    range.first = list->elementAt(low);
    StringElement* element = range.first;
    for (int i = low; i <= high; ++i, element = element->next)
        range.texts.push_back(element->value);
    return true;
}

void store(Range const& range)
{
    StringElement* element = range.first;
    for (String* text : range.texts) {
        element->value = text;
        element = element->next;
    }
}

// Ties satisfy both predicates; sorting one way or the other only swaps which of the two goes
// first.
bool atLeast(String* v, String* p) { return ArrayQuickSort::compareBytes(v, p) >= 0; }
bool atMost(String* v, String* p) { return ArrayQuickSort::compareBytes(v, p) <= 0; }

int last(Range const& range) { return static_cast<int>(range.texts.size()) - 1; }

}  // namespace

void StringLinkedListQuickSort::sortSmallestOrder(StringLinkedList* list, int low, int high)
{
    Range range;
    if (!load(list, low, high, range))
        return;
    ArrayQuickSort::sortRange(range.texts.data(), 0, last(range), atLeast, atMost);
    store(range);
}

void StringLinkedListQuickSort::sortLargestOrder(StringLinkedList* list, int low, int high)
{
    Range range;
    if (!load(list, low, high, range))
        return;
    ArrayQuickSort::sortRange(range.texts.data(), 0, last(range), atMost, atLeast);
    store(range);
}

int StringLinkedListQuickSort::partitionSmallestOrder(StringLinkedList* list, int low, int high)
{
    Range range;
    // With nothing loaded the unclipped bounds decide the answer; otherwise the vector index is
    // moved back to list positions, e.g. low 3 and p 2 give 5.
    if (!load(list, low, high, range))
        return high > low ? low : high;
    int p = ArrayQuickSort::partitionRange(range.texts.data(), 0, last(range), atLeast, atMost);
    store(range);
    return range.low + p;
}

int StringLinkedListQuickSort::partitionLargestOrder(StringLinkedList* list, int low, int high)
{
    Range range;
    if (!load(list, low, high, range))
        return high > low ? low : high;
    int p = ArrayQuickSort::partitionRange(range.texts.data(), 0, last(range), atMost, atLeast);
    store(range);
    return range.low + p;
}
