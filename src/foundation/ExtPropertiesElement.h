#pragma once
// One named row of an ExtProperties file, or one key/value pair of a row (the
// pair's name is the key, its info text the value). Owns its pair list.
// Texts handed out are the element's own buffers. Main thread only.

#include "ObjectLinkedList.h"
#include "String.h"

class ExtPropertiesElement {
public:
    // Copies both texts; a null text gives an empty String.
    ExtPropertiesElement(const char* name, const char* info);
    ~ExtPropertiesElement();
    ExtPropertiesElement(ExtPropertiesElement const&) = delete;
    ExtPropertiesElement& operator=(ExtPropertiesElement const&) = delete;

    void addLast(const char* key, const char* value);
    int getSize() const;
    // Key / value text of pair i; null outside 0..getSize()-1.
    char* getKey(int i) const;
    char* getData(int i) const;
    // Value text of the first pair keyed key (exact); null when none.
    char* getKeyData(const char* key) const;

    String name;
    String info;
    ObjectLinkedList<ExtPropertiesElement>* pairs;
};
