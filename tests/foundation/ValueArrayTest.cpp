/*
 * Tests the three value lists IntArrayList, FloatArrayList and StringArrayList, and the page
 * allocator behind ZeroPages lists. Writes outside the bounds are ignored and reads there give 0
 * or null. A size of zero, a negative size, or one whose byte count overflows 32 bits gives size 0
 * and no storage. Lists built with ZeroPages draw zeroed blocks from M::callocPagesx, which must
 * be released with M::freex and the id it hands back. The helpers copy a list into a std::vector
 * so a whole list can be compared in one expectation.
 */
#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "M.h"
#include "String.h"
#include "StringArrayList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Reads each element through getInt, from 0 up to size.
std::vector<int> ints(IntArrayList const& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.size; ++i)
        v.push_back(a.getInt(i));
    return v;
}

std::vector<std::string> texts(StringArrayList const& a)
{
    std::vector<std::string> v;
    for (int i = 0; i < a.size; ++i) {
        const char* s = a.getString(i);
        // Null slots become "<empty>" so they can sit in a vector and stay distinct from a stored
        // "".
        v.push_back(s ? s : "<empty>");
    }
    return v;
}

// The caller owns the returned list. setInt takes the value first and the index second.
IntArrayList* intsOf(std::vector<int> const& values)
{
    IntArrayList* a = new IntArrayList(static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        a->setInt(values[i], static_cast<int>(i));
    return a;
}

}  // namespace

TEST(IntArrayListTest, SizedArrayIsZeroAndBoundsAreNeutral)
{
    IntArrayList a(3);
    EXPECT_EQ(a.size, 3);
    EXPECT_EQ(ints(a), (std::vector<int>{0, 0, 0}));
    // Covers one past the end, -1, a large index and INT_MIN; every write there is dropped and
    // every read gives 0.
    for (int outside : {3, -1, 1 << 30, -2147483647 - 1}) {
        a.setInt(7, outside);
        EXPECT_EQ(a.getInt(outside), 0) << outside;
    }
    EXPECT_EQ(ints(a), (std::vector<int>{0, 0, 0}));
    a.setInt(5, 2);
    EXPECT_EQ(a.getInt(2), 5);
}

TEST(IntArrayListTest, EmptyArraysHaveNoStorage)
{
    for (int n : {0, -4}) {
        IntArrayList a(n);
        EXPECT_EQ(a.size, 0);
        // A size of 0 or below leaves data null, so every operation below must do nothing on a
        // list without storage.
        EXPECT_EQ(a.data, nullptr);
        a.setInt(1, 0);
        EXPECT_EQ(a.getInt(0), 0);
        a.removeInt(0);
        a.clearBuffer(3);
        a.sortSmallestOrder();
        EXPECT_EQ(a.size, 0);
    }
}

// A size whose byte count does not fit the allocator's 32-bit size must not
// get a wrapped, far smaller block that the zero fill then overruns.
TEST(IntArrayListTest, SizeBeyondTheAllocatorGivesNoStorage)
{
    const int n = 0x40000001;  // n * 4 bytes wraps to 4 in 32 bits
    IntArrayList ints(n);
    FloatArrayList floats(n);
    StringArrayList texts(0x20000001);  // 8-byte slots wrap the same way
    // All three lists must end in the same empty state as a non-positive size: size 0 and null
    // data.
    for (auto [size, data] : {std::pair{ints.size, static_cast<void*>(ints.data)},
                              std::pair{floats.size, static_cast<void*>(floats.data)},
                              std::pair{texts.size, static_cast<void*>(texts.data)}}) {
        EXPECT_EQ(size, 0);
        EXPECT_EQ(data, nullptr);
    }
}

