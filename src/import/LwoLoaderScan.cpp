// Loading one object: its caches first, the object file only when no cache
// loads, and then always a rebuild from the caches the parse wrote.
#include "LwoLoader.h"

#include "VertexListData.h"

#include <cstdio>
#include <string>

int LwoLoader::scanLwoFile(String path)
{
    objectPath = path;
    return scanLwoFile(0);
}

int LwoLoader::scanLwoFile(String path, int)
{
    return scanLwoFile(path);
}

int LwoLoader::scanLwoFile(int)
{
    deriveCachePaths();
    // Lists older than the object file (an edited object) are written anew.
    // Each is looked at before it can be read: the raw list first, the
    // others only when it does not load (a fresh raw list is the usual case,
    // and a missing list costs a search of its folder for another case).
    String rawPath = vertbinCachePath;
    rawPath += "2";
    FileTools::removeOutOfDateCaches({rawPath.getString()}, objectPath.getString());
    remove(2);
    cacheState = 2;
    int result = readBinList();
    if (result != 1) {
        FileTools::removeOutOfDateCaches(
            {vertexCachePath.getString(), vertexeCachePath.getString(), vertbinCachePath.getString()},
            objectPath.getString());
        result = readVertexList();
    }
    if (result == 1)
        return 1;

    const int parsed = parseObjectFile();
    // The values the ".vertexe" reads back as are known while writing it,
    // and those of the raw list once it is written from them.
    WrittenLists written;
    bool known = false;
    if (parsed == 1)
        known = saveVertexList(2, &written);
    // The first reload turns the ".vertexe" into the binary lists, the
    // second loads the raw list: the drawn mesh always comes from a cache.
    remove(2);
    readVertexList(known ? &written : nullptr);
    // Only the raw list is taken as known now; a ".vertexe" read again is
    // read from its file.
    written.text = FileTools::Written();
    remove(2);
    result = readVertexList(known && written.raw.known ? &written : nullptr);
    if (result != 1 && parsed == 1)
        std::fprintf(stderr, "Object not loaded, its vertex lists could not be written: %s\n",
                     objectPath.getString() ? objectPath.getString() : "");
    return result;
}
