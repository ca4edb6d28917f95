#pragma once
// One loaded scene. So far only what its scene reader needs to know of it:
// the reader is handed the scene it fills and keeps a pointer to it; the
// record, its lists and its operations arrive with the scene's own code.

class Scene3d {
public:
    Scene3d() = default;
    ~Scene3d() = default;
    Scene3d(Scene3d const&) = delete;
    Scene3d& operator=(Scene3d const&) = delete;
};
