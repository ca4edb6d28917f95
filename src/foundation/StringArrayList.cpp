#include "StringArrayList.h"

#include "ArrayQuickSort.h"
#include "M.h"
#include "String.h"

StringArrayList::StringArrayList(int n)
{
    if (n < 1)
        return;
    data = static_cast<String**>(M::mallocx(static_cast<unsigned>(n) * sizeof(String*), &memoryId));
    if (!data)
        return;
    for (int i = 0; i < n; ++i)
        data[i] = new String();
    size = n;
}

StringArrayList::~StringArrayList()
{
    if (!data)
        return;
    for (int i = 0; i < size; ++i)
        delete data[i];
    M::freex(data, memoryId);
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
    append(new String(text));
}

void StringArrayList::addLast(String const* text)
{
    append(new String(text));
}

void StringArrayList::addLast(String const& text)
{
    append(new String(text));
}

void StringArrayList::append(String* text)
{
    int id = -1;
    String** block = addStringToArray(data, size, text, &id);
    if (!block) {
        delete text;
        return;
    }
    if (data)
        M::freex(data, memoryId);
    data = block;
    memoryId = id;
    ++size;
}

String** StringArrayList::addStringToArray(String** texts, int n, String* text, int* memoryId)
{
    if (n < 0)
        n = 0;
    String** block = static_cast<String**>(M::mallocx(static_cast<unsigned>(n + 1) * sizeof(String*), memoryId));
    if (!block)
        return nullptr;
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
    for (int i = index + 1; i < size; ++i)
        data[i - 1] = data[i];
    --size;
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
