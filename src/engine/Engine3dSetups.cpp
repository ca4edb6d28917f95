// The other ways to register scenes, and the self-timed loop.
#include "Engine3d.h"

#include "MilliSeconds.h"
#include "Properties.h"
#include "Scene3d.h"

#include <string>

namespace {

// Copies exactly getLength() bytes rather than reading to a NUL; a String with no buffer gives an
// empty text.
std::string textOf(String const& s)
{
    return s.getString() ? std::string(s.getString(), static_cast<std::size_t>(s.getLength())) : std::string();
}

// True only when a '/' is followed by at least one character: "a/b.lws" passes, "a/" and "b.lws"
// do not.
bool hasPathPart(std::string const& text)
{
    const auto slash = text.rfind('/');
    return slash != std::string::npos && slash + 1 < text.size();
}

// After the last "/", before the last "."; empty when either is missing.
String baseNameOf(String const& file)
{
    const std::string text = textOf(file);
    if (!hasPathPart(text))
        return String();
    // Example: "scenes/room.lws" gives "room"; "scenes/room" has no dot and gives an empty String,
    // as does "room.lws", which has no slash.
    const std::string last = text.substr(text.rfind('/') + 1);
    const auto dot = last.rfind('.');
    if (dot == std::string::npos)
        return String();
    return String(last.substr(0, dot).c_str());
}

}  // namespace

void Engine3d::addScene(String name, String file)
{
    String path = scenePath(file);
    registerLoadedScene(name, path, file, false);
}

void Engine3d::addScene(String file)
{
    // A file with a path is named by its base name ("dir/room.lws" gives "room"); without a slash
    // the whole text, extension included, is the name, and that name also goes where the other
    // overload passes the file.
    const String name = hasPathPart(textOf(file)) ? baseNameOf(file) : file;
    String path = scenePath(file);
    registerLoadedScene(name, path, name, false);
}

void Engine3d::addScene(String name, String dir, String file)
{
    // Plain concatenation adds no separator, so dir must end with its own and file comes without
    // extension: dir "a/" and file "b" give the scene directory path followed by "a/b.lws".
    String path = getSceneDirectoryPath();
    path += textOf(dir).c_str();
    path += textOf(file).c_str();
    path += ".lws";
    registerLoadedScene(name, path, name, false);
}

void Engine3d::init(Properties& list)
{
    if (!sceneRegistry)
        return;
    const int count = list.size();
    for (int i = 0; i < count; ++i) {
        String* value = list.getData(i);
        // A null entry loads an empty path.
        String path = value ? *value : String();
        Scene3d* scene = newScene(false);
        loadScene(scene, path);
        // The key is the base name of the path, which is empty for a path with no slash or no dot.
        sceneRegistry->addLast(scene, baseNameOf(path));
    }
}

void Engine3d::init(StringLinkedList& files)
{
    if (!sceneRegistry)
        return;
    const int count = files.count;
    for (int i = 0; i < count; ++i) {
        String path = files.getString(i);
        Scene3d* scene = newScene(false);
        loadScene(scene, path);
        sceneRegistry->addLast(scene, baseNameOf(path));
    }
}

void Engine3d::addEmptyScene(String name)
{
    // A name already registered is skipped, so the first scene of a name stays.
    if (!sceneRegistry || isRegistered(name))
        return;
    Scene3d* scene = newScene(false);
    scene->setSceneName(name);
    sceneRegistry->addLast(scene, name);
}

void Engine3d::addEmptySceneSoftware(String name)
{
    if (!sceneRegistry || isRegistered(name))
        return;
    Scene3d* scene = newScene(true);
    scene->setSceneName(name);
    sceneRegistry->addLast(scene, name);
}

Scene3d* Engine3d::createEmptySceneSoftware()
{
    return newScene(true);
}

void Engine3d::run()
{
    // The first frame has no measurement yet, so it steps by 1.0.
    frameTime = 1.0f;
    while (!stopRequested.load()) {
        MilliSeconds start;
        run(frameTime);
        MilliSeconds end;
        // Only the time spent in run(frameTime) is measured; 35 ms gives a step of 3.5.
        const long elapsed = end.timeDifference(start.time);
        // One tenth of the elapsed milliseconds, as this loop always stepped.
        frameTime = (static_cast<float>(elapsed) / 20.0f) * 2.0f;
    }
    // Clearing the flag on the way out lets a later run() loop again instead of returning at once.
    stopRequested.store(false);
}
