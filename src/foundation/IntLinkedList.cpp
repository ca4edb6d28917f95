#include "IntLinkedList.h"

#include "IntArrayList.h"
#include "IntLinkedListQuickSort.h"

IntLinkedList::~IntLinkedList()
{
    removeAllInts();
}

void IntLinkedList::addLast(int value)
{
    IntElement* element = new IntElement(value);
    if (count == 0) {
        head = tail = element;
    } else {
        tail->next = element;
        element->previous = tail;
        tail = element;
    }
    ++count;
}

void IntLinkedList::addFirst(int value)
{
    IntElement* element = new IntElement(value);
    if (count == 0) {
        head = tail = element;
    } else {
        element->next = head;
        head->previous = element;
        head = element;
    }
    ++count;
}

IntElement* IntLinkedList::elementAt(int index) const
{
    if (index < 0 || index >= count)
        return nullptr;
    IntElement* element = head;
    for (int i = 0; i < index; ++i)
        element = element->next;
    return element;
}

int IntLinkedList::getInt(int index) const
{
    IntElement* element = elementAt(index);
    return element ? element->value : -1;
}

void IntLinkedList::setInt(int value, int index)
{
    if (IntElement* element = elementAt(index))
        element->value = value;
}

int IntLinkedList::removeInt(int index)
{
    IntElement* element = elementAt(index);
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

void IntLinkedList::removeAllInts()
{
    IntElement* element = head;
    for (int i = 0; i < count && element; ++i) {
        IntElement* next = element->next;
        delete element;
        element = next;
    }
    head = tail = nullptr;
    count = 0;
}

IntArrayList* IntLinkedList::clone() const
{
    IntArrayList* array = new IntArrayList(count);
    IntElement* element = head;
    for (int i = 0; i < array->size && element; ++i) {
        array->setInt(element->value, i);
        element = element->next;
    }
    return array;
}

void IntLinkedList::sortSmallestOrder()
{
    IntLinkedListQuickSort::sortSmallestOrder(this, 0, count - 1);
}

void IntLinkedList::sortLargestOrder()
{
    IntLinkedListQuickSort::sortLargestOrder(this, 0, count - 1);
}
