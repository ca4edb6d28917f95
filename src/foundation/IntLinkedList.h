#pragma once
// Doubly linked list of ints, built element by element while a file is read and
// usually turned into an IntArrayList with clone(). Owns its elements.
// Indexes count from 0 at the head; every index access walks from the head.
// Reads outside 0..count-1 give -1; writes and removals outside change
// nothing (removals then return 0). count is read directly by callers.
// Main thread only.

#include "IntElement.h"

class IntArrayList;

class IntLinkedList {
public:
    IntLinkedList() = default;
    ~IntLinkedList();
    IntLinkedList(IntLinkedList const&) = delete;
    IntLinkedList& operator=(IntLinkedList const&) = delete;

    void addLast(int value);
    void addFirst(int value);
    int getInt(int index) const;
    void setInt(int value, int index);
    // 1 when an element was removed, 0 outside.
    int removeInt(int index);
    void removeAllInts();
    // New array of count values in list order; caller owns it.
    IntArrayList* clone() const;
    void sortSmallestOrder();
    void sortLargestOrder();

    // The element at index, or null outside 0..count-1.
    IntElement* elementAt(int index) const;

    IntElement* head = nullptr;
    IntElement* tail = nullptr;
    int count = 0;
};
