/*
 * Checks CaseInsensitivePath::resolve, which replaces each path component that does not exist as
 * spelled with the single directory entry matching it without regard to case. The first test pins
 * results from a table. The second compares resolve with resolvedByEveryComponent, a slow
 * reference that reads every folder whose component is missing as given. Its cases cover dot
 * segments, doubled and trailing slashes, dangling and live symlinks, and absolute paths. A
 * component with no match, or with two entries differing only in case, is kept as asked, and so is
 * everything after a component that could not be found.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "CaseInsensitivePath.h"
#include "ScratchDir.h"

TEST(CaseInsensitivePath, ResolvesEachComponentToItsUniqueMatch) {
    ScratchDir dir;
    dir.write("Scenes/Intro/Camera.LWS", "x");
    dir.write("twins/a.txt", "1");
    // a.txt and A.txt both exist, so a.TXT has two matches that ignore case.
    dir.write("twins/A.txt", "2");
    struct Case {
        const char* asked;
        const char* resolved;
    } cases[] = {
        {"Scenes/Intro/Camera.LWS", "Scenes/Intro/Camera.LWS"},
        {"scenes/INTRO/camera.lws", "Scenes/Intro/Camera.LWS"},
        {"scenes/intro/new.txt", "Scenes/Intro/new.txt"},     // a new file keeps its name
        {"twins/a.txt", "twins/a.txt"},                       // exact wins
        {"twins/a.TXT", "twins/a.TXT"},                       // two matches: none chosen
        {"missing/file", "missing/file"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CaseInsensitivePath::resolve(c.asked), c.resolved) << c.asked;
    // The scratch folder's own path exists as given, so only the last component changes.
    EXPECT_EQ(CaseInsensitivePath::resolve(dir.path() + "/SCENES"), dir.path() + "/Scenes");
}

namespace {

// Component by component, each folder read whenever its name is not there
// as given: what resolve() must return, whatever it skips.
std::string resolvedByEveryComponent(const std::string& path) {
    struct stat info;
    auto exists = [&](const std::string& p) { return stat(p.c_str(), &info) == 0; };
    // A path that exists as spelled, or an empty one, is returned untouched without reading any
    // folder.
    if (path.empty() || exists(path)) return path;
    std::string result;
    size_t pos = 0;
    // Keeping the leading slash makes the first folder read "/" and the first probe "/name".
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string name = path.substr(pos, slash - pos);
        // Empty names from doubled or trailing slashes, "." and "..", and names that exist as
        // spelled are appended unchanged, so an exact a.txt wins over its twin A.txt.
        if (!name.empty() && name != "." && name != ".." && !exists(result + name)) {
            // When the folder built so far cannot be opened, as with anything under a missing
            // component, the name stays as asked: "scenes/MISSING/deeper/new.txt" gives
            // "Scenes/MISSING/deeper/new.txt".
            if (DIR* dir = opendir(result.empty() ? "." : result.c_str())) {
                std::string found;
                int matches = 0;
                while (dirent* entry = readdir(dir))
                    if (strcasecmp(entry->d_name, name.c_str()) == 0) found = entry->d_name, ++matches;
                closedir(dir);
                // Only a single match replaces the name; none or two keep it.
                if (matches == 1) name = found;
            }
        }
        result += name;
        // The end of the string finishes the path, so "Scenes/Intro/" ends with an empty name and
        // keeps its slash.
        if (slash == path.size()) break;
        result += '/';
        pos = slash + 1;
    }
    return result;
}

}  // namespace

TEST(CaseInsensitivePath, ShortCutsGiveTheComponentByComponentResult) {
    ScratchDir dir;
    dir.write("Scenes/Intro/Camera.LWS", "x");
    dir.write("twins/a.txt", "1");
    dir.write("twins/A.txt", "2");
    dir.write("Twin/x", "1");
    dir.write("TWIN/x", "2");
    dir.write("plain", "p");
    // stat follows the link, so Dangling never exists as spelled and is found only by reading the
    // folder.
    ASSERT_EQ(symlink("nowhere", "Dangling"), 0);
    ASSERT_EQ(symlink("Scenes", "Linked"), 0);
    const char* cases[] = {
        "Scenes/Intro/Camera.LWS", "Scenes/Intro/camera.lws", "scenes/INTRO/camera.lws", "Scenes/Intro/new.txt", "scenes/intro/new.txt",
        "Scenes/missing/new.txt", "SCENES/MISSING/deeper/new.txt", "missing/file", "missing/../plain",
        "Scenes/../PLAIN", "Scenes/./intro/CAMERA.lws", "Scenes//Intro//camera.lws", "Scenes/Intro/",
        "scenes/intro/", "scenes/missing/", "plain/", "plain/inside", "PLAIN/inside", "twin/x", "twins/a.TXT",
        "twins/b.txt", "dangling", "Dangling/x", "dangling/x", "linked/intro/camera.lws", "Linked/Intro/NEW",
        ".", "..", "./scenes", "/", "x", "X/", "Scenes/Intro/Camera.LWS/more"};
    for (const char* asked : cases) EXPECT_EQ(CaseInsensitivePath::resolve(asked), resolvedByEveryComponent(asked)) << asked;
    for (const char* asked : {"/SCENES/intro/camera.lws", "/scenes/missing/x", "/Nothing/here"}) {
        const std::string absolute = dir.path() + asked;
        EXPECT_EQ(CaseInsensitivePath::resolve(absolute), resolvedByEveryComponent(absolute)) << absolute;
    }
    EXPECT_EQ(CaseInsensitivePath::resolve("scenes/MISSING/deeper/new.txt"), "Scenes/MISSING/deeper/new.txt");
    EXPECT_EQ(CaseInsensitivePath::resolve("dangling/x"), "Dangling/x");
}
