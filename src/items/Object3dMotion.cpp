/*
 * Runs the group's motion steps over its child list in slot order, skipping empty slots. These
 * steps start each child's motion handler and then apply the parent tree's size relations (mode
 * 1), combine object and bone matrices, set the speed and choose a motion by name. The start and
 * matrix steps do nothing while updateOneTime is 2.
 */
#include "EngineObject3d.h"
#include "Object3d.h"

void Object3d::startSplineOrLinearHandler()
{
    if (updateOneTime == 2)
        return;
    for (int i = 0; i < children->getSize(); i++) {
        if (EngineObject3d* child = children->getObject(i))
            child->startSplineOrLinearHandler();
    }
    treeSortParentObject(1);
}

void Object3d::mulTheMatrisTogether()
{
    if (updateOneTime == 2)
        return;
    for (int i = 0; i < children->getSize(); i++) {
        if (EngineObject3d* child = children->getObject(i))
            child->mulTheMatrisTogetherForObjectAndBones();
    }
}

void Object3d::setAnimSpeed(float speed)
{
    animSpeed = speed;
    for (int i = 0; i < children->getSize(); i++) {
        if (EngineObject3d* child = children->getObject(i))
            child->movementAnimationSpeed = speed;
    }
}

void Object3d::setMotion3d(String& name, float frame)
{
    for (int i = 0; i < children->getSize(); i++) {
        if (EngineObject3d* child = children->getObject(i))
            child->setMotion3d(name, frame);
    }
    correctParentName();
}
