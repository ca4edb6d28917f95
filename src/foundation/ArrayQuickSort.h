#pragma once
// Quicksorts over plain arrays on an index range low..high (both included).
// Stateless. The partition takes the last element of a range as pivot and
// moves elements through one free position; that fixed scheme decides where
// equal elements end up, so every sort of the system shares it (the linked
// lists and the object list's order list included) through sortRange.
// Depth is bounded: the smaller side is sorted by recursion, the larger side
// by the loop, so no more than log2(n) frames are ever live whatever the input.
// The text sorts move String pointers only and compare in unsigned byte order,
// a proper prefix (and the empty text) sorting first.

class String;

class ArrayQuickSort {
public:
    ArrayQuickSort() = default;
    ~ArrayQuickSort() = default;

    static void sortSmallestOrder(int* values, int low, int high);
    static void sortLargestOrder(int* values, int low, int high);
    static void sortSmallestStringOrder(String** texts, int low, int high);
    static void sortLargestStringOrder(String** texts, int low, int high);

    // <0, 0, >0 as a sorts before, with, after b in byte order; null is empty.
    static int compareBytes(String const* a, String const* b);

    // One partition of values[low..high] around values[high]. goesRight(v, pivot)
    // says a value scanned from the left belongs right of the pivot, goesLeft the
    // mirror for the right-hand scan. Returns the pivot's final index.
    template <class V, class GoesRight, class GoesLeft>
    static int partitionRange(V* values, int low, int high, GoesRight goesRight, GoesLeft goesLeft)
    {
        V pivot = values[high];
        int i = low - 1;
        int j = high;  // free position
        for (;;) {
            for (;;) {
                ++i;
                if (i == j) {
                    values[i] = pivot;
                    return i;
                }
                if (goesRight(values[i], pivot)) {
                    values[j] = values[i];
                    break;
                }
            }
            for (;;) {
                --j;
                if (i == j) {
                    values[i] = pivot;
                    return i;
                }
                if (goesLeft(values[j], pivot)) {
                    values[i] = values[j];
                    break;
                }
            }
        }
    }

    // The recursive quicksort over partitionRange, with the same partitions in
    // the same ranges, but recursing only into the smaller side.
    template <class V, class GoesRight, class GoesLeft>
    static void sortRange(V* values, int low, int high, GoesRight goesRight, GoesLeft goesLeft)
    {
        while (high > low) {
            int p = partitionRange(values, low, high, goesRight, goesLeft);
            if (p - low < high - p) {
                sortRange(values, low, p - 1, goesRight, goesLeft);
                low = p + 1;
            } else {
                sortRange(values, p + 1, high, goesRight, goesLeft);
                high = p - 1;
            }
        }
    }
};
