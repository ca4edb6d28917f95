/*
 * Copies the values in list order into a new array of count elements.
 */
#include "FloatLinkedList.h"

#include "FloatArrayList.h"

FloatArrayList* FloatLinkedList::clone() const
{
    return copyInto(new FloatArrayList(count));
}
