#pragma once
// Doubly linked list of ints, built element by element while a file is read and
// usually turned into an IntArrayList with clone(). Owns its elements.
// Indexes count from 0 at the head; every index access walks from the head.
// Reads outside 0..count-1 give -1; writes and removals outside change
// nothing (removals then return 0). count is read directly by callers.
// Main thread only. The list itself is ValueLinkedList's.

#include "IntElement.h"
#include "ValueLinkedList.h"

class IntArrayList;

class IntLinkedList : public ValueLinkedList<PlainValueTraits<int>> {
public:
    using ValueLinkedList::addFirst;
    int getInt(int index) const { return getValue(index); }
    void setInt(int value, int index) { setValue(value, index); }
    // 1 when an element was removed, 0 outside.
    int removeInt(int index) { return removeAt(index); }
    void removeAllInts() { removeAll(); }
    // New array of count values in list order; caller owns it.
    IntArrayList* clone() const;
};
