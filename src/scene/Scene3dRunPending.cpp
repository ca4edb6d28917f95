// Temporary stand-ins for the scene members the engine calls whose real
// definitions are still being written. Each does the least: time advances
// with a camera, as the real run does; nothing is drawn.
#include "IntArrayList.h"
#include "Scene3d.h"

// Lets the engine's whole-run tests tell these stand-ins from the real run.
extern "C" bool scene3dRunStandIns()
{
    return true;
}

void Scene3d::run(float t)
{
    if (!camera)
        return;
    currentFrame += t / frameStep;
    if (currentFrame >= sceneLength - 1.0f) {
        currentFrame = 0.0f;
        ++turnCounter;
    }
}

void Scene3d::createPalette(ObjectLinkedList<SGIObject>*, int) {}
void Scene3d::whichTexturesContainsThisScene() {}
void Scene3d::checkWhichTexturesMostUsed() {}
void Scene3d::loadTextureForThisScene() {}

IntArrayList* Scene3d::getPalette()
{
    return palette;
}

int Scene3d::getSceneTurnCounter()
{
    return turnCounter;
}

void Scene3d::setSceneLightOptionType(int) {}

void Scene3d::setSceneScaleResolution(int w, int h)
{
    scaleResolutionWidth = w;
    scaleResolutionHeight = h;
}

void Scene3d::setFire(int, int, int, int, int, float, int, int) {}
void Scene3d::setFireTexture(String, int, int, int, int, int, float) {}
