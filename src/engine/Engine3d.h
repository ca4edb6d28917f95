#pragma once
// The engine facade. Engine3d::getInstance() (inherited) returns the one
// process-wide render settings record, created on first use and never
// destroyed; it is a plain Engine3dSettings, so its resource lists are
// absent by construction. A working engine is a separate Engine3d that will
// own the shared resources and scenes; its own copy of the settings fields
// keeps the constructor values and is not read.
// Main thread only.

#include "Engine3dSettings.h"

class Engine3d : public Engine3dSettings {
public:
    Engine3d() = default;
    ~Engine3d() = default;
    Engine3d(Engine3d const&) = delete;
    Engine3d& operator=(Engine3d const&) = delete;
};
