#include "Object3dChildObject.h"

Object3dChildObject::Object3dChildObject(EngineObject3d* item) : item(item) {}

// The item belongs to its group.
Object3dChildObject::~Object3dChildObject() = default;
