/*
 * Checks that child-object records, another-root records and bone matrices can live in array and
 * linked lists, and that destroying those lists leaves the items they point at untouched. A
 * StandIn holding a marker is cast to an item pointer. An unchanged marker after the records are
 * destroyed shows nothing was deleted or written through the pointer. AnotherRootObject is also
 * checked to keep its own copy of the name.
 */
#include "AnotherRootObject.h"
#include "Bone3dMatrix.h"
#include "Object3dChildObject.h"

#include "ObjectArrayList.h"
#include "ObjectLinkedList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The records only carry the item pointer; a stand-in object is enough to
// see that lists of them never delete (or touch) what they point at.
struct StandIn {
    int marker = 42;
};

EngineObject3d* asItem(StandIn& standIn)
{
    return reinterpret_cast<EngineObject3d*>(&standIn);
}

TEST(ItemReferenceRecords, ListsOfChildObjectsLeaveTheItems)
{
    StandIn parent, child;
    {
        // Both lists are destroyed at the closing brace, before the markers are read.
        ObjectArrayList<Object3dChildObject> pairs(4);
        pairs.setObject(new Object3dChildObject(asItem(parent)), 0);
        pairs.setObject(new Object3dChildObject(asItem(child)), 1);
        ObjectLinkedList<Object3dChildObject> chain;
        chain.addLast(new Object3dChildObject(asItem(child)));
        chain.addLast(new Object3dChildObject(asItem(parent)));
        EXPECT_EQ(chain.getObject(1)->item, asItem(parent));
        EXPECT_EQ(pairs.getObject(1)->item, asItem(child));
    }
    EXPECT_EQ(parent.marker, 42);
    EXPECT_EQ(child.marker, 42);
}

TEST(ItemReferenceRecords, AnotherRootKeepsItsOwnName)
{
    StandIn root;
    // Both the String and its source buffer are changed afterwards. The record still reads "Ship"
    // from a buffer of its own.
    char text[] = "Ship";
    String name(text);
    auto* record = new AnotherRootObject(name, asItem(root));
    name.setString("Rock", 4);
    text[0] = 'X';
    EXPECT_TRUE(record->name == "Ship");
    EXPECT_NE(record->name.getString(), name.getString());
    EXPECT_EQ(record->root, asItem(root));
    delete record;
    EXPECT_EQ(root.marker, 42);

    // An empty String gives a null buffer and length 0, and the record keeps that as is.
    AnotherRootObject unnamed(String(), nullptr);
    EXPECT_EQ(unnamed.name.getString(), nullptr);
    EXPECT_EQ(unnamed.name.getLength(), 0);
}

TEST(ItemReferenceRecords, BoneMatricesInAList)
{
    ObjectArrayList<Bone3dMatrix> matrices(2);
    for (int i = 0; i < 2; i++) {
        auto* bone = new Bone3dMatrix();
        std::memset(bone->matrix, 0, sizeof(bone->matrix));
        bone->matrix[3][i] = 1.0f + static_cast<float>(i);
        matrices.setObject(bone, i);
    }
    // The matrix must be exactly sixteen floats, a 4×4 block.
    static_assert(sizeof(Bone3dMatrix::matrix) == 16 * sizeof(float));
    EXPECT_FLOAT_EQ(matrices.getObject(1)->matrix[3][1], 2.0f);
}

} // namespace
