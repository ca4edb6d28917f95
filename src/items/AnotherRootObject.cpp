#include "AnotherRootObject.h"

AnotherRootObject::AnotherRootObject(String name, EngineObject3d* root) : name(name), root(root) {}

// The name frees its own buffer; the root item lives on.
AnotherRootObject::~AnotherRootObject() = default;
