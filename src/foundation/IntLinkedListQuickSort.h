#pragma once
// Quicksorts over positions low..high (both included) of an IntLinkedList.
// Values move, elements keep their places in the chain. The range is clipped
// to the list. The partition is ArrayQuickSort's (pivot at high), so equal
// values land where that scheme puts them; depth stays logarithmic.
// partition* return the pivot's final position. Stateless.

class IntLinkedList;

class IntLinkedListQuickSort {
public:
    IntLinkedListQuickSort() = default;
    ~IntLinkedListQuickSort() = default;

    static void sortSmallestOrder(IntLinkedList* list, int low, int high);
    static void sortLargestOrder(IntLinkedList* list, int low, int high);
    static int partitionSmallestOrder(IntLinkedList* list, int low, int high);
    static int partitionLargestOrder(IntLinkedList* list, int low, int high);
};
