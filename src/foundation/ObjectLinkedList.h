#pragma once
// Doubly linked list of owned objects, each stored with a String key: the
// caller's text, or the decimal text of the element's index for the unkeyed
// append. Keys compare exactly and case-sensitively; lookups take the first
// match from the head. Deleting the list or removeAllObjects deletes every
// object with T's destructor, with its key and record.
// The order list holds one element index per element (0..count-1 after
// appends); the value-order sort reorders only it, never the elements, so
// the sorted sequence is getObject(orderAt(k)). It is one array, not a
// list: an object may hold hundreds of thousands of elements.
// The cursor walks from the head; past the last element, and on an empty
// list, it reads null. Main thread only.

#include "ArrayQuickSort.h"
#include "ObjectLinkElement.h"
#include "String.h"
#include "StringTools.h"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

template <class T>
class ObjectLinkedList {
public:
    using Element = ObjectLinkElement<T>;

    ObjectLinkedList() = default;
    ~ObjectLinkedList() { removeAllObjects(); }
    ObjectLinkedList(ObjectLinkedList const&) = delete;
    ObjectLinkedList& operator=(ObjectLinkedList const&) = delete;

    // Appends object keyed by a copy of key; returns the object appended.
    T* addLast(T* object, String const& key) { return append(object, new Element(key)); }

    // Appends object keyed by the decimal text of its index.
    T* addLast(T* object) { return append(object, new Element(count)); }

    // As addLast(new T(args...)), but the object is made inside its
    // element's own block: one allocation, not two, and none at all in room
    // that reserve made, for lists of very many small objects (a mesh may
    // name hundreds of thousands of surfaces).
    template <class... Args>
    T* emplaceLast(Args&&... args)
    {
        ObjectInBlock* element;
        if (spare > 0) {
            element = new (nextRoom) ObjectInBlock(count, std::forward<Args>(args)...);
            ++nextRoom;
            --spare;
            element->deleteWithObject = [](Element* e) { static_cast<ObjectInBlock*>(e)->~ObjectInBlock(); };
        } else {
            element = new ObjectInBlock(count, std::forward<Args>(args)...);
            element->deleteWithObject = [](Element* e) { delete static_cast<ObjectInBlock*>(e); };
        }
        return append(&element->value, element);
    }

    // Room for the next n emplaceLast calls in one allocation. The room goes
    // when the list is emptied or deleted; without memory, nothing is made
    // and the calls allocate one by one.
    void reserve(int n)
    {
        if (n <= spare)
            return;
        void* room = ::operator new(static_cast<std::size_t>(n) * sizeof(ObjectInBlock), std::nothrow);
        if (!room)
            return;
        rooms.push_back(room);
        nextRoom = static_cast<ObjectInBlock*>(room);
        spare = n;
    }

    T* getObject(int index) const
    {
        Element* element = elementAt(index);
        return element ? element->object : nullptr;
    }

    T* getObjectByName(String name) const
    {
        Element* element = head;
        for (int i = 0; i < count && element; ++i, element = element->next) {
            if (StringTools::compareString(element->key->getString(), name.getString()) == 1)
                return element->object;
        }
        return nullptr;
    }

    int getSize() const { return count; }

    // Entry k of the order list; 0 outside it.
    int orderAt(int k) const
    {
        return k >= 0 && k < static_cast<int>(orderList.size()) ? orderList[static_cast<std::size_t>(k)] : 0;
    }

    void removeAllObjects()
    {
        cursor = nullptr;
        orderList.clear();
        Element* element = head;
        for (int i = 0; i < count && element; ++i) {
            Element* next = element->next;
            destroy(element);
            element = next;
        }
        head = tail = nullptr;
        count = 0;
        for (void* room : rooms)
            ::operator delete(room);
        rooms.clear();
        nextRoom = nullptr;
        spare = 0;
    }

    void resetInternIndex() { cursor = head; }
    T* getObject() const { return cursor ? cursor->object : nullptr; }
    void internIndexForward()
    {
        if (cursor)
            cursor = cursor == tail ? nullptr : cursor->next;
    }

