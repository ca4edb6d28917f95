#pragma once
// One element of an IntLinkedList: the value and the links the list sets.
// Also used alone as a boxed int. Deleting it deletes nothing else.

class IntElement {
public:
    explicit IntElement(int v) : value(v) {}
    ~IntElement() = default;
    IntElement(IntElement const&) = delete;
    IntElement& operator=(IntElement const&) = delete;

    int value;
    IntElement* next = nullptr;
    IntElement* previous = nullptr;
};
