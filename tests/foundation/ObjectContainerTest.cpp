/*
 * Tests the two owning object containers: a linked list that keeps a separate order list of
 * indices, and a slot array whose records hold each object and its key String. Counted's static
 * counter is reset by the fixture's SetUp, so each test can see which objects a container deletes
 * on clear, overwrite and destruction. The helpers read the lists' own fields (orderList, slots,
 * key) so that tests can check index order and keys directly. Parameterized cases check the
 * value-order sort, which permutes only the order list and leaves each object at its index.
 */
#include "IntArrayList.h"
#include "ObjectArrayList.h"
#include "ObjectLinkedList.h"
#include "String.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Element type whose destructor counts, so tests see exactly which objects a
// container deletes.
struct Counted {
    explicit Counted(int i) : id(i) {}
    // Counts every destruction, whether by a container, by a test's own delete or by a stack
    // object leaving scope; tests compare running totals against this.
    ~Counted() { ++deleted; }
    int id;
    // Shared by all tests, but only the ObjectContainerTest fixture resets it, so
    // ValueOrderSortTest cases never read it.
    static int deleted;
};
int Counted::deleted = 0;

class ObjectContainerTest : public ::testing::Test {
protected:
    // Zeroing before each test makes expected counts independent of objects deleted by earlier
    // tests.
    void SetUp() override { Counted::deleted = 0; }
};

template <class T>
std::vector<int> order(ObjectLinkedList<T> const& list)
{
    // Returns by value the permutation of element indices that the value-order sort rearranges.
    return list.orderList;
}

std::string keyOf(ObjectArrayList<Counted> const& list, int slot)
{
    // The caller must pass an occupied slot within range, because the record pointer is
    // dereferenced without a check.
    return list.slots[slot]->key->getString();
}

}  // namespace

