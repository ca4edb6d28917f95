// The scene reader: the bytes as a scene text and as a token cache, each
// into a scene of its own; no side file is written.
// fuzz-links: scene
#include "FuzzTarget.h"

#include "LwsLoader.h"
#include "LwsWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    fuzz::keep(static_cast<unsigned long long>(LwsLoader::fuzzOne(data, size)));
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
        LwsObject child;
        child.path = "Objects/Cube.lwo";
        child.parent = 0;
        scene.objects = {null, child};
        scene.lights = {LwsLight{}};
        scene.camera = LwsCamera{};
        scene.backdropColour = std::vector<double>{0.1, 0.2, 0.3};
        seeds.push_back(LwsWriter::text(scene));
    }
    return seeds;
}
