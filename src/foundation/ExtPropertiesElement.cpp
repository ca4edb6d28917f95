/*
 * Implements a named element that owns a list of child elements used as key/value pairs. addLast
 * wraps each pair in a new child whose name is the key and whose info is the value. The lookups
 * read those children by index or by key.
 */
#include "ExtPropertiesElement.h"

#include "StringTools.h"

ExtPropertiesElement::ExtPropertiesElement(const char* nameText, const char* infoText)
    : name(nameText), info(infoText), pairs(new ObjectLinkedList<ExtPropertiesElement>())
{
}

ExtPropertiesElement::~ExtPropertiesElement()
{
    delete pairs;
}

void ExtPropertiesElement::addLast(const char* key, const char* value)
{
    pairs->addLast(new ExtPropertiesElement(key, value));
}

int ExtPropertiesElement::getSize() const
{
    return pairs->getSize();
}

char* ExtPropertiesElement::getKey(int i) const
{
    ExtPropertiesElement* pair = pairs->getObject(i);
    return pair ? pair->name.getString() : nullptr;
}

char* ExtPropertiesElement::getData(int i) const
{
    ExtPropertiesElement* pair = pairs->getObject(i);
    return pair ? pair->info.getString() : nullptr;
}

char* ExtPropertiesElement::getKeyData(const char* key) const
{
    ObjectLinkElement<ExtPropertiesElement>* element = pairs->head;
    // Stops at the list's count or at its last link, whichever comes first; a match is
    // compareString returning 1.
    for (int i = 0; i < pairs->count && element; ++i, element = element->next) {
        if (StringTools::compareString(element->object->name.getString(), key) == 1)
            return element->object->info.getString();
    }
    return nullptr;
}
