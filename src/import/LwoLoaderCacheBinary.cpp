// The raw vertex list: the cache every textured mesh is finally built from.
#include "LwoLoader.h"

#include "Binary.h"
#include "VertexListData.h"

#include <cstdio>
#include <string>

int LwoLoader::readBinList()
{
    String path = vertbinCachePath;
    path += "2";
    Binary raw;
    int status = raw.readFile(path);
    if (status != 1)
        return status;
    VertexListData list;
    std::string reason;
    if (!list.readRaw(raw, cacheState == 2, &reason)) {
        std::fprintf(stderr, "Damaged vertex list ignored (%s): %s\n", reason.c_str(),
                     path.getString() ? path.getString() : "");
        return 3;
    }
    applyVertexList(list, cacheState != 2, true);
    return 1;
}