// Zeros from fresh pages (large lists) or the heap (small ones) read and
// behave as an ordinary zeroed list, grow, and are released by their owner.
TEST(IntArrayListTest, ListsFromFreshPagesAreOrdinaryZeroedLists)
{
    // The sizes range from empty and single-element lists up to ones spanning many pages, so both
    // the small and the large allocation paths are used.
    for (int n : {0, 1, 1000, 65536, 300001}) {
        auto list = std::make_unique<IntArrayList>(n, ZeroPages{});
        FloatArrayList floats(n, ZeroPages{});
        ASSERT_EQ(list->size, n);
        ASSERT_EQ(floats.size, n);
        bool zero = true;
        for (int i = 0; i < n; ++i)
            zero = zero && list->data[i] == 0 && floats.data[i] == 0.0f;
        EXPECT_TRUE(zero) << n;
        // With n = 0 the index is -1, so the write is ignored and the expected value stays 0.
        list->setInt(9, n - 1);
        floats.setFloat(2.5f, 0);
        EXPECT_EQ(list->getInt(n - 1), n > 0 ? 9 : 0);
        EXPECT_EQ(floats.getFloat(0), n > 0 ? 2.5f : 0.0f);
        // Growing moves the values to a heap block and frees the old one.
        list->addLast(4);
        ASSERT_EQ(list->size, n + 1);
        EXPECT_EQ(list->getInt(n), 4);
        EXPECT_EQ(list->getInt(n - 1), n > 0 ? 9 : 0);
        // The clone of a grown list must hold the same values, including the appended one.
        std::unique_ptr<IntArrayList> copy(list->clone());
        EXPECT_EQ(ints(*copy), ints(*list));
    }
    // The block itself: zero, writable, released with the id it set.
    int id = -1;
    // Asks for 1 MiB (1 << 20 bytes); the id written back is what freex needs to release the
    // block.
    auto* block = static_cast<unsigned char*>(M::callocPagesx(1u << 20, &id));
    ASSERT_NE(block, nullptr);
    // The OR of the first and last byte is 0 only when both bytes are 0.
    EXPECT_EQ(block[0] | block[(1u << 20) - 1], 0);
    block[(1u << 20) - 1] = 7;
    M::freex(block, id);
}

// A mapped block costs no page until written (nothing of the allocator's own
// is kept in it), and freex gives back the whole mapping, whatever its size.
TEST(ValueArrayListTest, MappedBlocksAreUntouchedAndFreedWhole)
{
    const long page = sysconf(_SC_PAGESIZE);
    // The sizes cover exactly 256 KiB, one byte more (which needs an extra, partial page) and 3
    // MiB.
    for (unsigned size : {256u * 1024u, 256u * 1024u + 1u, 3u << 20}) {
        SCOPED_TRACE(size);
        int id = -1;
        auto* block = static_cast<unsigned char*>(M::callocPagesx(size, &id));
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % static_cast<std::uintptr_t>(page), 0u);
        // Rounds up to whole pages: with 4096-byte pages, 262145 bytes gives 65 pages.
        const std::size_t pages = (size + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page);
        std::vector<unsigned char> resident(pages, 1);
        ASSERT_EQ(mincore(block, size, resident.data()), 0);
        // mincore sets the low bit of a page's entry when that page is resident; a fresh mapping
        // must have none resident.
        EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; }), 0);
        // Touches only the final page, so the freeing check below also covers a page that has been
        // written.
        block[size - 1] = 1;
        M::freex(block, id);
        for (std::size_t k = 0; k < pages; ++k) {
            unsigned char r = 0;
            // mincore fails with -1 on a range that is not mapped, so each page giving -1 shows
            // the whole mapping was returned.
            EXPECT_EQ(mincore(block + k * static_cast<std::size_t>(page), 1, &r), -1) << k;
        }
    }
}

TEST(IntArrayListTest, RemoveMovesTailDownAndIgnoresOutside)
{
    std::unique_ptr<IntArrayList> a(intsOf({1, 2, 3, 4}));
    // Removing index 1 moves 3 and 4 down one place.
    a->removeInt(1);
    EXPECT_EQ(ints(*a), (std::vector<int>{1, 3, 4}));
    // After that shift index 3 equals size, so it is outside and, like -1, is ignored.
    a->removeInt(3);
    a->removeInt(-1);
    EXPECT_EQ(ints(*a), (std::vector<int>{1, 3, 4}));
    a->removeInt(2);
    a->removeInt(0);
    // Removing from an already empty list does nothing.
    a->removeInt(0);
    EXPECT_EQ(a->size, 0);
    // addLast works again after the list has shrunk to nothing.
    a->addLast(9);
    EXPECT_EQ(ints(*a), (std::vector<int>{9}));
}

TEST(IntArrayListTest, AddLastGrowsByOne)
{
    IntArrayList a;
    for (int i = 0; i < 5; ++i)
        a.addLast(i * 10);
    EXPECT_EQ(ints(a), (std::vector<int>{0, 10, 20, 30, 40}));
}

TEST(IntArrayListTest, CursorStopsAtLastElement)
{
    IntArrayList a(3);
    a.resetInternIndex();
    // Five steps forward on three elements stop at the last index, 2; setInt and getInt without an
    // index then use the cursor.
    for (int i = 0; i < 5; ++i)
        a.internIndexForward();
    EXPECT_EQ(a.getInternIndex(), 2);
    a.setInt(9);
    EXPECT_EQ(a.getInt(2), 9);
    EXPECT_EQ(a.getInt(), 9);

    for (int n : {0, 1}) {
        IntArrayList small(n);
        // With 0 or 1 elements the cursor cannot move off index 0.
        small.internIndexForward();
        EXPECT_EQ(small.getInternIndex(), 0);
    }
}

