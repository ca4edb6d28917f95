#pragma once
// An empty record kept with the scene classes; nothing uses it.

class Light {
public:
    Light() = default;
    ~Light() = default;
};
