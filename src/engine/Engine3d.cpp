// The working engine: construction and destruction of the shared resources,
// the scene registry and the active scenes.
#include "Engine3d.h"

#include "LwoLoader.h"
#include "LwsLoader.h"
#include "Parse.h"
#include "PrintableName.h"
#include "Rotations.h"
#include "SGI.h"
#include "Scene3d.h"
#include "ScreenHandler.h"
#include "System.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr char fontImagePath[] = "data/backGroundPictures/tahoma3.rgb";

// Smallest power of two from 128 to 4096 that holds v (4096 above that).
int squarePower(int v)
{
    int side = 128;
    while (side < 4096 && v > side)
        side *= 2;
    return side;
}

std::string textOf(String const& s)
{
    return s.getString() ? std::string(s.getString(), static_cast<std::size_t>(s.getLength())) : std::string();
}

}  // namespace

int Engine3d::squareSide(int width, int height)
{
    return std::max(squarePower(width), squarePower(height));
}

Engine3d::Engine3d(int width, int height, bool)
{
    backgroundPictureList = new ObjectLinkedList<SGI>();
    fontImageList = new ObjectLinkedList<SGI>();
    imageList = new ObjectLinkedList<SGI>();
    imageList->addLast(new SGI(), String("NULL"));
    textureList = new ObjectLinkedList<SGI>();
    sceneRegistry = new ObjectLinkedList<Scene3d>();
    screenHandler = new ScreenHandler();
    objectCache = new ObjectLinkedList<LwoLoader>();
    // The engine's own meshes go into its own cache and images; the record
    // holds no lists, so a loader left to it would load nothing.
    loader.useLists(objectCache, imageList, textureList, screenHandler);
    reset();
    const int side = squareSide(width, height);
    squareImage = new SGI(side, side);
    loadFontImages();
}

Engine3d::~Engine3d()
{
    // Scenes first: their groups and items refer to the meshes and images,
    // so nothing they might touch while going is gone before them.
    delete sceneRegistry;
    delete squareImage;
    delete objectCache;
    delete screenHandler;
    delete imageList;
    delete textureList;
    delete backgroundPictureList;
    delete fontImageList;
}

void Engine3d::loadFontImages()
{
    if (!fontImageList)
        return;
    fontImageList->addLast(new SGI(String(fontImagePath)), String(fontImageList->getSize()));
}

String Engine3d::getSceneDirectoryPath()
{
    const int depth = getInstance()->frameDepth;
    if (depth == 8)
        return String("data/Scene8/");
    if (depth == 16)
        return String("data/Scene16/");
    return String("data/Scene/");
}

String Engine3d::scenePath(String const& file)
{
    const std::string text = textOf(file);
    const auto slash = text.rfind('/');
    if (slash != std::string::npos && slash + 1 < text.size())
        return file;
    String path = getSceneDirectoryPath();
    path += text.c_str();
    path += ".lws";
    return path;
}

bool Engine3d::isRegistered(String const& name)
{
    return sceneRegistry && sceneRegistry->getObjectByName(name) != nullptr;
}

Scene3d* Engine3d::newScene(bool softwareClear)
{
    return new Scene3d(imageList, textureList, backgroundPictureList, fontImageList, squareImage, screenHandler,
                       objectCache, softwareClear);
}

void Engine3d::loadScene(Scene3d* scene, String& path)
{
    scene->lwsLoad(path);
    if (scene->getCamera())
        return;
    loadedWithoutCamera.push_back(scene);
    // A file that could not be read was reported by the reader already.
    // The line names the file the scene was read from (a side file may
    // stand in for the scene file).
    LwsLoader const* reader = scene->getLwsLoader();
    if (reader && reader->getStatus() == LwsLoader::Read)
        std::fprintf(stderr, "Scene without a camera, it shows one empty turn: %s\n",
                     PrintableName::of(reader->getSourceName().empty() ? textOf(path) : reader->getSourceName())
                         .c_str());
}

