/*
 * Exercises the doubly linked int, float and String lists: reads and writes outside the list,
 * head, tail, next and previous links after adds and removes, copying of stored strings, cloning
 * into array lists, in-place sorting in both directions, and the quicksort helper's partition and
 * sub-range sort. The helpers flatten a list into a std::vector through indexed reads, so each
 * result is compared as one whole sequence. expectLinked also walks the raw elements, so a wrong
 * count or a broken back-link fails even when the indexed reads look right.
 */
#include "FloatArrayList.h"
#include "FloatLinkedList.h"
#include "IntArrayList.h"
#include "IntLinkedList.h"
#include "IntLinkedListQuickSort.h"
#include "String.h"
#include "StringLinkedList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Goes through getInt for each index, so it checks indexed lookup rather than the links.
std::vector<int> ints(IntLinkedList const& list)
{
    std::vector<int> v;
    for (int i = 0; i < list.count; ++i)
        v.push_back(list.getInt(i));
    return v;
}

// Copies the characters into std::string so that equality compares text and not String objects.
std::vector<std::string> texts(StringLinkedList const& list)
{
    std::vector<std::string> v;
    for (int i = 0; i < list.count; ++i)
        v.push_back(list.getString(i).getString());
    return v;
}

// Walks the links both ways, so a stale head, tail or link shows up.
void expectLinked(IntLinkedList const& list, std::vector<int> const& values)
{
    // A fatal assert returns at once on a length mismatch, before either walk can run past the
    // expected values.
    ASSERT_EQ(list.count, static_cast<int>(values.size()));
    IntElement* e = list.head;
    for (int v : values) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->value, v);
        e = e->next;
    }
    // The forward walk must end in null after the last value, so a tail whose next was not cleared
    // fails here.
    EXPECT_EQ(e, nullptr);
    e = list.tail;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->value, *it);
        e = e->previous;
    }
    // Likewise the head's previous must be null after the backward walk.
    EXPECT_EQ(e, nullptr);
}

}  // namespace

TEST(LinkedValueListTest, ReadsOutsideGiveNeutralValues)
{
    IntLinkedList ints;
    FloatLinkedList floats;
    StringLinkedList strings;
    EXPECT_EQ(ints.count, 0);
    // Reads on an empty list give -1, -1.0f and a String reading "0" instead of failing.
    EXPECT_EQ(ints.getInt(0), -1);
    EXPECT_EQ(floats.getFloat(0), -1.0f);
    EXPECT_STREQ(strings.getString(0).getString(), "0");
    floats.addLast(2.5f);
    // Index -1 and index equal to count both count as outside.
    EXPECT_EQ(floats.getFloat(-1), -1.0f);
    EXPECT_EQ(floats.getFloat(1), -1.0f);
    EXPECT_EQ(floats.getFloat(0), 2.5f);
}

TEST(LinkedValueListTest, AddFirstAddLastAndRemove)
{
    IntLinkedList list;
    list.addLast(1);
    list.addLast(2);
    list.addFirst(0);
    expectLinked(list, {0, 1, 2});
    // The call returns 1 here, while the two indices outside the list return 0 and leave it
    // unchanged.
    EXPECT_EQ(list.removeInt(1), 1);
    expectLinked(list, {0, 2});
    EXPECT_EQ(list.removeInt(2), 0);
    EXPECT_EQ(list.removeInt(-1), 0);
    expectLinked(list, {0, 2});
}

TEST(LinkedValueListTest, RemovingHeadTailAndOnlyElementKeepsLinks)
{
    IntLinkedList list;
    for (int v : {1, 2, 3})
        list.addLast(v);
    // Removing the middle element and then appending checks that the tail still points at the last
    // element.
    list.removeInt(2);
    list.addLast(4);
    expectLinked(list, {1, 2, 4});
    list.removeInt(0);
    list.addFirst(0);
    expectLinked(list, {0, 2, 4});
    // Emptying by repeated index-0 removal must leave head and tail null, or the next addLast
    // links to a freed element.
    while (list.count > 0)
        list.removeInt(0);
    expectLinked(list, {});
    list.addLast(5);
    expectLinked(list, {5});
    list.removeAllInts();
    list.addFirst(6);
    expectLinked(list, {6});
}

TEST(LinkedValueListTest, SetOutsideChangesNothing)
{
    IntLinkedList numbers;
    StringLinkedList strings;
    for (int v : {1, 2, 3}) {
        numbers.addLast(v);
        strings.addLast(String(v));
    }
    // setInt takes the value first and the index second, so here -1 and 3 (equal to count) are
    // ignored and only index 1 becomes 8.
    numbers.setInt(9, -1);
    numbers.setInt(9, 3);
    numbers.setInt(8, 1);
    EXPECT_EQ(ints(numbers), (std::vector<int>{1, 8, 3}));
    strings.setString(String("x"), 5);
    strings.setString(String("y"), 0);
    EXPECT_EQ(texts(strings), (std::vector<std::string>{"y", "2", "3"}));
}

