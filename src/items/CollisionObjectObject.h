#pragma once
// Wrapper by which an item lists the Y collision rules that move it. Refers
// to the rule without owning it (the rule's owner item does).

class CollisionObject;

class CollisionObjectObject {
public:
    explicit CollisionObjectObject(CollisionObject* rule) : rule(rule) {}
    ~CollisionObjectObject() = default;
    CollisionObjectObject(CollisionObjectObject const&) = delete;
    CollisionObjectObject& operator=(CollisionObjectObject const&) = delete;

    CollisionObject* rule;
};
