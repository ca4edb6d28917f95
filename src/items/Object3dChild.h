#pragma once
// Empty placeholder record; kept for the interface, the player never makes one.

class Object3dChild {
public:
    Object3dChild();
    ~Object3dChild();
};
