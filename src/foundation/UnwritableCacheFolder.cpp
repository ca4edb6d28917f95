#include "UnwritableCacheFolder.h"

#include "PrintableName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

std::set<std::string>& named()
{
    static std::set<std::string> folders;
    return folders;
}

}  // namespace

bool UnwritableCacheFolder::report(const char* cacheFile, int error)
{
    const std::string file = cacheFile ? cacheFile : "";
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    if (!named().insert(folder).second)
        return false;
    std::fprintf(stderr, "Cannot write the cache folder %s (%s); the run goes on without caches there\n",
                 PrintableName::of(folder).c_str(), std::strerror(error != 0 ? error : EIO));
    return true;
}

void UnwritableCacheFolder::forget()
{
    named().clear();
}
