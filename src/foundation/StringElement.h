#pragma once
// One element of a StringLinkedList: an owned copy of the text and the links
// the list sets. Deleting it deletes the text.

#include "String.h"

class StringElement {
public:
    explicit StringElement(String const& text) : value(new String(text)) {}
    ~StringElement() { delete value; }
    StringElement(StringElement const&) = delete;
    StringElement& operator=(StringElement const&) = delete;

    String* value;
    StringElement* next = nullptr;
    StringElement* previous = nullptr;
};