TEST(IntArrayListTest, CloneIsIndependent)
{
    std::unique_ptr<IntArrayList> a(intsOf({4, 5, 6}));
    a->internIndexForward();
    std::unique_ptr<IntArrayList> b(a->clone());
    EXPECT_EQ(ints(*b), ints(*a));
    // The clone starts with its cursor at 0, even though the source's cursor had moved, and it has
    // its own storage.
    EXPECT_EQ(b->getInternIndex(), 0);
    b->setInt(99, 0);
    EXPECT_EQ(a->getInt(0), 4);

    IntArrayList empty;
    std::unique_ptr<IntArrayList> c(empty.clone());
    EXPECT_EQ(c->size, 0);
}

TEST(IntArrayListTest, ClearBufferSetsEveryElement)
{
    IntArrayList a(4);
    a.clearBuffer(-3);
    EXPECT_EQ(ints(a), (std::vector<int>{-3, -3, -3, -3}));
}

struct IntSortCase {
    const char* name;
    std::vector<int> input;
    std::vector<int> ascending;
    std::vector<int> descending;
};

// gtest uses this PrintTo to show a failing case by its name.
void PrintTo(IntSortCase const& c, std::ostream* os)
{
    *os << c.name;
}

class IntArraySortTest : public ::testing::TestWithParam<IntSortCase> {};

TEST_P(IntArraySortTest, SortsBothWays)
{
    IntSortCase const& c = GetParam();
    std::unique_ptr<IntArrayList> a(intsOf(c.input));
    a->sortSmallestOrder();
    EXPECT_EQ(ints(*a), c.ascending);
    std::unique_ptr<IntArrayList> b(intsOf(c.input));
    b->sortLargestOrder();
    EXPECT_EQ(ints(*b), c.descending);
}

// The name generator turns each case name into the test's suffix, such as
// Cases/IntArraySortTest.SortsBothWays/Ties.
INSTANTIATE_TEST_SUITE_P(Cases, IntArraySortTest,
                         ::testing::Values(IntSortCase{"Ties", {3, 1, 2, 1}, {1, 1, 2, 3}, {3, 2, 1, 1}},
                                           IntSortCase{"Empty", {}, {}, {}}, IntSortCase{"One", {7}, {7}, {7}},
                                           IntSortCase{"AllEqual", {2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
                                           IntSortCase{"Mixed", {-5, 9, 0, -5, 9, 3}, {-5, -5, 0, 3, 9, 9},
                                                       {9, 9, 3, 0, -5, -5}}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(FloatArrayListTest, BoundsAndGrowthWithoutStorage)
{
    FloatArrayList a(0);
    EXPECT_EQ(a.getFloat(0), 0.0f);
    // The write to index 0 of an empty list is ignored; addLast then grows the list from no
    // storage.
    a.setFloat(1.0f, 0);
    EXPECT_EQ(a.size, 0);
    a.addLast(2.5f);
    EXPECT_EQ(a.size, 1);
    EXPECT_EQ(a.getFloat(0), 2.5f);
    EXPECT_EQ(a.getFloat(1), 0.0f);
    EXPECT_EQ(a.getFloat(-1), 0.0f);
}

TEST(FloatArrayListTest, SortsLeaveArrayUnchanged)
{
    FloatArrayList a(2);
    a.setFloat(3.0f, 0);
    a.setFloat(1.0f, 1);
    // Both float sorts leave the order as it was, so 3, 1 stays 3, 1.
    a.sortSmallestOrder();
    a.sortLargestOrder();
    EXPECT_EQ(a.getFloat(0), 3.0f);
    EXPECT_EQ(a.getFloat(1), 1.0f);
}

TEST(FloatArrayListTest, RemoveCloneClearAndCursor)
{
    FloatArrayList a(3);
    a.clearBuffer(0.5f);
    a.setFloat(1.5f, 1);
    // Removing index 0 moves 1.5 down to index 0; index 5 is outside and is ignored.
    a.removeFloat(0);
    a.removeFloat(5);
    ASSERT_EQ(a.size, 2);
    EXPECT_EQ(a.getFloat(0), 1.5f);
    std::unique_ptr<FloatArrayList> b(a.clone());
    b->setFloat(7.0f, 1);
    EXPECT_EQ(a.getFloat(1), 0.5f);
    // Two steps on two elements stop at index 1, the last one.
    a.internIndexForward();
    a.internIndexForward();
    EXPECT_EQ(a.getInternIndex(), 1);
    a.setFloat(4.0f);
    EXPECT_EQ(a.getFloat(), 4.0f);
}

TEST(StringArrayListTest, SlotsOwnTheirCopies)
{
    StringArrayList a(2);
    EXPECT_EQ(a.getString(0), nullptr);
    String text("abc");
    a.setString(text, 0);
    ASSERT_NE(a.getString(0), nullptr);
    // The slot holds its own copy, so a later assignment to text does not reach it.
    EXPECT_NE(a.getString(0), text.getString());
    text = "xyz";
    EXPECT_STREQ(a.getString(0), "abc");

    // A null String pointer leaves the slot as it was, while a null C string empties it.
    a.setString(static_cast<String const*>(nullptr), 0);
    EXPECT_STREQ(a.getString(0), "abc");
    a.setString(static_cast<const char*>(nullptr), 0);
    EXPECT_EQ(a.getString(0), nullptr);

    // Index 2 equals size, so, like -1, it is outside: the write is dropped and the read gives
    // null.
    a.setString("q", 2);
    a.setString("q", -1);
    EXPECT_EQ(a.getString(2), nullptr);
    EXPECT_EQ(a.getString(-1), nullptr);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"<empty>", "<empty>"}));
}

TEST(StringArrayListTest, AddRemoveAndCursor)
{
    StringArrayList a;
    String b("b");
    a.addLast("a");
    a.addLast(&b);
    a.addLast(b);
    // addLast takes a C string, a String pointer or a String; a null C string adds an empty slot.
    a.addLast(static_cast<const char*>(nullptr));
    EXPECT_EQ(texts(a), (std::vector<std::string>{"a", "b", "b", "<empty>"}));
    a.removeString(1);
    // Index 4 is past the three remaining elements and is ignored.
    a.removeString(4);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"a", "b", "<empty>"}));
    // Nine steps stop at index 2, the last slot.
    for (int i = 0; i < 9; ++i)
        a.internIndexForward();
    a.setString("end");
    EXPECT_STREQ(a.getString(), "end");
    EXPECT_EQ(a.getInternIndex(), 2);
}

