#include "PolygonNode.h"

#include "FileTools.h"

#include <string>

int PolygonNode::checkIfPolygonHaveAlreadyBeenUsed(int number, NodeLists*)
{
    for (PolygonNode* node = this; node; node = node->next) {
        if (node->polygon == number)
            return 1;
    }
    return 0;
}

int PolygonNode::checkIfAnyPolygonsIsEqualToAnotherPolygon(PolygonNode* other, NodeLists*)
{
    for (PolygonNode* node = other; node; node = node->next) {
        if (checkIfPolygonHaveAlreadyBeenUsed(node->polygon, nullptr))
            return 1;
    }
    return 0;
}

int PolygonNode::eqaulToNode(PolygonNode* other, NodeLists*)
{
    if (!other || other->groupValue != groupValue)
        return 0;
    for (PolygonNode* node = other; node; node = node->next) {
        if (!checkIfPolygonHaveAlreadyBeenUsed(node->polygon, nullptr))
            return 0;
    }
    return 1;
}

void PolygonNode::printPolygons(String fileName)
{
    std::string text = "Node\n";
    for (PolygonNode* node = this; node; node = node->next)
        text += "Polygon:" + std::to_string(node->polygon) + "\n";
    text += "\n";
    FileTools files;
    files.writeToFileEnd(fileName.getString(), text.data(), static_cast<int>(text.size()));
}
