#pragma once
// Element of a scene's outside-group list: refers to one group without
// owning it.

class Object3d;

class Object3dObject {
public:
    explicit Object3dObject(Object3d* group) : group(group) {}
    ~Object3dObject() = default;
    Object3dObject(Object3dObject const&) = delete;
    Object3dObject& operator=(Object3dObject const&) = delete;

    Object3d* group;
};
