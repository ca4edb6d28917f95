/*
 * Copies the values in list order into a new array of count elements.
 */
#include "IntLinkedList.h"

#include "IntArrayList.h"

IntArrayList* IntLinkedList::clone() const
{
    return copyInto(new IntArrayList(count));
}