TEST_F(ObjectContainerTest, LinkedUnkeyedAppendsUseIndexKeys)
{
    ObjectLinkedList<Counted> list;
    Counted* first = new Counted(0);
    // addLast returns the pointer it was given, so an append can be used directly in an
    // assignment.
    EXPECT_EQ(list.addLast(first), first);
    Counted* second = list.addLast(new Counted(1));
    Counted* third = list.addLast(new Counted(2));
    EXPECT_EQ(list.getSize(), 3);
    EXPECT_EQ(order(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.getObject(1), second);
    // Without a key, each object is named by its index as decimal text, so "2" finds the third
    // object.
    EXPECT_EQ(list.getObjectByName(String("2")), third);
    EXPECT_EQ(list.getObjectByName(String("0")), first);
    EXPECT_EQ(list.getObject(-1), nullptr);
    EXPECT_EQ(list.getObject(3), nullptr);
    EXPECT_EQ(list.getObjectByName(String("3")), nullptr);
    // A default-constructed String matches no element, not even one that is keyed by its index.
    EXPECT_EQ(list.getObjectByName(String()), nullptr);
}

TEST_F(ObjectContainerTest, LinkedKeysAreExactAndFirstMatchWins)
{
    ObjectLinkedList<Counted> list;
    Counted* a = list.addLast(new Counted(0), String("Wall"));
    list.addLast(new Counted(1), String("wall"));
    list.addLast(new Counted(2), String("Wall"));
    Counted* empty = list.addLast(new Counted(3), String(""));
    // The first element whose key matches is returned, so the later duplicate "Wall" is never
    // reached by name.
    EXPECT_EQ(list.getObjectByName(String("Wall")), a);
    EXPECT_EQ(list.getObjectByName(String("wall"))->id, 1);
    // Matching is case-sensitive and covers the whole key: neither another case nor a prefix finds
    // anything.
    EXPECT_EQ(list.getObjectByName(String("WALL")), nullptr);
    EXPECT_EQ(list.getObjectByName(String("Wal")), nullptr);
    EXPECT_EQ(list.getObjectByName(String("")), empty);
    EXPECT_EQ(list.getObjectByName(String()), nullptr);  // the empty String is not ""
}

TEST_F(ObjectContainerTest, LinkedListDeletesEveryObjectOnce)
{
    {
        ObjectLinkedList<Counted> list;
        // Clearing an empty list deletes nothing.
        list.removeAllObjects();
        EXPECT_EQ(Counted::deleted, 0);
        for (int i = 0; i < 3; ++i)
            list.addLast(new Counted(i));
        // Each held object is deleted once and the size drops to zero.
        list.removeAllObjects();
        EXPECT_EQ(Counted::deleted, 3);
        EXPECT_EQ(list.getSize(), 0);
        EXPECT_EQ(list.getObject(0), nullptr);
        list.addLast(new Counted(7));
        list.addLast(new Counted(8));
        // Index keys restart as well: the first object appended after clearing is named "0".
        EXPECT_EQ(list.getObjectByName(String("0"))->id, 7);
        EXPECT_EQ(order(list), (std::vector<int>{0, 1}));
    }
    // Destruction deletes the two objects still held, so the total is 3 + 2 = 5.
    EXPECT_EQ(Counted::deleted, 5);
}

// Objects made inside their elements read, key, sort and go exactly as
// appended ones, mixed in one list; the sanitizers see any delete of the
// wrong block.
TEST_F(ObjectContainerTest, LinkedObjectsMadeInTheirElementsAreHeldAsAppendedOnes)
{
    {
        ObjectLinkedList<Counted> list;
        // emplaceLast builds the object from the constructor arguments and returns it; the list
        // then owns it like an appended one.
        Counted* a = list.emplaceLast(10);
        list.addLast(new Counted(11));
        Counted* c = list.emplaceLast(12);
        EXPECT_EQ(a->id, 10);
        EXPECT_EQ(list.getSize(), 3);
        EXPECT_EQ(list.getObject(0), a);
        EXPECT_EQ(list.getObject(2), c);
        EXPECT_EQ(list.getObjectByName(String("2")), c);
        EXPECT_EQ(order(list), (std::vector<int>{0, 1, 2}));
        // Largest first over keys "0" "1" "2" reverses the order list, while getObject(i) still
        // returns the same objects.
        list.sortLargestValueOrderNoMove(0, 2, 0);  // keys "0" "1" "2"
        EXPECT_EQ(order(list), (std::vector<int>{2, 1, 0}));
        list.removeAllObjects();
        EXPECT_EQ(Counted::deleted, 3);
        list.emplaceLast(20);
        list.addLast(new Counted(21));
        EXPECT_EQ(list.getObjectByName(String("0"))->id, 20);
        // Nothing new is deleted while the list still holds the two objects.
        EXPECT_EQ(Counted::deleted, 3);
    }
    EXPECT_EQ(Counted::deleted, 5);
}

// Objects made in reserved room, past it and appended between them; room
// left unused; the list emptied and filled again.
TEST_F(ObjectContainerTest, LinkedObjectsMadeInReservedRoomGoWithTheList)
{
    {
        ObjectLinkedList<Counted> list;
        // Of these three places, the two emplaced objects below take two; the object passed to
        // addLast takes none.
        list.reserve(3);
        list.emplaceLast(0);
        list.addLast(new Counted(1));
        list.emplaceLast(2);
        list.reserve(2);  // still room for one: nothing new
        list.emplaceLast(3);
        list.emplaceLast(4);  // past the room
        std::vector<int> ids;
        // Reading by index shows that emplaced and appended objects follow append order, including
        // the one built past the room.
        for (int i = 0; i < list.getSize(); ++i)
            ids.push_back(list.getObject(i)->id);
        EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(list.getObjectByName(String("3"))->id, 3);
        list.removeAllObjects();
        // Clearing deletes all five, however each was made.
        EXPECT_EQ(Counted::deleted, 5);
        list.reserve(4);
        list.removeAllObjects();  // room never used
        list.reserve(2);
        list.emplaceLast(5);
        EXPECT_EQ(list.getObject(0)->id, 5);
        EXPECT_EQ(order(list), (std::vector<int>{0}));
    }
    // Only the object emplaced after the last reserve remains to delete: 5 + 1 = 6.
    EXPECT_EQ(Counted::deleted, 6);
}

TEST_F(ObjectContainerTest, LinkedCursorReadsNullPastTheEnd)
{
    ObjectLinkedList<Counted> list;
    // On an empty list, the reset cursor reads null, and so does one moved forward.
    list.resetInternIndex();
    EXPECT_EQ(list.getObject(), nullptr);
    list.internIndexForward();
    EXPECT_EQ(list.getObject(), nullptr);

    for (int i = 0; i < 3; ++i)
        list.addLast(new Counted(i));
    list.resetInternIndex();
    // Each forward step moves to the next element in index order.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(list.getObject(), nullptr);
        EXPECT_EQ(list.getObject()->id, i);
        list.internIndexForward();
    }
    // Further steps past the end keep reading null instead of wrapping around.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.getObject(), nullptr);
        list.internIndexForward();
    }

    // A cursor left on an element must not outlive it.
    list.resetInternIndex();
    list.removeAllObjects();
    // Once the list is emptied, the cursor reads null both where it stood and after another step.
    EXPECT_EQ(list.getObject(), nullptr);
    list.internIndexForward();
    EXPECT_EQ(list.getObject(), nullptr);
}

