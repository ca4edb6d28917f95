#pragma once
// Element of a scene's light list of the frame; refers to the light item
// without owning it.

class EngineObject3d;

class LightObject {
public:
    explicit LightObject(EngineObject3d* light) : light(light) {}
    ~LightObject() = default;
    LightObject(LightObject const&) = delete;
    LightObject& operator=(LightObject const&) = delete;

    EngineObject3d* light;
};
