#pragma once
// An object group: a root item and the child items it owns.

class EngineObject3d;

class Object3d {
public:
    Object3d() = default;
    ~Object3d() = default;
    Object3d(Object3d const&) = delete;
    Object3d& operator=(Object3d const&) = delete;

    // One of the children; not owned separately.
    EngineObject3d* root = nullptr;
};
