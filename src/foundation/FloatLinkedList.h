#pragma once
// Doubly linked list of floats, built element by element while a file is read and
// usually turned into a FloatArrayList with clone(). Owns its elements.
// Indexes count from 0 at the head; every index access walks from the head.
// Reads outside 0..count-1 give -1.0f; writes and removals outside change
// nothing (removals then return 0). count is read directly by callers.
// Main thread only. The list itself is ValueLinkedList's.

#include "FloatElement.h"
#include "ValueLinkedList.h"

class FloatArrayList;

class FloatLinkedList : public ValueLinkedList<PlainValueTraits<float>> {
public:
    using ValueLinkedList::addFirst;
    float getFloat(int index) const { return getValue(index); }
    void setFloat(float value, int index) { setValue(value, index); }
    // 1 when an element was removed, 0 outside.
    int removeFloat(int index) { return removeAt(index); }
    void removeAllFloats() { removeAll(); }
    // New array of count values in list order; caller owns it.
    FloatArrayList* clone() const;
};
