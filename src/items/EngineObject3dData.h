#pragma once
// Data record with four texts and the two empty helper members; nothing
// creates one.

#include "Collision.h"
#include "Math3d.h"
#include "String.h"

class EngineObject3dData {
public:
    EngineObject3dData() = default;
    ~EngineObject3dData() = default;
    EngineObject3dData(EngineObject3dData const&) = delete;
    EngineObject3dData& operator=(EngineObject3dData const&) = delete;

    String text1;
    String text2;
    String text3;
    String text4;
    Math3d math3d;
    Collision collision;
};
