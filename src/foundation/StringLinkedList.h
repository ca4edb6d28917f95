#pragma once
// Doubly linked list of texts; each element owns its own copy. Indexes count
// from 0 at the head and every index access walks from the head. A read
// outside 0..count-1 gives the text "0"; writes and removals outside change
// nothing (removals then return 0). count is read directly by callers.
// Sorts are in unsigned byte order (a proper prefix first) and move texts
// between elements. Main thread only. The list itself is ValueLinkedList's.

#include "ArrayQuickSort.h"
#include "String.h"
#include "StringElement.h"
#include "ValueLinkedList.h"

// Texts are copied in and out of the element's own String. In the sort, ties
// count on both sides of the pivot, as the text partition has always done.
struct StringListTraits {
    using Element = StringElement;
    using Value = String;
    static String read(StringElement const* element) { return String(*element->value); }
    static void write(StringElement* element, String const& value) { *element->value = value; }
    static String missing() { return String(0); }
    static bool sortsAfter(String* text, String* pivot) { return ArrayQuickSort::compareBytes(text, pivot) >= 0; }
    static bool sortsBefore(String* text, String* pivot) { return ArrayQuickSort::compareBytes(text, pivot) <= 0; }
};

class StringLinkedList : public ValueLinkedList<StringListTraits> {
public:
    // A copy of the text at index.
    String getString(int index) const { return getValue(index); }
    void setString(String value, int index) { setValue(value, index); }
    // 1 when an element was removed (with its text), 0 outside.
    int removeString(int index) { return removeAt(index); }
    void removeAllStrings() { removeAll(); }
};
