#pragma once
// Quicksorts over positions low..high (both included) of a FloatLinkedList,
// with ValueLinkedListQuickSort's contract: values move, elements stay, the
// range is clipped, ArrayQuickSort's partition decides where ties land.

#include "FloatLinkedList.h"
#include "ValueLinkedListQuickSort.h"

class FloatLinkedListQuickSort : public ValueLinkedListQuickSort<FloatLinkedList> {};
