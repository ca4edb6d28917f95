#pragma once
// Quicksorts over positions low..high (both included) of a StringLinkedList,
// with ValueLinkedListQuickSort's contract: values move, elements stay, the
// range is clipped, ArrayQuickSort's partition decides where ties land.

#include "StringLinkedList.h"
#include "ValueLinkedListQuickSort.h"

class StringLinkedListQuickSort : public ValueLinkedListQuickSort<StringLinkedList> {};
