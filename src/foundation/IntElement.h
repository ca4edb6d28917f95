#pragma once
// One element of an IntLinkedList: the value and the links the list sets.
// Also used alone as a boxed int. Deleting it deletes nothing else.
// A name for ValueElement<int>: include this header, don't forward-declare.

#include "ValueElement.h"

using IntElement = ValueElement<int>;
