#include "PolygonNode.h"

#include "FileTools.h"

#include <string>

namespace {

// Number of distinct nodes from first on. A chain that comes back on itself
// is counted once round (Brent's cycle finding, no memory), so that the
// walks below end on any chain, as the other climbs do.
int distinctNodes(PolygonNode const* first)
{
    if (!first)
        return 0;
    int power = 1;
    int cycle = 1;
    PolygonNode const* slow = first;
    PolygonNode const* fast = first->next;
    while (fast && fast != slow) {
        if (power == cycle) {
            slow = fast;
            power *= 2;
            cycle = 0;
        }
        fast = fast->next;
        ++cycle;
    }
    int count = 0;
    if (!fast) {
        for (PolygonNode const* node = first; node; node = node->next)
            ++count;
        return count;
    }
    // The cycle is cycle nodes long; count the nodes before it.
    slow = fast = first;
    for (int i = 0; i < cycle; ++i)
        fast = fast->next;
    while (slow != fast) {
        slow = slow->next;
        fast = fast->next;
        ++count;
    }
    return count + cycle;
}

// Calls visit on every distinct node of the chain from first, in chain
// order, until it returns false; false then.
template <class Visit>
bool everyNode(PolygonNode* first, Visit visit)
{
    PolygonNode* node = first;
    for (int n = distinctNodes(first); n > 0; --n, node = node->next) {
        if (!visit(node))
            return false;
    }
    return true;
}

}  // namespace

int PolygonNode::checkIfPolygonHaveAlreadyBeenUsed(int number, NodeLists*)
{
    return everyNode(this, [number](PolygonNode* node) { return node->polygon != number; }) ? 0 : 1;
}

int PolygonNode::checkIfAnyPolygonsIsEqualToAnotherPolygon(PolygonNode* other, NodeLists*)
{
    return everyNode(other, [this](PolygonNode* node) {
               return !checkIfPolygonHaveAlreadyBeenUsed(node->polygon, nullptr);
           })
               ? 0
               : 1;
}

int PolygonNode::eqaulToNode(PolygonNode* other, NodeLists*)
{
    if (!other || other->groupValue != groupValue)
        return 0;
    return everyNode(other, [this](PolygonNode* node) {
               return checkIfPolygonHaveAlreadyBeenUsed(node->polygon, nullptr) != 0;
           })
               ? 1
               : 0;
}

void PolygonNode::printPolygons(String fileName)
{
    std::string text = "Node\n";
    everyNode(this, [&text](PolygonNode* node) {
        text += "Polygon:" + std::to_string(node->polygon) + "\n";
        return true;
    });
    text += "\n";
    FileTools files;
    files.writeToFileEnd(fileName.getString(), text.data(), static_cast<int>(text.size()));
}
