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
    remove(2);
    cacheState = 2;
    int result = readBinList();
    if (result != 1)
        result = readVertexList();
    if (result == 1)
        return 1;

    const int parsed = parseObjectFile();
    // The values the ".vertexe" reads back as are known while writing it.
    VertexListData written;
    FileTools::Written writtenText;
    bool known = false;
    if (parsed == 1)
        known = saveVertexList(2, &written, &writtenText);
    // The first reload turns the ".vertexe" into the binary lists, the
    // second loads the raw list: the drawn mesh always comes from a cache.
    remove(2);
    if (known)
        readVertexList(&written, &writtenText);
    else
        readVertexList();
    written = VertexListData();
    remove(2);
    result = readVertexList();
    if (result != 1 && parsed == 1)
        std::fprintf(stderr, "Object not loaded, its vertex lists could not be written: %s\n",
                     objectPath.getString() ? objectPath.getString() : "");
    return result;
}
