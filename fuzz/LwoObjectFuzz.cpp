// The object reader through the load entry the player uses: no caches yet,
// so the object is parsed, its ".vertexe" written and the mesh rebuilt from
// the vertex lists that gives.
#include "FuzzTarget.h"

#include "LwoLoader.h"
#include "LwoObjectSeeds.h"
#include "SGI.h"

namespace {

void removeCaches()
{
    for (const char* cache : {"o/vertex/s.vertex", "o/vertexe/s.vertexe", "o/vertbin/s.vertbin", "o/vertbin/s.vertbin2"})
        fuzz::removeFile(cache);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    for (const char* folder : {"o/vertex", "o/vertexe", "o/vertbin"})
        fuzz::makeDir(folder);
    removeCaches();
    fuzz::writeFile("o/s.lwo", data, size);
    {
        ObjectLinkedList<SGI> images;
        ObjectLinkedList<SGI> textures;
        LwoLoader mesh(&images, &textures, nullptr);
        mesh.scanLwoFile(String("o/s.lwo"));
    }
    removeCaches();
    fuzz::removeFile("map.txt");
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return lwoObjectSeeds();
}
