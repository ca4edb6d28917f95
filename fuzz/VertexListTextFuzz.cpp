// The text vertex lists through the mesh's cache load: a ".vertex" (first
// byte odd) or a ".vertexe", which is also converted into the binary lists.
#include "FuzzTarget.h"

#include "LwoLoader.h"
#include "SGI.h"
#include "VertexListSeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    if (size < 1)
        return 0;
    for (const char* folder : {"o/vertex", "o/vertexe", "o/vertbin"})
        fuzz::makeDir(folder);
    const char* path = (data[0] & 1) ? "o/vertex/s.vertex" : "o/vertexe/s.vertexe";
    fuzz::writeFile(path, data + 1, size - 1);
    {
        ObjectLinkedList<SGI> images;
        ObjectLinkedList<SGI> textures;
        LwoLoader mesh(&images, &textures, nullptr);
        mesh.objectPath = String("o/s.lwo");
        mesh.deriveCachePaths();
        mesh.readVertexList();
    }
    for (const char* cache : {"o/vertex/s.vertex", "o/vertexe/s.vertexe", "o/vertbin/s.vertbin", "o/vertbin/s.vertbin2"})
        fuzz::removeFile(cache);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    VertexListData list = seedVertexList();
    return {std::string(1, '\0') + list.text(true), std::string(1, '\1') + list.text(false)};
}
