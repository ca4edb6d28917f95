// The quicksorts take the last element as pivot, so sorted, reversed and
// all-equal input split every range into one element and the rest. Their depth
// must still stay logarithmic: each sort runs here on a thread whose stack is
// far too small for one frame per element.
#include "ArrayQuickSort.h"
#include "FloatLinkedList.h"
#include "IntArrayList.h"
#include "IntLinkedList.h"
#include "ObjectLinkedList.h"
#include "String.h"
#include "StringArrayList.h"
#include "StringLinkedList.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// If each of the 5000 elements took one nested frame, those frames would have to fit in about 13
// bytes apiece within the 64 KiB stack.
constexpr int kCount = 5000;
constexpr size_t kStackBytes = 64 * 1024;

// This is the pthread entry point; it turns the opaque pointer back into the std::function passed
// by runOnSmallStack.
void* runTask(void* task)
{
    (*static_cast<std::function<void()>*>(task))();
    return nullptr;
}

// task is a by-value parameter living in this frame. Joining before returning keeps &task valid
// for as long as the thread uses it.
void runOnSmallStack(std::function<void()> task)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, kStackBytes), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, runTask, &task), 0);
    // The attributes are destroyed only after the thread has finished, so its stack size setting
    // stays in effect throughout.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

enum class Shape { Sorted, Reversed, AllEqual };

// Lets gtest print a failing parameter as its enumerator number.
void PrintTo(Shape shape, std::ostream* os)
{
    *os << static_cast<int>(shape);
}

// Sorted yields 0..4999, Reversed yields 5000 down to 1, and AllEqual yields 7 for every position.
int valueAt(Shape shape, int i)
{
    switch (shape) {
    case Shape::Sorted:
        return i;
    case Shape::Reversed:
        return kCount - i;
    case Shape::AllEqual:
        break;
    }
    return 7;
}

// Zero-padded so that byte order and value order agree with the numbers.
std::string textOf(int v)
{
    std::string s = std::to_string(v);
    // Six digits is more than the 4 that 5000 needs; for example, 7 becomes "000007", so plain
    // text comparison orders strings as the numbers do.
    return std::string(6 - s.size(), '0') + s;
}

class SortDepthTest : public ::testing::TestWithParam<Shape> {};

TEST_P(SortDepthTest, IntArrayBothWays)
{
    // A fresh list is filled for each direction, so the descending sort also starts from the
    // chosen shape.
    for (bool ascending : {true, false}) {
        IntArrayList a(kCount);
        for (int i = 0; i < kCount; ++i)
            a.setInt(valueAt(GetParam(), i), i);
        // The lambda captures by reference, which is sound because runOnSmallStack joins the
        // thread before the checks read a.
        runOnSmallStack([&] { ascending ? a.sortSmallestOrder() : a.sortLargestOrder(); });
        for (int i = 1; i < kCount; ++i) {
            ASSERT_TRUE(ascending ? a.getInt(i - 1) <= a.getInt(i) : a.getInt(i - 1) >= a.getInt(i)) << i;
        }
    }
}

TEST_P(SortDepthTest, StringArrayBothWays)
{
    for (bool ascending : {true, false}) {
        StringArrayList a(kCount);
        for (int i = 0; i < kCount; ++i)
            a.setString(textOf(valueAt(GetParam(), i)).c_str(), i);
        runOnSmallStack([&] { ascending ? a.sortSmallestOrder() : a.sortLargestOrder(); });
        for (int i = 1; i < kCount; ++i) {
            std::string x = a.getString(i - 1);
            std::string y = a.getString(i);
            ASSERT_TRUE(ascending ? x <= y : x >= y) << i;
        }
    }
}

TEST_P(SortDepthTest, LinkedLists)
{
    IntLinkedList ints;
    FloatLinkedList floats;
    StringLinkedList texts;
    for (int i = 0; i < kCount; ++i) {
        ints.addLast(valueAt(GetParam(), i));
        floats.addLast(static_cast<float>(valueAt(GetParam(), i)));
        texts.addLast(String(textOf(valueAt(GetParam(), i)).c_str()));
    }
    runOnSmallStack([&] {
        // The three lists sort in mixed directions: ints ascending, floats descending and texts
        // ascending.
        ints.sortSmallestOrder();
        floats.sortLargestOrder();
        texts.sortSmallestOrder();
    });
    // clone yields an IntArrayList copy in list order, which the unique_ptr frees, so ranks can be
    // read by index.
    std::unique_ptr<IntArrayList> sortedInts(ints.clone());
    // The start value 2^30 lies above every value, so the first comparison always passes. Storing
    // it as an int is exact because all values are whole numbers.
    int previousFloat = 1 << 30;
    std::string previousText;
    StringElement* text = texts.head;
    FloatElement* value = floats.head;
    // The text and float lists are walked node by node in step with i, so each must hold exactly
    // kCount nodes.
    for (int i = 0; i < kCount; ++i, text = text->next, value = value->next) {
        if (i > 0) {
            ASSERT_LE(sortedInts->getInt(i - 1), sortedInts->getInt(i));
        }
        ASSERT_LE(value->value, previousFloat);
        previousFloat = static_cast<int>(value->value);
        ASSERT_LE(previousText, std::string(text->value->getString()));
        previousText = text->value->getString();
    }
}

TEST_P(SortDepthTest, ObjectListOrder)
{
    ObjectLinkedList<int> list;
    for (int i = 0; i < kCount; ++i)
        list.addLast(new int(i), String(valueAt(GetParam(), i)));
    // The arguments are the first index, the last index and a starting 0. The keys are the Strings
    // built from valueAt.
    runOnSmallStack([&] { list.sortLargestValueOrderNoMove(0, kCount - 1, 0); });
    for (int k = 1; k < kCount; ++k) {
        // orderAt(k) is read as the insertion position of the k-th ranked element; valueAt on that
        // position recovers its key for the non-increasing check.
        int before = valueAt(GetParam(), list.orderAt(k - 1));
        int after = valueAt(GetParam(), list.orderAt(k));
        ASSERT_GE(before, after) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SortDepthTest,
                         ::testing::Values(Shape::Sorted, Shape::Reversed, Shape::AllEqual),
                         [](auto const& info) {
                             // Gives the readable suffix each instantiated test carries in its
                             // name.
                             switch (info.param) {
                             case Shape::Sorted:
                                 return std::string("Sorted");
                             case Shape::Reversed:
                                 return std::string("Reversed");
                             case Shape::AllEqual:
                                 break;
                             }
                             return std::string("AllEqual");
                         });

}  // namespace
