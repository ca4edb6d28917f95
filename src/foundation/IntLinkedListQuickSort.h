#pragma once
// Quicksorts over positions low..high (both included) of an IntLinkedList,
// with ValueLinkedListQuickSort's contract: values move, elements stay, the
// range is clipped, ArrayQuickSort's partition decides where ties land.

#include "IntLinkedList.h"
#include "ValueLinkedListQuickSort.h"

class IntLinkedListQuickSort : public ValueLinkedListQuickSort<IntLinkedList> {};
