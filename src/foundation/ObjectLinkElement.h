#pragma once
// The record behind every object held by ObjectLinkedList and ObjectArrayList:
// an owned copy of the key and the held object. The record never deletes the
// object (the containers do that); deleting the record deletes the key.
// The links are used by the linked list only and are null in an array slot.

#include "String.h"

template <class T>
class ObjectLinkElement {
public:
    explicit ObjectLinkElement(String const& keyText) : key(new String(keyText)) {}
    ~ObjectLinkElement() { delete key; }
    ObjectLinkElement(ObjectLinkElement const&) = delete;
    ObjectLinkElement& operator=(ObjectLinkElement const&) = delete;

    String* key;
    T* object = nullptr;
    ObjectLinkElement* next = nullptr;
    ObjectLinkElement* previous = nullptr;
};