TEST(StringArrayListTest, SortsInByteOrder)
{
    StringArrayList a;
    for (const char* s : {"b", "ab", "a", ""})
        a.addLast(s);
    a.addLast(static_cast<const char*>(nullptr));
    // A single byte above the ASCII range; the expected order puts it last, so the comparison
    // works on unsigned bytes.
    a.addLast("\xe9");
    a.sortSmallestOrder();
    // The empty String and "" both sort first; their mutual order is open.
    std::vector<std::string> up = texts(a);
    EXPECT_EQ(std::vector<std::string>(up.begin() + 2, up.end()), (std::vector<std::string>{"a", "ab", "b", "\xe9"}));
    a.sortLargestOrder();
    std::vector<std::string> down = texts(a);
    // Only the first four are checked, because the null slot and "" share the bottom and their
    // order is open.
    EXPECT_EQ(std::vector<std::string>(down.begin(), down.begin() + 4),
              (std::vector<std::string>{"\xe9", "b", "ab", "a"}));
}

TEST(StringArrayListTest, SpecExampleAscending)
{
    StringArrayList a(4);
    const char* input[] = {"b", "ab", "a", ""};
    for (int i = 0; i < 4; ++i)
        a.setString(input[i], i);
    // With no null slot in the list, the whole ascending order is fixed.
    a.sortSmallestOrder();
    EXPECT_EQ(texts(a), (std::vector<std::string>{"", "a", "ab", "b"}));
}

// The partition decides where equal texts end up: the pivot (the last "b")
// lands before the earlier "b".
TEST(StringArrayListTest, EqualTextsFollowThePartition)
{
    StringArrayList a;
    for (const char* s : {"b", "a", "b"})
        a.addLast(s);
    // The String pointers are kept so the test can see which object ends up in which slot after
    // the sort.
    String* first = a.data[0];
    String* last = a.data[2];
    a.sortSmallestOrder();
    EXPECT_EQ(texts(a), (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(a.data[1], last);
    EXPECT_EQ(a.data[2], first);
}

TEST(StringArrayListTest, AddStringToArrayLeavesOldBlock)
{
    String x("x");
    String y("y");
    String* old[] = {&x};
    int id = -1;
    // Returns a new block with the old entries and y appended; the old array is left as it was,
    // and the new block is freed with the id written back.
    String** block = StringArrayList::addStringToArray(old, 1, &y, &id);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], &x);
    EXPECT_EQ(block[1], &y);
    EXPECT_EQ(old[0], &x);
    M::freex(block, id);
}