    // Sorts order-list positions low..high by the elements' keys in value order
    // (longer key larger, equal lengths by unsigned bytes): mode 0 largest
    // first, any other mode smallest first. The range is clipped to the list.
    void sortLargestValueOrderNoMove(int low, int high, int mode)
    {
        OrderRange range;
        if (!loadOrder(low, high, range))
            return;
        if (mode == 0)
            ArrayQuickSort::sortRange(range.order, 0, range.last(), range.smaller(), range.larger());
        else
            ArrayQuickSort::sortRange(range.order, 0, range.last(), range.larger(), range.smaller());
    }

    // One partition step of that sort; returns the pivot's final position.
    int partitionValueOrderNoMove(int low, int high, int mode)
    {
        OrderRange range;
        if (!loadOrder(low, high, range))
            return high > low ? low : high;
        int p;
        if (mode == 0)
            p = ArrayQuickSort::partitionRange(range.order, 0, range.last(), range.smaller(), range.larger());
        else
            p = ArrayQuickSort::partitionRange(range.order, 0, range.last(), range.larger(), range.smaller());
        return range.low + p;
    }

    // The element at index, or null outside 0..count-1.
    Element* elementAt(int index) const
    {
        if (index < 0 || index >= count)
            return nullptr;
        Element* element = head;
        for (int i = 0; i < index && element; ++i)
            element = element->next;
        return element;
    }

    Element* head = nullptr;
    Element* tail = nullptr;
    int count = 0;
    std::vector<int> orderList;
    Element* cursor = nullptr;

private:
    struct ObjectInBlock : Element {
        template <class... Args>
        explicit ObjectInBlock(int index, Args&&... args) : Element(index), value(std::forward<Args>(args)...)
        {
        }
        T value;
    };

    // Blocks from reserve, and the unused part of the last one.
    std::vector<void*> rooms;
    ObjectInBlock* nextRoom = nullptr;
    int spare = 0;

    // The element and its object.
    static void destroy(Element* element)
    {
        if (element->deleteWithObject) {
            element->deleteWithObject(element);
            return;
        }
        delete element->object;
        delete element;
    }

    T* append(T* object, Element* element)
    {
        if (count != 0 && !tail) {
            // An object made with its element goes with it; one handed in stays the caller's.
            if (element->deleteWithObject)
                destroy(element);
            else
                delete element;
            return nullptr;
        }
        element->object = object;
        if (count == 0) {
            head = tail = element;
        } else {
            tail->next = element;
            element->previous = tail;
            tail = element;
        }
        ++count;
        orderList.push_back(count - 1);
        return tail->object;
    }

    // Keys of all elements by element index, read once (the elements are a
    // linked list), and the order values of the range.
    struct OrderRange {
        std::vector<String const*> keys;
        int* order = nullptr;
        int low = 0;
        int high = 0;

        int last() const { return high - low; }
        String const* keyOf(int v) const
        {
            return v >= 0 && v < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(v)] : nullptr;
        }
        // <0, 0, >0: key of a is smaller, equal, larger in value order.
        int compare(int a, int b) const
        {
            String const* x = keyOf(a);
            String const* y = keyOf(b);
            int lx = x && x->getString() ? x->getLength() : 0;
            int ly = y && y->getString() ? y->getLength() : 0;
            if (lx != ly)
                return lx < ly ? -1 : 1;
            return ArrayQuickSort::compareBytes(x, y);
        }
        auto smaller() const
        {
            return [this](int v, int pivot) { return compare(v, pivot) < 0; };
        }
        auto larger() const
        {
            return [this](int v, int pivot) { return compare(v, pivot) > 0; };
        }
    };

    bool loadOrder(int low, int high, OrderRange& range)
    {
        if (low < 0)
            low = 0;
        if (high > count - 1)
            high = count - 1;
        if (high > static_cast<int>(orderList.size()) - 1)
            high = static_cast<int>(orderList.size()) - 1;
        if (high <= low)
            return false;
        Element* element = head;
        for (int i = 0; i < count && element; ++i, element = element->next)
            range.keys.push_back(element->key);
        range.order = orderList.data() + low;
        range.low = low;
        range.high = high;
        return true;
    }
};
