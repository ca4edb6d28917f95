#pragma once
// Polygon bookkeeping record that the player never builds; both tests answer 0.

#include "PolygonNode.h"

class PolygonBlock {
public:
    PolygonBlock() = default;
    ~PolygonBlock() = default;
    PolygonBlock(PolygonBlock const&) = delete;
    PolygonBlock& operator=(PolygonBlock const&) = delete;

    int checkIfPolygonHaveAlreadyBeenUsed(int, int) { return 0; }
    int checkIfItsADuplet(PolygonBlock*, PolygonNode::NodeLists&) { return 0; }

    int firstValue = 0;
    int secondValue = -1;
    unsigned char flag = 0;
    int thirdValue = 0;
};
