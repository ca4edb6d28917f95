#include "CaseInsensitivePath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The unique entry of folder matching name ignoring case, or name itself.
std::string matchInFolder(const std::string& folder, const std::string& name) {
    if (name.empty() || name == "." || name == "..") return name;
    if (exists(folder + name)) return name;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return name;
    std::string found;
    int matches = 0;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            ++matches;
        }
    }
    closedir(dir);
    return matches == 1 ? found : name;
}

}  // namespace

std::string CaseInsensitivePath::resolve(const std::string& path) {
    if (path.empty() || exists(path)) return path;
    std::string result;
    size_t pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        result += matchInFolder(result, path.substr(pos, slash - pos));
        if (slash == path.size()) break;
        result += '/';
        pos = slash + 1;
    }
    return result;
}
