/*
 * Holds one lazily created settings record, sets it back to its start-up values, and scales
 * rectangles laid out at the render size onto the window.
 */
#include "Engine3dSettings.h"

#include "Rotations.h"

namespace {
Engine3dSettings* engine3d = nullptr;
}

Engine3dSettings::Engine3dSettings()
{
    setDefaults();
}

Engine3dSettings* Engine3dSettings::getInstance()
{
    if (engine3d == nullptr)
        engine3d = new Engine3dSettings();
    return engine3d;
}

void Engine3dSettings::reset()
{
    setDefaults();
}

void Engine3dSettings::setDefaults()
{
    openGLMode = 0;
    lightOption = 0;
    textureMemory = 0;
    mipMap = 1;
    frameDepth = 0;
    depthBuffer = 0;
    backFaceCull = 1;
    fps = 0.0f;
    windowWidth = 0;
    windowHeight = 0;
    layoutWidth = 0;
    layoutHeight = 0;
    // Runs from both the constructor and reset(), so every reset also reaches the table load.
    Rotations::createSinCosList();
}

Engine3dSettings::ViewPort Engine3dSettings::viewPort(int x, int y, int w, int h) const
{
    // Any size still unknown leaves the rectangle as given, so no division by zero occurs.
    if (windowWidth <= 0 || windowHeight <= 0 || layoutWidth <= 0 || layoutHeight <= 0)
        return {x, y, w, h};
    // Multiplies in 64 bits before dividing: x 100 with window 1920 and layout 960 gives 200.
    auto scale = [](int v, int to, int from) { return static_cast<int>(static_cast<long long>(v) * to / from); };
    return {scale(x, windowWidth, layoutWidth), scale(y, windowHeight, layoutHeight), scale(w, windowWidth, layoutWidth),
            scale(h, windowHeight, layoutHeight)};
}
