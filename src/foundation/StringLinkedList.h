#pragma once
// Doubly linked list of texts; each element owns its own copy. Indexes count
// from 0 at the head and every index access walks from the head. A read
// outside 0..count-1 gives the text "0"; writes and removals outside change
// nothing (removals then return 0). count is read directly by callers.
// Main thread only.

#include "String.h"
#include "StringElement.h"

class StringLinkedList {
public:
    StringLinkedList() = default;
    ~StringLinkedList();
    StringLinkedList(StringLinkedList const&) = delete;
    StringLinkedList& operator=(StringLinkedList const&) = delete;

    void addLast(String value);
    // A copy of the text at index.
    String getString(int index) const;
    void setString(String value, int index);
    // 1 when an element was removed (with its text), 0 outside.
    int removeString(int index);
    void removeAllStrings();
    // Byte order, ascending / descending.
    void sortSmallestOrder();
    void sortLargestOrder();

    // The element at index, or null outside 0..count-1.
    StringElement* elementAt(int index) const;

    int count = 0;
    StringElement* head = nullptr;
    StringElement* tail = nullptr;
};
