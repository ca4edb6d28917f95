/*
 * Loads a LightWave object into an object cache by name. Each call takes its cache, image lists
 * and screen handler either from useLists or from the render settings. It then builds the file
 * path and cache key from the name and returns early when the key is already cached. Otherwise a
 * new mesh reads the file, and the cache keeps it only when the read returns 1.
 */
#include "Loader.h"

#include "Engine3dSettings.h"
#include "LwoLoader.h"
#include "ObjectLinkedList.h"

#include <string>

namespace {

std::string textOf(String const& s) { return s.getString() ? std::string(s.getString(), static_cast<std::size_t>(s.getLength())) : std::string(); }

// Text after the last '/' and before the last '.'; empty when either is missing.
std::string baseNameOf(std::string const& path)
{
    // Example: "data/object/car.lwo" gives "car"; "car.lwo" has no slash and gives an empty key.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    const std::string file = path.substr(slash + 1);
    const auto dot = file.rfind('.');
    if (dot == std::string::npos)
        return {};
    return file.substr(0, dot);
}

}  // namespace

int Loader::lwoLoad(String name, int mode)
{
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    ObjectLinkedList<LwoLoader>* cache = listsGiven ? ownCache : settings->objectCache;
    ObjectLinkedList<SGI>* images = listsGiven ? ownImages : settings->imageList;
    ObjectLinkedList<SGI>* textures = listsGiven ? ownTextures : settings->textureList;
    ScreenHandler* screenHandler = listsGiven ? ownScreenHandler : settings->screenHandler;
    if (!cache || !images || !screenHandler)
        return -1;

    const std::string text = textOf(name);
    const auto dot = text.rfind('.');
    // Only a lowercase "lwo" after the last dot counts as a file name.
    const bool isObjectFile = dot != std::string::npos && text.substr(dot + 1) == "lwo";
    const std::string path = isObjectFile ? text : "data/object/" + text + ".lwo";
    const std::string key = isObjectFile ? baseNameOf(text) : text;
    if (cache->getObjectByName(String(key.c_str())))
        return 0;

    auto* mesh = new LwoLoader(images, textures, screenHandler);
    const int result = mesh->scanLwoFile(String(path.c_str()), mode);
    // The cache files the mesh under the baseName its read set, not under key, and owns it from
    // here on.
    if (result == 1)
        cache->addLast(mesh, mesh->baseName);
    else
        delete mesh;
    return result;
}

int Loader::lwoConvertBinToBump(String name)
{
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    if (!settings->imageList || !settings->screenHandler)
        return 1;
    LwoLoader mesh(settings->imageList, settings->textureList, settings->screenHandler);
    return mesh.convertBinToBump(name);
}
