// Loading one object: its caches first, the object file only when no cache
// loads, and then always a rebuild from the caches the parse wrote.
#include "LwoLoader.h"

#include "CaseInsensitivePath.h"
#include "FileTools.h"
#include "PrintableName.h"
#include "VertexListData.h"

#include <sys/stat.h>

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// Removes the caches of an object file that is on the disk, whatever their
// times; false, nothing removed, when it is not there or the packed store
// serves the reads.
bool removeCachesOfPresentFile(std::initializer_list<const char*> caches, const char* object)
{
    struct stat info;
    if (FileTools::binaryPropertiesExist == 1 || object == nullptr ||
        stat(CaseInsensitivePath::resolve(object).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    for (const char* cache : caches) {
        const std::string path = CaseInsensitivePath::resolve(cache);
        if (stat(path.c_str(), &info) == 0 && std::remove(path.c_str()) != 0)
            std::fprintf(stderr, "Cache %s could not be removed, it stays in use\n", PrintableName::of(path).c_str());
    }
    return true;
}

}  // namespace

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
        if (FileTools::isOutOfDate(vertexCachePath.getString(), objectPath.getString()))
            damagedLists |= PassedOverGeometryText;
        FileTools::removeOutOfDateCaches({vertexeCachePath.getString(), vertbinCachePath.getString()},
                                         objectPath.getString());
        result = readVertexList();
    }
    // A cache without points or triangles while the object file is there is
    // what a failed read of that file left (older builds wrote one): it is
    // no copy of the file and is rebuilt from it. (A ".vertexe" read above
    // reports no load but has become the raw list the reloads would take.)
    const bool loadedEmpty = vertexX && cornerA && (vertexX->size == 0 || cornerA->size == 0);
    if (loadedEmpty &&
        removeCachesOfPresentFile({vertexeCachePath.getString(), vertbinCachePath.getString(), rawPath.getString()},
                                  objectPath.getString())) {
        damagedLists |= PassedOverGeometryText;
        remove(2);
        cacheState = 2;
        result = 0;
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
    const char* const path = objectPath.getString() ? objectPath.getString() : "";
    if (result != 1 && parsed == 1)
        std::fprintf(stderr, "Object not loaded, its vertex lists could not be written: %s\n",
                     PrintableName::of(path).c_str());
    else if (result != 1)
        std::fprintf(stderr, "Object not loaded, %s: %s\n", parseFault.c_str(), FileTools::refusedName(path).c_str());
    return result;
}
