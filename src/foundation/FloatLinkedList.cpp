#include "FloatLinkedList.h"

#include "FloatArrayList.h"
#include "FloatLinkedListQuickSort.h"

FloatLinkedList::~FloatLinkedList()
{
    removeAllFloats();
}

void FloatLinkedList::addLast(float value)
{
    FloatElement* element = new FloatElement(value);
    if (count == 0) {
        head = tail = element;
    } else {
        tail->next = element;
        element->previous = tail;
        tail = element;
    }
    ++count;
}

void FloatLinkedList::addFirst(float value)
{
    FloatElement* element = new FloatElement(value);
    if (count == 0) {
        head = tail = element;
    } else {
        element->next = head;
        head->previous = element;
        head = element;
    }
    ++count;
}

FloatElement* FloatLinkedList::elementAt(int index) const
{
    if (index < 0 || index >= count)
        return nullptr;
    FloatElement* element = head;
    for (int i = 0; i < index; ++i)
        element = element->next;
    return element;
}

float FloatLinkedList::getFloat(int index) const
{
    FloatElement* element = elementAt(index);
    return element ? element->value : -1.0f;
}

void FloatLinkedList::setFloat(float value, int index)
{
    if (FloatElement* element = elementAt(index))
        element->value = value;
}

int FloatLinkedList::removeFloat(int index)
{
    FloatElement* element = elementAt(index);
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

void FloatLinkedList::removeAllFloats()
{
    FloatElement* element = head;
    for (int i = 0; i < count && element; ++i) {
        FloatElement* next = element->next;
        delete element;
        element = next;
    }
    head = tail = nullptr;
    count = 0;
}

FloatArrayList* FloatLinkedList::clone() const
{
    FloatArrayList* array = new FloatArrayList(count);
    FloatElement* element = head;
    for (int i = 0; i < array->size && element; ++i) {
        array->setFloat(element->value, i);
        element = element->next;
    }
    return array;
}

void FloatLinkedList::sortSmallestOrder()
{
    FloatLinkedListQuickSort::sortSmallestOrder(this, 0, count - 1);
}

void FloatLinkedList::sortLargestOrder()
{
    FloatLinkedListQuickSort::sortLargestOrder(this, 0, count - 1);
}
