#pragma once
// One node of a chain of polygon numbers with a text dump; a polygon
// bookkeeping aid that the player never builds. The node refers to its
// successor without owning it; the list arguments are not used.

#include "ObjectLinkedList.h"
#include "String.h"

class PolygonNode {
public:
    using NodeLists = ObjectLinkedList<ObjectLinkedList<PolygonNode>>;

    PolygonNode() = default;
    ~PolygonNode() = default;
    PolygonNode(PolygonNode const&) = delete;
    PolygonNode& operator=(PolygonNode const&) = delete;

    // 1 when this node or one after it holds polygon.
    int checkIfPolygonHaveAlreadyBeenUsed(int polygon, NodeLists* unused);
    // 1 when some polygon of other's chain is in this chain; 0 for null.
    int checkIfAnyPolygonsIsEqualToAnotherPolygon(PolygonNode* other, NodeLists* unused);
    // 1 when the group values agree and every polygon of other's chain is in
    // this chain.
    int eqaulToNode(PolygonNode* other, NodeLists* unused);
    // Appends "Node", one "Polygon:<n>" line per node and an empty line.
    void printPolygons(String fileName);

    int firstValue = -1;
    int polygon = -1;
    PolygonNode* next = nullptr;
    unsigned char flagA = 0;
    int groupValue = -1;
    unsigned char flagB = 0;
};
