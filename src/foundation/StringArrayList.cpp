/*
 * StringArrayList adds ownership of Strings to ValueArrayList's pointer block. The constructor
 * fills each slot with a new empty String and the destructor deletes them. Setters assign into the
 * String already in the slot, so the pointer never changes. addLast makes a heap copy and hands it
 * to appendOwned, which deletes the copy when ValueArrayList::append fails, so nothing leaks.
 * removeString deletes the slot's String before removeAt closes the gap.
 */
#include "StringArrayList.h"

#include "ArrayQuickSort.h"
#include "M.h"
#include "String.h"

StringArrayList::StringArrayList(int n) : ValueArrayList(n)
{
    for (int i = 0; i < size; ++i)
        data[i] = new String();
}

StringArrayList::~StringArrayList()
{
    // The data test covers a list whose block was never allocated.
    for (int i = 0; i < size && data; ++i)
        delete data[i];
}

char* StringArrayList::getString(int index) const
{
    return inside(index) ? data[index]->getString() : nullptr;
}

void StringArrayList::setString(String const& text, int index)
{
    if (inside(index))
        *data[index] = text;
}

void StringArrayList::setString(String const* text, int index)
{
    if (text && inside(index))
        *data[index] = *text;
}

void StringArrayList::setString(const char* text, int index)
{
    if (inside(index))
        *data[index] = text;
}

void StringArrayList::addLast(const char* text)
{
    appendOwned(new String(text));
}

void StringArrayList::addLast(String const* text)
{
    appendOwned(new String(text));
}

void StringArrayList::addLast(String const& text)
{
    appendOwned(new String(text));
}

void StringArrayList::appendOwned(String* text)
{
    if (!append(text))
        delete text;
}

String** StringArrayList::addStringToArray(String** texts, int n, String* text, int* memoryId)
{
    if (n < 0)
        n = 0;
    // The memory id goes back through memoryId so the caller can free the block with M::freex.
    String** block = static_cast<String**>(M::mallocx(static_cast<unsigned>(n + 1) * sizeof(String*), memoryId));
    if (!block)
        return nullptr;
    // A null texts gives null pointers in the first n slots. For example, n = 2 with texts gives
    // {texts[0], texts[1], text}.
    for (int i = 0; i < n; ++i)
        block[i] = texts ? texts[i] : nullptr;
    block[n] = text;
    return block;
}

void StringArrayList::removeString(int index)
{
    if (!inside(index))
        return;
    delete data[index];
    removeAt(index);
}

void StringArrayList::sortSmallestOrder()
{
    if (size >= 2)
        ArrayQuickSort::sortSmallestStringOrder(data, 0, size - 1);
}

void StringArrayList::sortLargestOrder()
{
    if (size >= 2)
        ArrayQuickSort::sortLargestStringOrder(data, 0, size - 1);
}
