#pragma once
// Doubly linked list of owned objects, each stored with a String key: the
// caller's text, or the decimal text of the element's index for the unkeyed
// append. Keys compare exactly and case-sensitively; lookups take the first
// match from the head. Deleting the list or removeAllObjects deletes every
// object with T's destructor, with its key and record.
// The order list holds one element index per element (0..count-1 after
// appends); the value-order sort reorders only it, never the elements, so
// the sorted sequence is getObject(order->getInt(k)).
// The cursor walks from the head; past the last element, and on an empty
// list, it reads null. Main thread only.

#include "ArrayQuickSort.h"
#include "IntLinkedList.h"
#include "ObjectLinkElement.h"
#include "String.h"
#include "StringTools.h"

#include <cstddef>
#include <vector>

template <class T>
class ObjectLinkedList {
public:
    using Element = ObjectLinkElement<T>;

    ObjectLinkedList() : orderList(new IntLinkedList()) {}
    ~ObjectLinkedList()
    {
        removeAllObjects();
        delete orderList;
    }
    ObjectLinkedList(ObjectLinkedList const&) = delete;
    ObjectLinkedList& operator=(ObjectLinkedList const&) = delete;

    // Appends object keyed by a copy of key; returns the object appended.
    T* addLast(T* object, String const& key) { return append(object, new Element(key)); }

    // Appends object keyed by the decimal text of its index.
    T* addLast(T* object) { return append(object, new Element(count)); }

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

    void removeAllObjects()
    {
        cursor = nullptr;
        if (count == 0)
            return;
        orderList->removeAllInts();
        Element* element = head;
        for (int i = 0; i < count && element; ++i) {
            Element* next = element->next;
            delete element->object;
            delete element;
            element = next;
        }
        head = tail = nullptr;
        count = 0;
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
            ArrayQuickSort::sortRange(range.order.data(), 0, range.last(), range.smaller(), range.larger());
        else
            ArrayQuickSort::sortRange(range.order.data(), 0, range.last(), range.larger(), range.smaller());
        storeOrder(range);
    }

    // One partition step of that sort; returns the pivot's final position.
    int partitionValueOrderNoMove(int low, int high, int mode)
    {
        OrderRange range;
        if (!loadOrder(low, high, range))
            return high > low ? low : high;
        int p;
        if (mode == 0)
            p = ArrayQuickSort::partitionRange(range.order.data(), 0, range.last(), range.smaller(), range.larger());
        else
            p = ArrayQuickSort::partitionRange(range.order.data(), 0, range.last(), range.larger(), range.smaller());
        storeOrder(range);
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
    IntLinkedList* orderList;
    Element* cursor = nullptr;

private:
    T* append(T* object, Element* element)
    {
        if (count != 0 && !tail) {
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
        orderList->addLast(count - 1);
        return tail->object;
    }

    // Keys of all elements by element index, and the order values of the
    // range, read once: the order list and the elements are index-walked lists.
    struct OrderRange {
        std::vector<String const*> keys;
        std::vector<int> order;
        int low = 0;

        int last() const { return static_cast<int>(order.size()) - 1; }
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

    bool loadOrder(int low, int high, OrderRange& range) const
    {
        if (low < 0)
            low = 0;
        if (high > count - 1)
            high = count - 1;
        if (high > orderList->count - 1)
            high = orderList->count - 1;
        if (high <= low)
            return false;
        Element* element = head;
        for (int i = 0; i < count && element; ++i, element = element->next)
            range.keys.push_back(element->key);
        IntElement* value = orderList->elementAt(low);
        for (int k = low; k <= high && value; ++k, value = value->next)
            range.order.push_back(value->value);
        range.low = low;
        return true;
    }

    void storeOrder(OrderRange const& range)
    {
        IntElement* value = orderList->elementAt(range.low);
        for (int v : range.order) {
            value->value = v;
            value = value->next;
        }
    }
};