// One sort case: keys in append order, the sort mode, and the order list expected after sorting
// the whole range.
struct ValueOrderCase {
    const char* name;
    std::vector<const char*> keys;
    // The cases show that 0 sorts largest first, while 1 and any other value sort smallest first.
    int mode;
    std::vector<int> order;
};

// Lets gtest show a failing case by its name.
void PrintTo(ValueOrderCase const& c, std::ostream* os)
{
    *os << c.name;
}

class ValueOrderSortTest : public ::testing::TestWithParam<ValueOrderCase> {};

TEST_P(ValueOrderSortTest, SortsOrderListOnly)
{
    ValueOrderCase const& c = GetParam();
    ObjectLinkedList<Counted> list;
    int n = static_cast<int>(c.keys.size());
    for (int i = 0; i < n; ++i)
        list.addLast(new Counted(i), String(c.keys[static_cast<size_t>(i)]));
    // Keys compare by length first and then byte by byte at equal length: "10" ranks above "9",
    // and "07" above "1", with "" lowest. So {"07","10","","1"} largest first gives 1,0,3,2.
    list.sortLargestValueOrderNoMove(0, n - 1, c.mode);
    EXPECT_EQ(order(list), c.order);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(list.getObject(i)->id, i);  // nothing moved
}

// Ties: equal keys are never moved by a scan, so their final order follows the
// partition exactly (later "7" before earlier "7" below).
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueOrderSortTest,
    ::testing::Values(ValueOrderCase{"LargestFirst", {"9", "10", "2"}, 0, {1, 0, 2}},
                      ValueOrderCase{"SmallestFirst", {"9", "10", "2"}, 1, {2, 0, 1}},
                      ValueOrderCase{"AnyOtherModeIsSmallestFirst", {"9", "10", "2"}, -3, {2, 0, 1}},
                      ValueOrderCase{"TiesLargestFirst", {"2", "7", "2", "7", "2"}, 0, {3, 1, 2, 0, 4}},
                      ValueOrderCase{"TiesSmallestFirst", {"2", "7", "2", "7", "2"}, 1, {0, 4, 2, 3, 1}},
                      ValueOrderCase{"BytesAtEqualLength", {"07", "10", "", "1"}, 0, {1, 0, 3, 2}},
                      ValueOrderCase{"Single", {"5"}, 0, {0}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(ObjectContainerTest, ValueOrderPartitionAndRange)
{
    ObjectLinkedList<Counted> list;
    for (const char* k : {"3", "1", "2"})
        list.addLast(new Counted(0), String(k));
    // Over keys "3","1","2", smallest first, this returns 1 and leaves order 1,2,0, that is keys
    // 1,2,3, with key "2" at position 1.
    EXPECT_EQ(list.partitionValueOrderNoMove(0, 2, 1), 1);
    EXPECT_EQ(order(list), (std::vector<int>{1, 2, 0}));
    // Only positions 1 and 2 are sorted: their entries 2,0 (keys "2","3") become 0,2, and position
    // 0 stays.
    list.sortLargestValueOrderNoMove(1, 2, 0);
    EXPECT_EQ(order(list), (std::vector<int>{1, 0, 2}));
    // Once clipped to 0..2, all three are sorted largest first: keys 3,2,1 are indices 0,2,1.
    list.sortLargestValueOrderNoMove(-4, 99, 0);  // clipped to the list
    EXPECT_EQ(order(list), (std::vector<int>{0, 2, 1}));
}

TEST_F(ObjectContainerTest, ArrayUnkeyedAppendsUseIndexKeys)
{
    // A list made with zero slots allocates no block.
    ObjectArrayList<Counted> list(0);
    EXPECT_EQ(list.slots, nullptr);
    for (int i = 0; i < 3; ++i)
        list.addLast(new Counted(i));
    ASSERT_EQ(list.getSize(), 3);
    for (int i = 0; i < 3; ++i) {
        // Unkeyed appends take their index as decimal text, the same rule the linked list uses.
        EXPECT_EQ(keyOf(list, i), std::to_string(i));
        EXPECT_EQ(list.getObject(i)->id, i);
    }
    list.addLast(new Counted(3), String("named"));
    EXPECT_EQ(list.getObjectByName(String("named"))->id, 3);
    // Index lookup finds slot 1 by the text key its append gave it.
    EXPECT_EQ(list.getObjectIndexByName(String("1")), 1);
}

// Appends past several growths of the block, to a list made with slots and
// after removals: every object stays at its index under its key and is
// deleted once.
TEST_F(ObjectContainerTest, ArrayAppendsThroughGrowthKeepEveryObject)
{
    {
        // The three slots exist empty from construction, and addLast appends after them, so the
        // first appended object sits at index 3.
        ObjectArrayList<Counted> list(3);
        // setObject fills slot 1 in place and leaves slots 0 and 2 empty; in expected, 0 stands
        // for those null slots.
        list.setObject(new Counted(-1), 1);
        std::vector<int> expected = {0, -1, 0};
        for (int i = 0; i < 100; ++i) {
            list.addLast(new Counted(i), String(("k" + std::to_string(i)).c_str()));
            expected.push_back(i);
            // After every tenth append, slot 3 is removed. removeObject does not delete the
            // object, so the test deletes it, and later slots shift down one.
            if (i % 10 == 9) {  // removals in between
                Counted* taken = list.getObject(3);
                list.removeObject(3);
                delete taken;
                expected.erase(expected.begin() + 3);
            }
        }
        // 3 initial slots + 100 appends - 10 removals gives 93.
        ASSERT_EQ(list.getSize(), static_cast<int>(expected.size()));
        for (int i = 0; i < list.getSize(); ++i) {
            if (i == 0 || i == 2) {
                EXPECT_EQ(list.getObject(i), nullptr);
                continue;
            }
            ASSERT_NE(list.getObject(i), nullptr) << i;
            EXPECT_EQ(list.getObject(i)->id, expected[i]) << i;
            // Only appended objects carry "k" keys, so slot 1's key is not checked.
            if (i > 2) {
                EXPECT_EQ(keyOf(list, i), "k" + std::to_string(expected[i])) << i;
            }
        }
        // The last append is still at the last index, so the shifts after removals left no gaps.
        EXPECT_EQ(list.getObjectIndexByName(String("k99")), list.getSize() - 1);
        EXPECT_EQ(list.getObjectByName(String("k0")), nullptr);  // the first removal took it
        // All ten deletes are the test's own; the list has deleted nothing yet.
        EXPECT_EQ(Counted::deleted, 10);
    }
    // Destruction deletes the 91 objects still held, which with the test's 10 makes 101.
    EXPECT_EQ(Counted::deleted, 10 + 1 + 100 - 10);
}

TEST_F(ObjectContainerTest, ArraySlotOverwriteDeletesOldObject)
{
    // Owned by the test: setObject at out-of-range indices must neither keep nor delete it.
    Counted* outsider = new Counted(99);
    {
        // The sixteen empty slots count toward the size.
        ObjectArrayList<Counted> list(16);
        EXPECT_EQ(list.getSize(), 16);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(list.getObject(i), nullptr);
        Counted* p = new Counted(1);
        list.setObject(p, 5);
        EXPECT_EQ(list.getObject(5), p);
        // setObject gives the slot its index as key.
        EXPECT_EQ(keyOf(list, 5), "5");
        list.setObject(p, 5);  // the same object again is kept
        EXPECT_EQ(Counted::deleted, 0);
        Counted* q = new Counted(2);
        // Storing a different object in an occupied slot deletes the one it replaces; the key
        // stays the index text.
        list.setObject(q, 5);
        EXPECT_EQ(Counted::deleted, 1);
        EXPECT_EQ(list.getObject(5), q);
        EXPECT_EQ(keyOf(list, 5), "5");

        // Indices at or past the size, negative ones and a huge one are ignored: nothing is stored
        // and nothing is deleted.
        for (int outside : {16, -1, 1 << 30}) {
            list.setObject(outsider, outside);
            EXPECT_EQ(list.getObject(outside), nullptr);
        }
        EXPECT_EQ(Counted::deleted, 1);
    }
    // Destruction deletes q, the one object still held; the test deletes outsider itself.
    EXPECT_EQ(Counted::deleted, 2);
    delete outsider;
}

TEST_F(ObjectContainerTest, ArrayKeyedSlotOverwriteTakesIndexKey)
{
    ObjectArrayList<Counted> list(0);
    list.addLast(new Counted(0), String("name"));
    // Overwriting a keyed slot replaces its key with the index text, so the old name no longer
    // finds anything.
    list.setObject(new Counted(1), 0);
    EXPECT_EQ(keyOf(list, 0), "0");
    EXPECT_EQ(list.getObjectByName(String("name")), nullptr);
    // The first object was deleted by the overwrite.
    EXPECT_EQ(Counted::deleted, 1);
}

TEST_F(ObjectContainerTest, ArrayLookupSkipsEmptySlotsAndIsExact)
{
    // Two empty slots come before the appends, so the keyed objects sit at 2 and 3.
    ObjectArrayList<Counted> list(2);
    list.addLast(new Counted(2), String("Tree"));
    list.addLast(new Counted(3), String("Tree"));
    // Of two equal keys, the first wins: slot 2.
    EXPECT_EQ(list.getObjectIndexByName(String("Tree")), 2);
    EXPECT_EQ(list.getObjectByName(String("Tree"))->id, 2);
    EXPECT_EQ(list.getObjectIndexByName(String("tree")), -1);
    EXPECT_EQ(list.getObjectByName(String("tree")), nullptr);
    EXPECT_EQ(list.getObjectIndexByName(String("0")), -1);  // slot 0 is empty
}

TEST_F(ObjectContainerTest, ArrayRemoveKeepsObjectButReleasesRecord)
{
    // Created outside the list because removeObject does not delete what it removes.
    Counted* kept = new Counted(1);
    {
        ObjectArrayList<Counted> list(0);
        list.addLast(new Counted(0), String("a"));
        list.addLast(kept, String("b"));
        list.addLast(new Counted(2), String("c"));
        // An index past the end or a negative index removes nothing.
        list.removeObject(3);
        list.removeObject(-1);
        EXPECT_EQ(list.getSize(), 3);
        // Removing slot 1 shifts the later slot down and drops its key record, but leaves the
        // object alive.
        list.removeObject(1);
        EXPECT_EQ(list.getSize(), 2);
        EXPECT_EQ(list.getObject(1)->id, 2);
        EXPECT_EQ(list.getObjectByName(String("b")), nullptr);
        EXPECT_EQ(Counted::deleted, 0);
    }
    // Destruction deletes only the two objects still held.
    EXPECT_EQ(Counted::deleted, 2);
    EXPECT_EQ(kept->id, 1);
    delete kept;
}

TEST_F(ObjectContainerTest, ArrayRemovingLastSlotLeavesNoStorage)
{
    // A stack object, which the list never deletes because it is removed before the list is
    // destroyed.
    Counted only(0);
    ObjectArrayList<Counted> list(0);
    list.addLast(&only);
    list.removeObject(0);
    EXPECT_EQ(list.getSize(), 0);
    // Removing the only slot frees the block entirely.
    EXPECT_EQ(list.slots, nullptr);
    EXPECT_EQ(list.getObject(0), nullptr);
    // Appending to the emptied list allocates again and starts keys at "0".
    list.addLast(new Counted(1));
    EXPECT_EQ(keyOf(list, 0), "0");
    EXPECT_EQ(list.getObject(0)->id, 1);
}

TEST_F(ObjectContainerTest, ArrayCursorStopsPastTheLastSlot)
{
    ObjectArrayList<Counted> list(2);
    list.setObject(new Counted(1), 1);
    list.resetInternIndex();
    // The reset cursor is on slot 0, which is empty, so this null marks an empty slot rather than
    // the end.
    EXPECT_EQ(list.getObject(), nullptr);
    list.internIndexForward();
    EXPECT_EQ(list.getObject()->id, 1);
    for (int i = 0; i < 4; ++i) {
        list.internIndexForward();
        // Every step past the last slot reads null.
        EXPECT_EQ(list.getObject(), nullptr);
    }
    // The cursor stops at the size, 2, however many more steps are taken.
    EXPECT_EQ(list.internIndex, 2);
}

// A slot count whose byte size does not fit the allocator's 32-bit size gives
// a list without storage, not a wrapped block the constructor overruns.
TEST_F(ObjectContainerTest, ArraySizeBeyondTheAllocatorGivesNoStorage)
{
    ObjectArrayList<Counted> list(0x20000001);  // 8-byte slots: wraps to 8 bytes
    // With no storage the size is zero, not the requested count.
    EXPECT_EQ(list.getSize(), 0);
    EXPECT_EQ(list.slots, nullptr);
    EXPECT_EQ(list.getObject(0), nullptr);
}
