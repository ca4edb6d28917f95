// The raw vertex list (".vertbin2") through the mesh's cache load, texture
// part, names and bones included.
#include "FuzzTarget.h"

#include "LwoLoader.h"
#include "SGI.h"
#include "VertexListSeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    fuzz::writeFile("o/vertbin/s.vertbin2", data, size);
    {
        ObjectLinkedList<SGI> images;
        ObjectLinkedList<SGI> textures;
        LwoLoader mesh(&images, &textures, nullptr);
        mesh.objectPath = String("o/s.lwo");
        mesh.deriveCachePaths();
        mesh.cacheState = 2;
        mesh.readBinList();
    }
    fuzz::removeFile("o/vertbin/s.vertbin2");
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    VertexListData list = seedVertexList();
    std::string noBones = (list.hasBones = false, list.rawBytes());
    return {seedVertexList().rawBytes(), noBones};
}
