#pragma once
// List element referring to one scene item: parent chains, parent-pair lists,
// bone lists and the scene's re-rooted items. The record does not own the
// item; deleting it (or a list of them) leaves the item alone.

class EngineObject3d;

class Object3dChildObject {
public:
    explicit Object3dChildObject(EngineObject3d* item);
    ~Object3dChildObject();

    EngineObject3d* item;
};
