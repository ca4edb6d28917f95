/*
 * Reports failed cache writes on stderr at most once per folder or per file in a run, remembered
 * in two function-local static sets. report splits the folder off the path, checks that folder
 * now, and names either the file (folder writable) or the folder. forget empties both sets, so
 * later reports print again.
 */
#include "UnwritableCacheFolder.h"

#include "CaseInsensitivePath.h"
#include "PrintableName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::set<std::string>& named()
{
    static std::set<std::string> folders;
    return folders;
}

std::set<std::string>& namedEntries()
{
    static std::set<std::string> entries;
    return entries;
}

// Asked at the moment of the failure: a folder that could be written then,
// with room on its disk, did not make the write fail.
bool writableFolder(std::string const& folder, int error)
{
    // A full disk or quota counts as the folder's fault even when it can be written.
    if (error == ENOSPC || error == EDQUOT)
        return false;
    const std::string path = CaseInsensitivePath::resolve(folder.c_str());
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && access(path.c_str(), W_OK) == 0;
}

}  // namespace

bool UnwritableCacheFolder::report(const char* cacheFile, int error)
{
    const std::string file = cacheFile ? cacheFile : "";
    const std::size_t slash = file.rfind('/');
    // For example, "a/b.c" gives "a", "/b.c" gives "/", and "b.c" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    // An error of 0 is described with EIO's message.
    const char* const why = std::strerror(error != 0 ? error : EIO);
    if (writableFolder(folder, error)) {
        // insert's second member is false for a repeat, so a repeat prints nothing and returns
        // false.
        if (!namedEntries().insert(file).second)
            return false;
        std::fprintf(stderr, "Cannot write the cache %s (%s)\n", PrintableName::of(file).c_str(), why);
        return true;
    }
    if (!named().insert(folder).second)
        return false;
    std::fprintf(stderr, "Cannot write the cache folder %s (%s); the run goes on without caches there\n",
                 PrintableName::of(folder).c_str(), why);
    return true;
}

void UnwritableCacheFolder::forget()
{
    named().clear();
    namedEntries().clear();
}
