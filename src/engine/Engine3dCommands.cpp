// The scene-name commands on the player's road: find the scene by its
// registry key, then hand the other arguments to it.
#include "Engine3d.h"

#include "Object3d.h"
#include "Scene3d.h"

IntArrayList* Engine3d::getPalette(String scene)
{
    Scene3d* found = getScene(scene);
    return found ? found->getPalette() : nullptr;
}

int Engine3d::getSceneTurnCounter(String scene)
{
    Scene3d* found = getScene(scene);
    return found ? found->getSceneTurnCounter() : -1;
}

void Engine3d::loadAScenesTextures(String scene)
{
    if (Scene3d* found = getScene(scene))
        found->loadTextureForThisScene();
}

// The four group commands go straight to the group until the scene's own
// forms of them exist.
void Engine3d::setBackFaceCull(String scene, String group, String item, bool cull)
{
    Scene3d* found = getScene(scene);
    if (Object3d* target = found ? found->getObject3d(group) : nullptr)
        target->setBackFaceCull(item, cull);
}

void Engine3d::setTransparent(String scene, String group, String item, bool transparent)
{
    Scene3d* found = getScene(scene);
    if (Object3d* target = found ? found->getObject3d(group) : nullptr)
        target->setTransparent(item, transparent);
}

void Engine3d::setLightOptionType(String scene, String group, int type)
{
    Scene3d* found = getScene(scene);
    if (Object3d* target = found ? found->getObject3d(group) : nullptr)
        target->setLightOptionType(type);
}

void Engine3d::setPrecisionTMap(String scene, String group, int precision)
{
    Scene3d* found = getScene(scene);
    if (Object3d* target = found ? found->getObject3d(group) : nullptr)
        target->setPrecisionTMap(precision);
}

void Engine3d::setSceneLightOptionType(String scene, int type)
{
    if (Scene3d* found = getScene(scene))
        found->setSceneLightOptionType(type);
}

void Engine3d::setSceneScaleResolution(String scene, int width, int height)
{
    if (Scene3d* found = getScene(scene))
        found->setSceneScaleResolution(width, height);
}

void Engine3d::setFire(String scene, int dispersal, int speckleA, int speckleB, int rowDivisor, int warmUpPasses,
                       float period, int width, int height)
{
    if (Scene3d* found = getScene(scene))
        found->setFire(dispersal, speckleA, speckleB, rowDivisor, warmUpPasses, period, width, height);
}

void Engine3d::setFireTexture(String scene, String texture, int dispersal, int speckleA, int speckleB,
                              int rowDivisor, int warmUpPasses, float period)
{
    if (Scene3d* found = getScene(scene))
        found->setFireTexture(texture, dispersal, speckleA, speckleB, rowDivisor, warmUpPasses, period);
}

void Engine3d::setViewPort(String scene, int x, int y, int width, int height)
{
    Scene3d* found = getScene(scene);
    if (!found)
        return;
    found->viewPortSet = 1;
    found->viewPortX = x;
    found->viewPortY = y;
    found->width = found->scaleResolutionWidth != -1 ? found->scaleResolutionWidth : width;
    found->height = found->scaleResolutionHeight != -1 ? found->scaleResolutionHeight : height;
    found->orthoWidth = found->width;
    found->orthoHeight = found->height;
}
