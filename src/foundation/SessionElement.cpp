/*
 * Copies the given name onto the heap; the destructor deletes that copy.
 */
#include "SessionElement.h"

#include "String.h"

SessionElement::SessionElement(String& name, long value) : name(new String(name)), value(value) {}

SessionElement::~SessionElement() { delete name; }
