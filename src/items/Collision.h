#pragma once
// The stateless intersection tests every scene item embeds. It holds no
// state; the tests themselves are added where the collision rules need them.

class Collision {
public:
    Collision() = default;
    ~Collision() = default;
};
