#pragma once
// One element of a plain value list (IntLinkedList, FloatLinkedList): the
// value and the links the list sets. Also used alone as a boxed value.
// Deleting it deletes nothing else. V is copied by value.

template <class V>
class ValueElement {
public:
    explicit ValueElement(V v) : value(v) {}
    ~ValueElement() = default;
    ValueElement(ValueElement const&) = delete;
    ValueElement& operator=(ValueElement const&) = delete;

    V value;
    ValueElement* next = nullptr;
    ValueElement* previous = nullptr;
};
