#pragma once
// Quicksorts over positions low..high (both included) of a value list (any
// ValueLinkedList). The element's value member moves (a text list moves its
// String pointers), elements keep their places in the chain. The range is
// clipped to the list. The partition is ArrayQuickSort's (pivot at high)
// with List::Traits' sortsAfter / sortsBefore, so equal values land where
// that scheme puts them; depth stays logarithmic. partition* return the
// pivot's final position. Stateless.

#include "ArrayQuickSort.h"

#include <vector>

template <class List>
class ValueLinkedListQuickSort {
public:
    static void sortSmallestOrder(List* list, int low, int high) { sort(list, low, high, after, before); }
    static void sortLargestOrder(List* list, int low, int high) { sort(list, low, high, before, after); }
    static int partitionSmallestOrder(List* list, int low, int high) { return partition(list, low, high, after, before); }
    static int partitionLargestOrder(List* list, int low, int high) { return partition(list, low, high, before, after); }

private:
    using Element = typename List::Element;
    using Stored = decltype(Element::value);

    static bool after(Stored v, Stored pivot) { return List::Traits::sortsAfter(v, pivot); }
    static bool before(Stored v, Stored pivot) { return List::Traits::sortsBefore(v, pivot); }

    // Index access walks from the head, so a sort by get and set would cost a
    // walk per comparison: the range is read once, sorted in place, and
    // written back, one value per element.
    struct Range {
        Element* first = nullptr;
        std::vector<Stored> values;
        int low = 0;

        int last() const { return static_cast<int>(values.size()) - 1; }
    };

    static bool load(List* list, int low, int high, Range& range)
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
        Element* element = range.first;
        for (int i = low; i <= high; ++i, element = element->next)
            range.values.push_back(element->value);
        return true;
    }

    static void store(Range const& range)
    {
        Element* element = range.first;
        for (Stored value : range.values) {
            element->value = value;
            element = element->next;
        }
    }

    template <class GoesRight, class GoesLeft>
    static void sort(List* list, int low, int high, GoesRight goesRight, GoesLeft goesLeft)
    {
        Range range;
        if (!load(list, low, high, range))
            return;
        ArrayQuickSort::sortRange(range.values.data(), 0, range.last(), goesRight, goesLeft);
        store(range);
    }

    template <class GoesRight, class GoesLeft>
    static int partition(List* list, int low, int high, GoesRight goesRight, GoesLeft goesLeft)
    {
        Range range;
        if (!load(list, low, high, range))
            return high > low ? low : high;
        int p = ArrayQuickSort::partitionRange(range.values.data(), 0, range.last(), goesRight, goesLeft);
        store(range);
        return range.low + p;
    }
};
