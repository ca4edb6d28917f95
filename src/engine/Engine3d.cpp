#include "Engine3d.h"

#include "ObjectLinkedList.h"
#include "SGI.h"
#include "Scene3d.h"

Engine3d::~Engine3d()
{
    delete sceneRegistry;
}

// Used by the sequencer; the working engine grows these.

Engine3d::Engine3d(int, int, bool) : sceneRegistry(new ObjectLinkedList<Scene3d>()) {}

void Engine3d::addSceneSoftware(String name, String, int position)
{
    if (!sceneRegistry || getScene(name))
        return;
    Scene3d* scene = new Scene3d();
    scene->paletteNumber = position;
    scene->sceneName = name;
    sceneRegistry->addLast(scene, name);
}

void Engine3d::createPaletteForScenes(SGI*, SGI*, int) {}
void Engine3d::createPaletteForScenes(ObjectLinkedList<SGIObject>*, int) {}
void Engine3d::findOutWhichTexturesThatIsNeededForAllScenes() {}

IntArrayList* Engine3d::getPalette(String name)
{
    Scene3d* scene = getScene(name);
    return scene ? scene->getPalette() : nullptr;
}

Scene3d* Engine3d::getScene(String name)
{
    return sceneRegistry && name.getString() ? sceneRegistry->getObjectByName(name) : nullptr;
}

Scene3d* Engine3d::getScene(int index)
{
    return sceneRegistry ? sceneRegistry->getObject(index) : nullptr;
}

int Engine3d::getSceneTurnCounter(String name)
{
    Scene3d* scene = getScene(name);
    return scene ? scene->getSceneTurnCounter() : -1;
}

void Engine3d::loadAScenesTextures(String) {}
void Engine3d::run(float) {}
void Engine3d::setBackFaceCull(String, String, String, bool) {}
void Engine3d::setFire(String, int, int, int, int, int, float, int, int) {}
void Engine3d::setFireTexture(String, String, int, int, int, int, int, float) {}
void Engine3d::setLightOptionType(String, String, int) {}
void Engine3d::setPrecisionTMap(String, String, int) {}

void Engine3d::setScene(String name)
{
    if (Scene3d* scene = getScene(name))
        scene->forceResetScene();
}

void Engine3d::setSceneLightOptionType(String, int) {}

void Engine3d::setSceneScaleResolution(String name, int width, int height)
{
    if (Scene3d* scene = getScene(name))
        scene->setSceneScaleResolution(width, height);
}

void Engine3d::setTransparent(String, String, String, bool) {}
void Engine3d::setViewPort(String, int, int, int, int) {}
