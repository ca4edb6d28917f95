#pragma once
// Doubly linked list of floats, built element by element while a file is read and
// usually turned into an FloatArrayList with clone(). Owns its elements.
// Indexes count from 0 at the head; every index access walks from the head.
// Reads outside 0..count-1 give -1.0f; writes and removals outside change
// nothing (removals then return 0). count is read directly by callers.
// Main thread only.

#include "FloatElement.h"

class FloatArrayList;

class FloatLinkedList {
public:
    FloatLinkedList() = default;
    ~FloatLinkedList();
    FloatLinkedList(FloatLinkedList const&) = delete;
    FloatLinkedList& operator=(FloatLinkedList const&) = delete;

    void addLast(float value);
    void addFirst(float value);
    float getFloat(int index) const;
    void setFloat(float value, int index);
    // 1 when an element was removed, 0 outside.
    int removeFloat(int index);
    void removeAllFloats();
    // New array of count values in list order; caller owns it.
    FloatArrayList* clone() const;
    void sortSmallestOrder();
    void sortLargestOrder();

    // The element at index, or null outside 0..count-1.
    FloatElement* elementAt(int index) const;

    FloatElement* head = nullptr;
    FloatElement* tail = nullptr;
    int count = 0;
};
