#pragma once
// An empty record kept with the scene classes; nothing uses it.

class Camera {
public:
    Camera() = default;
    ~Camera() = default;
};
