#pragma once
// The doubly linked list behind IntLinkedList, FloatLinkedList and
// StringLinkedList. Owns its elements (Traits::Element, built from a Value;
// deleting one deletes what it owns). Traits reads and writes an element's
// value, gives the value a read outside the list returns, and orders the
// element's value member for the sorts (see ValueLinkedListQuickSort).
// Indexes count from 0 at the head; every index access walks from the head.
// Writes and removals outside 0..count-1 change nothing (removals then
// return 0). count is read directly by callers. Main thread only.
// The public lists name the value accessors; the base keeps them protected.

#include "ValueElement.h"
#include "ValueLinkedListQuickSort.h"

// Traits of a list whose elements hold the value itself; a miss reads -1.
template <class V>
struct PlainValueTraits {
    using Element = ValueElement<V>;
    using Value = V;
    static V read(Element const* element) { return element->value; }
    static void write(Element* element, V value) { element->value = value; }
    static V missing() { return V(-1); }
    static bool sortsAfter(V value, V pivot) { return value > pivot; }
    static bool sortsBefore(V value, V pivot) { return value < pivot; }
};

template <class Traits_>
class ValueLinkedList {
public:
    using Traits = Traits_;
    using Element = typename Traits::Element;
    using Value = typename Traits::Value;

    ValueLinkedList(ValueLinkedList const&) = delete;
    ValueLinkedList& operator=(ValueLinkedList const&) = delete;

    void addLast(Value const& value)
    {
        Element* element = new Element(value);
        if (count == 0) {
            head = tail = element;
        } else {
            tail->next = element;
            element->previous = tail;
            tail = element;
        }
        ++count;
    }

    // Whole list, ascending / descending.
    void sortSmallestOrder() { ValueLinkedListQuickSort<ValueLinkedList>::sortSmallestOrder(this, 0, count - 1); }
    void sortLargestOrder() { ValueLinkedListQuickSort<ValueLinkedList>::sortLargestOrder(this, 0, count - 1); }

    // The element at index, or null outside 0..count-1.
    Element* elementAt(int index) const
    {
        if (index < 0 || index >= count)
            return nullptr;
        Element* element = head;
        for (int i = 0; i < index; ++i)
            element = element->next;
        return element;
    }

    Element* head = nullptr;
    Element* tail = nullptr;
    int count = 0;

protected:
    ValueLinkedList() = default;
    ~ValueLinkedList() { removeAll(); }

    void addFirst(Value value)
    {
        Element* element = new Element(value);
        if (count == 0) {
            head = tail = element;
        } else {
            element->next = head;
            head->previous = element;
            head = element;
        }
        ++count;
    }

    Value getValue(int index) const
    {
        Element* element = elementAt(index);
        return element ? Traits::read(element) : Traits::missing();
    }

    void setValue(Value value, int index)
    {
        if (Element* element = elementAt(index))
            Traits::write(element, value);
    }

    int removeAt(int index)
    {
        Element* element = elementAt(index);
        if (!element)
            return 0;
        if (element == head)
            head = element->next;
        else
            element->previous->next = element->next;
        if (element == tail)
            tail = element->previous;
        else
            element->next->previous = element->previous;
        if (head)
            head->previous = nullptr;
        if (tail)
            tail->next = nullptr;
        delete element;
        --count;
        if (count == 0)
            head = tail = nullptr;
        return 1;
    }

    void removeAll()
    {
        Element* element = head;
        for (int i = 0; i < count && element; ++i) {
            Element* next = element->next;
            delete element;
            element = next;
        }
        head = tail = nullptr;
        count = 0;
    }

    // Fills array (a ValueArrayList of the same values) in list order.
    template <class Array>
    Array* copyInto(Array* array) const
    {
        Element* element = head;
        for (int i = 0; i < array->size && element; ++i) {
            array->data[i] = Traits::read(element);
            element = element->next;
        }
        return array;
    }
};
