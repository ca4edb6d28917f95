// The raw vertex list: the cache every textured mesh is finally built from.
#include "LwoLoader.h"

#include "Binary.h"
#include "FileTools.h"
#include "FileBytes.h"
#include "VertexListData.h"

#include <cstdio>
#include <string>

int LwoLoader::readBinList()
{
    return readBinList(nullptr);
}

int LwoLoader::readBinList(WrittenLists* written)
{
    String path = vertbinCachePath;
    path += "2";
    Binary raw;
    // Values known for the whole list only: with the texture part.
    const bool known = written && written->raw.known && cacheState == 2;
    // The list is read in one call and built from where it lies: a decoded
    // copy of it would cost about as much as building the mesh from it.
    // Found damaged by this load and not written since: named once.
    if (!known && (damagedLists & DamagedRaw))
        return 3;
    FileBytes whole;
    int status = known ? -1 : FileTools().readFileBytes(path.getString(), &whole);
    if (status == -1)
        status = known ? raw.readWrittenFile(path.getString(), written->raw) : raw.readFile(path);
    if (status != 1)
        return status;
    std::string reason;
    if (known && !raw.getBuffer()) {
        // The values of a rebuild left unbuilt, if any: this build makes
        // every list that one would have.
        VertexListData list = unbuiltList ? std::move(*unbuiltList) : std::move(written->values);
        unbuiltList.reset();
        list.hasTexturePart = true;
        written->raw = FileTools::Written();
        applyVertexList(list, cacheState != 2, true);
        return 1;
    }
    // Built straight from the bytes read: no decoded copy between.
    VertexListData::RawView view;
    const char* const bytes = whole.data() ? whole.data() : raw.getBuffer();
    const long long size = whole.data() ? whole.size() : raw.getSize();
    if (!VertexListData::viewRaw(bytes, size, cacheState == 2, &view, &reason)) {
        std::fprintf(stderr, "Damaged vertex list ignored (%s): %s\n", reason.c_str(),
                     FileTools::refusedName(path.getString()).c_str());
        damagedLists |= DamagedRaw;
        return 3;
    }
    applyVertexList(view, cacheState != 2, true);
    return 1;
}
