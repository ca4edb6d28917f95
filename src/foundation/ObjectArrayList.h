#pragma once
// Array of slots, each empty or holding one owned object with a String key.
// A slot filled by setObject or the unkeyed addLast is keyed by the decimal
// text of its index, otherwise by the caller's text. Keys compare exactly and
// case-sensitively; lookups take the first match from slot 0.
// Ownership: the list deletes its objects (T's destructor) when it is deleted
// and when setObject overwrites an occupied slot; removeObject hands the object
// back to the caller and deletes only the slot's record and key.
// Indexes outside 0..size-1 read null and write or remove nothing. The cursor
// stops one past the last slot, where it reads null. size is read directly.
// Main thread only.

#include "M.h"
#include "ObjectLinkElement.h"
#include "String.h"
#include "StringTools.h"

#include <algorithm>
#include <climits>

template <class T>
class ObjectArrayList {
public:
    using Element = ObjectLinkElement<T>;

    // n empty slots; n < 1 gives a list without storage.
    explicit ObjectArrayList(int n = 0) : stringTools(new StringTools()), keyText(new String())
    {
        if (n < 1 || !fitsAllocator(n))
            return;
        slots = static_cast<Element**>(M::mallocx(static_cast<unsigned>(n * sizeof(Element*)), &memoryId));
        if (!slots)
            return;
        for (int i = 0; i < n; ++i)
            slots[i] = nullptr;
        size = capacity = n;
    }

    ~ObjectArrayList()
    {
        for (int i = 0; i < size; ++i) {
            if (slots[i]) {
                delete slots[i]->object;
                delete slots[i];
            }
        }
        if (slots)
            M::freex(slots, memoryId);
        delete keyText;
        delete stringTools;
    }

    ObjectArrayList(ObjectArrayList const&) = delete;
    ObjectArrayList& operator=(ObjectArrayList const&) = delete;

    // Stores object in slot index, deleting an object held there before
    // (unless it is the same one); the slot is keyed by the index text.
    void setObject(T* object, int index)
    {
        if (!inside(index))
            return;
        *keyText = String(index);
        Element* slot = slots[index];
        if (slot) {
            if (slot->object != object)
                delete slot->object;
            slot->object = object;
            *slot->key = *keyText;
        } else {
            slots[index] = new Element(*keyText);
            slots[index]->object = object;
        }
    }

    // Appends one slot keyed by the decimal text of its index. When no block
    // can be allocated nothing is stored and the caller keeps the object.
    void addLast(T* object)
    {
        *keyText = String(size);
        append(object, *keyText);
    }

    void addLast(T* object, String const& key) { append(object, key); }

    T* getObject(int index) const { return inside(index) && slots[index] ? slots[index]->object : nullptr; }

    T* getObjectByName(String name) const
    {
        int index = getObjectIndexByName(name);
        return index < 0 ? nullptr : slots[index]->object;
    }

    // Index of the first occupied slot keyed by name; -1 when none.
    int getObjectIndexByName(String name) const
    {
        for (int i = 0; i < size; ++i) {
            if (slots[i] && stringTools->compareString(slots[i]->key->getString(), name.getString()) == 1)
                return i;
        }
        return -1;
    }

    // Takes slot index out (later slots move down one). The object is not
    // deleted; the slot's record and key are.
    void removeObject(int index)
    {
        if (!inside(index))
            return;
        delete slots[index];
        for (int i = index + 1; i < size; ++i)
            slots[i - 1] = slots[i];
        --size;
        if (size == 0) {
            M::freex(slots, memoryId);
            slots = nullptr;
            memoryId = -1;
            capacity = 0;
        }
    }

    int getSize() const { return size; }

    void resetInternIndex() { internIndex = 0; }
    T* getObject() const { return getObject(internIndex); }
    void internIndexForward()
    {
        if (internIndex < size)
            ++internIndex;
    }

    Element** slots = nullptr;  // null when the list has no storage
    int size = 0;
    StringTools* stringTools;
    String* keyText;  // work text for the decimal key of a new slot
    int internIndex = 0;
    int memoryId = -1;

private:
    // The allocator takes a 32-bit byte count: a larger block would wrap to a
    // small one that the list then overruns.
    static bool fitsAllocator(int n) { return static_cast<unsigned long long>(n) <= UINT_MAX / sizeof(Element*); }

    bool inside(int index) const { return static_cast<unsigned>(index) < static_cast<unsigned>(size); }

    void append(T* object, String const& key)
    {
        if (size == INT_MAX)
            return;
        if (size == capacity) {
            // Doubling keeps a list built by appends linear in its length.
            const int grown = size > INT_MAX / 2 ? INT_MAX : std::max(4, 2 * size);
            const int room = fitsAllocator(grown) ? grown : size + 1;
            if (!fitsAllocator(room))
                return;
            int id = -1;
            Element** block = static_cast<Element**>(M::mallocx(static_cast<unsigned>(room * sizeof(Element*)), &id));
            if (!block)
                return;
            for (int i = 0; i < size; ++i)
                block[i] = slots[i];
            if (slots)
                M::freex(slots, memoryId);
            slots = block;
            memoryId = id;
            capacity = room;
        }
        Element* element = new Element(key);
        element->object = object;
        slots[size] = element;
        ++size;
    }

    int capacity = 0;  // slots the block holds; size .. capacity-1 are unused
};
