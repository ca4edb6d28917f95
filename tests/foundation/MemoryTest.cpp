/*
 * Tests for the memory bookkeeping around the global memoryLinkedList registry. Memory::reserve
 * hands out a block without recording it and release does not free it. MemoryList::addLast appends
 * to the global registry, whichever MemoryList it is called on.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Memory.h"
#include "MemoryList.h"

namespace {

// Needs the registry to exist and be empty when this runs; the other test clears it at its end for
// that reason.
TEST(MemoryTest, RegistryStartsEmptyAndReserveRecordsNothing) {
    ASSERT_NE(memoryLinkedList, nullptr);
    EXPECT_TRUE(memoryLinkedList->empty());
    Memory memory;
    char file[] = "x.cpp";
    void* block = memory.reserve(32, file, 7);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(memoryLinkedList->empty());
    memory.release(block);  // does not free
    // Because release does not free, the test frees the block itself.
    std::free(block);
}

// Entries go to the shared memoryLinkedList, not into `list`, and only pointer, size and line are
// checked.
TEST(MemoryTest, AddLastAppendsWithoutKeepingTheFileName) {
    MemoryList list;
    int a = 0, b = 0;
    char file[] = "y.cpp";
    list.addLast(&a, 4, file, 10);
    list.addLast(&b, 8, file, 20);
    list.remove(&a);  // a no-op
    ASSERT_EQ(memoryLinkedList->size(), 2u);
    EXPECT_EQ(memoryLinkedList->front().pointer, &a);
    EXPECT_EQ(memoryLinkedList->front().size, 4u);
    EXPECT_EQ(memoryLinkedList->front().line, 10);
    EXPECT_EQ(memoryLinkedList->back().pointer, &b);
    // Cleared so the registry is empty again for any test that follows.
    memoryLinkedList->clear();
}

}  // namespace
