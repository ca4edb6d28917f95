#pragma once
// The record behind every object held by ObjectLinkedList and ObjectArrayList:
// an owned copy of the key and the held object. The record never deletes the
// object (the containers do that); the key lives in the record (key points
// at it), so a record costs one allocation, its key text included when short.
// The links are used by the linked list only and are null in an array slot.

#include "String.h"

template <class T>
class ObjectLinkElement {
public:
    explicit ObjectLinkElement(String const& keyText) : ownKey(keyText) {}
    // Keyed by the decimal text of index.
    explicit ObjectLinkElement(int index) : ownKey(index) {}
    ObjectLinkElement(ObjectLinkElement const&) = delete;
    ObjectLinkElement& operator=(ObjectLinkElement const&) = delete;

private:
    String ownKey;

public:
    String* const key = &ownKey;
    T* object = nullptr;
    ObjectLinkElement* next = nullptr;
    ObjectLinkElement* previous = nullptr;
    // Set when the object lives in this record's own block (ObjectLinkedList's
    // emplaceLast): deletes both, as the object is never deleted apart.
    void (*deleteWithObject)(ObjectLinkElement*) = nullptr;
};
