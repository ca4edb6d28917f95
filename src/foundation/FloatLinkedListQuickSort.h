#pragma once
// Quicksorts over positions low..high (both included) of an FloatLinkedList.
// Values move, elements keep their places in the chain. The range is clipped
// to the list. The partition is ArrayQuickSort's (pivot at high), so equal
// values land where that scheme puts them; depth stays logarithmic.
// partition* return the pivot's final position. Stateless.

class FloatLinkedList;

class FloatLinkedListQuickSort {
public:
    FloatLinkedListQuickSort() = default;
    ~FloatLinkedListQuickSort() = default;

    static void sortSmallestOrder(FloatLinkedList* list, int low, int high);
    static void sortLargestOrder(FloatLinkedList* list, int low, int high);
    static int partitionSmallestOrder(FloatLinkedList* list, int low, int high);
    static int partitionLargestOrder(FloatLinkedList* list, int low, int high);
};
