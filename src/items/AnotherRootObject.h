#pragma once
// An item's another-root record: an item standing in for the root of a group
// of the given name. Owns its own copy of the name; refers to the item without
// owning it. The item that holds the record owns the record.

#include "String.h"

class EngineObject3d;

class AnotherRootObject {
public:
    // An empty name stays empty.
    AnotherRootObject(String name, EngineObject3d* root);
    ~AnotherRootObject();

    String name;
    EngineObject3d* root;
};