TEST(LinkedValueListTest, StringListKeepsCopiesAndReleasesThem)
{
    StringLinkedList list;
    String text("abc");
    list.addLast(text);
    // The list keeps its own copy: changing the source and the String returned by getString both
    // leave the stored "abc".
    text = "changed";
    String copy = list.getString(0);
    copy = "also changed";
    EXPECT_EQ(texts(list), (std::vector<std::string>{"abc"}));
    list.addLast(String("d"));
    // removeString returns 1 when an element was removed.
    EXPECT_EQ(list.removeString(0), 1);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"d"}));
    list.removeAllStrings();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
    list.addLast(String("e"));  // the destructor releases this one
}

TEST(LinkedValueListTest, CloneMakesArrays)
{
    IntLinkedList empty;
    // An empty list clones to size 0 with null data, and the caller owns the returned array list.
    std::unique_ptr<IntArrayList> none(empty.clone());
    EXPECT_EQ(none->size, 0);
    EXPECT_EQ(none->data, nullptr);

    IntLinkedList list;
    for (int v : {3, 1, 2})
        list.addLast(v);
    std::unique_ptr<IntArrayList> a(list.clone());
    ASSERT_EQ(a->size, 3);
    EXPECT_EQ(a->getInt(0), 3);
    EXPECT_EQ(a->getInt(1), 1);
    EXPECT_EQ(a->getInt(2), 2);

    FloatLinkedList floats;
    floats.addLast(0.5f);
    // addFirst puts 1.5 ahead of 0.5, and the clone keeps that list order.
    floats.addFirst(1.5f);
    std::unique_ptr<FloatArrayList> f(floats.clone());
    ASSERT_EQ(f->size, 2);
    EXPECT_EQ(f->getFloat(0), 1.5f);
    EXPECT_EQ(f->getFloat(1), 0.5f);
}

TEST(LinkedValueListTest, SortsBothWays)
{
    IntLinkedList list;
    // The repeated 5 checks that equal values both survive the sort.
    for (int v : {5, 3, 5, 1})
        list.addLast(v);
    IntElement* head = list.head;
    list.sortSmallestOrder();
    expectLinked(list, {1, 3, 5, 5});
    EXPECT_EQ(list.head, head);  // values move, elements stay
    list.sortLargestOrder();
    expectLinked(list, {5, 5, 3, 1});

    FloatLinkedList floats;
    for (float v : {0.5f, -2.0f, 3.25f, 0.5f})
        floats.addLast(v);
    floats.sortSmallestOrder();
    std::unique_ptr<FloatArrayList> up(floats.clone());
    EXPECT_EQ((std::vector<float>(up->data, up->data + up->size)), (std::vector<float>{-2.0f, 0.5f, 0.5f, 3.25f}));
    floats.sortLargestOrder();
    std::unique_ptr<FloatArrayList> down(floats.clone());
    EXPECT_EQ((std::vector<float>(down->data, down->data + down->size)),
              (std::vector<float>{3.25f, 0.5f, 0.5f, -2.0f}));

    StringLinkedList strings;
    // Strings compare by characters, so the prefix "a" sorts before "ab", which sorts before "b".
    for (const char* s : {"b", "a", "ab"})
        strings.addLast(String(s));
    strings.sortSmallestOrder();
    EXPECT_EQ(texts(strings), (std::vector<std::string>{"a", "ab", "b"}));
    strings.sortLargestOrder();
    EXPECT_EQ(texts(strings), (std::vector<std::string>{"b", "ab", "a"}));
}

TEST(LinkedValueListTest, PartitionPlacesPivotAndSortsSubranges)
{
    IntLinkedList list;
    for (int v : {3, 1, 2})
        list.addLast(v);
    // The return value is the pivot's final index: after partitioning {3, 1, 2}, the 2 sits at
    // index 1 with 1 before it and 3 after it.
    EXPECT_EQ(IntLinkedListQuickSort::partitionSmallestOrder(&list, 0, 2), 1);
    expectLinked(list, {1, 2, 3});
    // In largest order, 3 ends at index 0 with the smaller values after it.
    EXPECT_EQ(IntLinkedListQuickSort::partitionLargestOrder(&list, 0, 2), 0);
    expectLinked(list, {3, 2, 1});

    IntLinkedList part;
    for (int v : {9, 4, 3, 2, 0})
        part.addLast(v);
    // Both bounds are inclusive, so indices 1 to 3 sort 4, 3, 2 and leave 9 and 0 in place.
    IntLinkedListQuickSort::sortSmallestOrder(&part, 1, 3);
    expectLinked(part, {9, 2, 3, 4, 0});
    IntLinkedListQuickSort::sortSmallestOrder(&part, -5, 50);  // clipped to the list
    expectLinked(part, {0, 2, 3, 4, 9});
}
