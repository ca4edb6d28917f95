#pragma once
// One element of a FloatLinkedList: the value and the links the list sets.
// Also used alone as a boxed float. Deleting it deletes nothing else.
// A name for ValueElement<float>: include this header, don't forward-declare.

#include "ValueElement.h"

using FloatElement = ValueElement<float>;
