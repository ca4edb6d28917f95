/*
 * Keeps a doubly linked chain of StringElement from head to tail with count elements, each
 * pointing to its own String; every index access walks from the head through elementAt, and the
 * sorts hand positions 0..count-1 to StringLinkedListQuickSort.
 */
#include "StringLinkedList.h"

#include "StringLinkedListQuickSort.h"

StringLinkedList::~StringLinkedList()
{
    removeAllStrings();
}

void StringLinkedList::addLast(String value)
{
    StringElement* element = new StringElement(value);
    if (count == 0) {
        head = tail = element;
    } else {
        tail->next = element;
        element->previous = tail;
        tail = element;
    }
    ++count;
}

// Null outside 0..count-1; index 3 follows next three times from the head.
StringElement* StringLinkedList::elementAt(int index) const
{
    if (index < 0 || index >= count)
        return nullptr;
    StringElement* element = head;
    for (int i = 0; i < index; ++i)
        element = element->next;
    return element;
}

String StringLinkedList::getString(int index) const
{
    StringElement* element = elementAt(index);
    return element ? String(*element->value) : String(0);
}

void StringLinkedList::setString(String value, int index)
{
    if (StringElement* element = elementAt(index))
        *element->value = value;
}

// Neighbours are linked past the element, or head and tail move when it sits at an end; removing
// the only element leaves both null.
int StringLinkedList::removeString(int index)
{
    StringElement* element = elementAt(index);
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

// Stops at count or at a null link, whichever comes first, and leaves the list empty and reusable.
void StringLinkedList::removeAllStrings()
{
    StringElement* element = head;
    for (int i = 0; i < count && element; ++i) {
        StringElement* next = element->next;
        delete element;
        element = next;
    }
    head = tail = nullptr;
    count = 0;
}

// An empty list passes high -1, which the sort treats as nothing to do.
void StringLinkedList::sortSmallestOrder()
{
    StringLinkedListQuickSort::sortSmallestOrder(this, 0, count - 1);
}

void StringLinkedList::sortLargestOrder()
{
    StringLinkedListQuickSort::sortLargestOrder(this, 0, count - 1);
}
