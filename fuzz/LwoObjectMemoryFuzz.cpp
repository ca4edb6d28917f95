// The object reader from memory: the parse, the surfaces, the texture blocks
// and the vertex maps with everything the parse derives from them, with no
// file read or written, so that it runs thousands of inputs a second. The
// whole first load through the caches is LwoObjectFuzz's.
#include "FuzzTarget.h"

#include "LwoLoader.h"
#include "LwoObjectSeeds.h"
#include "SGI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    LwoLoader mesh(&images, &textures, nullptr);
    const int length = static_cast<int>(size < (1u << 24) ? size : (1u << 24));
    unsigned long long seen = static_cast<unsigned long long>(
        mesh.parseObjectBytes(reinterpret_cast<const char*>(data), length));
    if (mesh.triangleSurfaces)
        seen += static_cast<unsigned long long>(mesh.triangleSurfaces->size);
    seen += static_cast<unsigned long long>(images.count);
    fuzz::keep(seen);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return lwoObjectSeeds();
}
