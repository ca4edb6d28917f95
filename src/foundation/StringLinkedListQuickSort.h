#pragma once
// Quicksorts over positions low..high (both included) of a StringLinkedList,
// in unsigned byte order (a proper prefix sorts first). Texts move between
// elements, elements keep their places. The range is clipped to the list.
// The partition is ArrayQuickSort's (pivot at high); depth stays logarithmic.
// partition* return the pivot's final position. Stateless.

class StringLinkedList;

class StringLinkedListQuickSort {
public:
    StringLinkedListQuickSort() = default;
    ~StringLinkedListQuickSort() = default;

    static void sortSmallestOrder(StringLinkedList* list, int low, int high);
    static void sortLargestOrder(StringLinkedList* list, int low, int high);
    static int partitionSmallestOrder(StringLinkedList* list, int low, int high);
    static int partitionLargestOrder(StringLinkedList* list, int low, int high);
};
