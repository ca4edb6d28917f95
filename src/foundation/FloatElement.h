#pragma once
// One element of an FloatLinkedList: the value and the links the list sets.
// Also used alone as a boxed float. Deleting it deletes nothing else.

class FloatElement {
public:
    explicit FloatElement(float v) : value(v) {}
    ~FloatElement() = default;
    FloatElement(FloatElement const&) = delete;
    FloatElement& operator=(FloatElement const&) = delete;

    float value;
    FloatElement* next = nullptr;
    FloatElement* previous = nullptr;
};
