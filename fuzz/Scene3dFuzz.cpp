// A whole scene from the bytes: loaded as the scene's own file (parent
// references resolved and ordered, lights listed, time set), then imported
// again as another scene file in every way an import reads one. The scene
// file is served from memory, so no input writes a file: neither the scene
// nor the side files a read from the disk leaves beside it.
// fuzz-links: scene
#include "FuzzTarget.h"

#include "EngineObject3d.h"
#include "LwoLoader.h"
#include "LwoWriter.h"
#include "LwsLoader.h"
#include "LwsWriter.h"
#include "Object3d.h"
#include "SGI.h"
#include "Scene3d.h"
#include "ScreenHandler.h"

namespace {

const char* kScene = "data/Scene/s.lws";

void prepareFolders()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    fuzz::writeFile("data/object/Cube.lwo", LwoWriter::oneTriangle("Cube"));
    for (char const* folder : {"data/object/vertex", "data/object/vertexe", "data/object/vertbin"})
        fuzz::makeDir(folder);
    // The object's caches written once here: every input finds them.
    ObjectLinkedList<SGI> images, textures;
    LwoLoader(&images, &textures, nullptr).scanLwoFile(String("data/object/Cube.lwo"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    prepareFolders();

    ObjectLinkedList<SGI> images, textures, backgrounds, fonts;
    ObjectLinkedList<LwoLoader> cache;
    ScreenHandler screen;
    unsigned long long seen = 0;
    {
        Scene3d scene(&images, &textures, &backgrounds, &fonts, nullptr, &screen, &cache, true);
        scene.lwsLoader->serveFromMemory(kScene, reinterpret_cast<const char*>(data),
                                         static_cast<int>(size < (1u << 20) ? size : (1u << 20)));
        String file(kScene);
        scene.lwsLoad(file);
        scene.preCalcScene(0.0f);
        seen += static_cast<unsigned long long>(scene.getNumberOfLights());
        scene.forceResetScene();
        scene.setSceneFrame(3.0f);
        scene.ifEndOfSceneReset(0.0f);

        LwsLoader& reader = *scene.lwsLoader;
        String key("Cube"), owner("Cube"), groupName, motion("fuzz");
        reader.readObject(file);
        reader.readObject(file, key, groupName);
        reader.readObject(file, key, owner, groupName);
        if (Object3d* group = scene.getObject3d(key))
            reader.readObjectMotion(group, file, motion);
        scene.addCamera(file);
        scene.resizeTreeSort();
        scene.correctParentName();
        scene.preCalcScene(0.0f);
        seen += static_cast<unsigned long long>(scene.groupList->size);
    }
    fuzz::keep(seen);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    std::vector<std::string> seeds;
    for (int version : {1, 3}) {
        LwsScene scene;
        scene.version = version;
        LwsObject null;
        null.kind = LwsObject::Kind::Null;
        null.path = "Pivot";
        null.motion = LwsMotion::still(1, 0, 0);
        LwsObject child;
        child.path = version == 3 ? "Objects/Cube.lwo" : "Objects\\Cube.lwo";
        child.motion = LwsMotion::still(0, 1, 0);
        child.parent = 0;
        LwsBone bone;
        bone.motion = LwsMotion::still();
        child.bones.push_back(bone);
        scene.objects = {null, child};
        scene.lights = {LwsLight{}, LwsLight{}};
        scene.lights[1].extraLines = {version == 3 ? "ParentItem 30000000" : "ParentObject 1"};
        scene.camera = LwsCamera{};
        scene.backdropColour = std::vector<double>{0.1, 0.2, 0.3};
        scene.trailerLines = {"BGImage a b c d Images/sky.iff"};
        seeds.push_back(LwsWriter::text(scene));
    }
    return seeds;
}
