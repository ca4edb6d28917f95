#include "CaseInsensitivePath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The unique entry of folder matching name ignoring case, or name itself;
// *found tells whether an entry was found (name itself existing included).
// knownMissing: folder + name is already known not to exist.
std::string matchInFolder(const std::string& folder, const std::string& name, bool* found, bool knownMissing) {
    *found = true;
    if (name.empty() || name == "." || name == "..") return name;
    if (!knownMissing && exists(folder + name)) return name;
    *found = false;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return name;
    std::string match;
    int matches = 0;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            match = entry->d_name;
            ++matches;
        }
    }
    closedir(dir);
    *found = matches == 1;
    return *found ? match : name;
}

}  // namespace

std::string CaseInsensitivePath::resolve(const std::string& path) {
    if (path.empty() || exists(path)) return path;
    bool found = false;
    // Most misses are a new or absent file in a folder that exists as
    // given: each folder component would resolve to itself, so only the
    // last name is matched.
    const size_t last = path.rfind('/');
    if (last != std::string::npos && last > 0 && exists(path.substr(0, last))) {
        const std::string folder = path.substr(0, last + 1);
        return folder + matchInFolder(folder, path.substr(last + 1), &found, true);
    }
    std::string result;
    size_t pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        result += matchInFolder(result, path.substr(pos, slash - pos), &found, false);
        // Below a folder that is not there nothing can match: the rest is
        // kept as given.
        if (!found) return result + path.substr(slash);
        if (slash == path.size()) break;
        result += '/';
        pos = slash + 1;
    }
    return result;
}