Scene3d* Engine3d::registerLoadedScene(String const& name, String& path, String const& sceneName, bool softwareClear,
                                        std::optional<int> paletteNumber)
{
    if (!sceneRegistry || isRegistered(name))
        return nullptr;
    Scene3d* scene = newScene(softwareClear);
    if (paletteNumber)
        scene->setPaletteNumber(*paletteNumber);
    loadScene(scene, path);
    scene->setSceneName(sceneName);
    sceneRegistry->addLast(scene, name);
    return scene;
}

void Engine3d::printSceneStars(int count)
{
    const int stars = count % 5 == 0 ? 5 : count % 5;
    System::print(std::string(static_cast<std::size_t>(stars), '*').c_str());
    System::println("");
}

void Engine3d::addSceneSoftware(String name, String file, int paletteNumber)
{
    String path = scenePath(file);
    if (registerLoadedScene(name, path, name, true, paletteNumber))
        printSceneStars(sceneRegistry->getSize());
}

void Engine3d::addSceneSoftware(String name, String file)
{
    if (!sceneRegistry)
        return;
    const int before = sceneRegistry->getSize();
    String path = scenePath(file);
    if (!registerLoadedScene(name, path, name, true))
        return;
    System::println(name);
    printSceneStars(before + 1);
}

Scene3d* Engine3d::getScene(String const& name)
{
    if (!sceneRegistry)
        return nullptr;
    // An element without a key ends the walk (none is ever added here).
    auto* element = sceneRegistry->head;
    for (int i = 0; i < sceneRegistry->count && element; ++i, element = element->next) {
        if (!element->key)
            return nullptr;
        if (*element->key == name)
            return element->object;
    }
    return nullptr;
}

Scene3d* Engine3d::getScene(int index)
{
    return sceneRegistry ? sceneRegistry->getObject(index) : nullptr;
}

Scene3d* Engine3d::getSceneInternName(String name)
{
    if (!sceneRegistry)
        return nullptr;
    auto* element = sceneRegistry->head;
    for (int i = 0; i < sceneRegistry->count && element; ++i, element = element->next) {
        if (element->object && element->object->getSceneName() == name)
            return element->object;
    }
    return nullptr;
}

void Engine3d::setScene(String name)
{
    activeScenes.removeAllStrings();
    showScene(name);
}

void Engine3d::showScene(String name)
{
    if (Scene3d* scene = getScene(name)) {
        scene->forceResetScene();
        scene->disableLights();
    }
    activeScenes.addLast(name);
}

void Engine3d::runScene(Scene3d* scene, float t)
{
    scene->run(t);
    // Without a camera a scene's time stands still and it would never end a
    // turn: the player would show its empty picture until quit.
    if (scene->getCamera() == nullptr && scene->turnCounter == 0 &&
        std::find(loadedWithoutCamera.begin(), loadedWithoutCamera.end(), scene) != loadedWithoutCamera.end())
        scene->turnCounter = 1;
}

void Engine3d::run(float t)
{
    // By index, as a scene's run may change the list; names are not copied
    // so a frame allocates nothing.
    for (int i = 0; i < activeScenes.count; ++i) {
        StringElement const* name = activeScenes.elementAt(i);
        if (Scene3d* scene = name ? getScene(*name->value) : nullptr)
            runScene(scene, t);
    }
}

void Engine3d::drawScene(String number, float t)
{
    if (number.getLength() == 0 || !number.getString())
        return;
    const int index = Parse::stringToInt(number.getString()) - 1;
    Scene3d* scene = getScene(index);
    if (!scene)
        return;
    System::println(index);
    runScene(scene, t);
}

bool Engine3d::checkEndOfScene(int index)
{
    Scene3d* scene = getScene(index);
    return scene ? scene->checkEndOfScene() : false;
}
