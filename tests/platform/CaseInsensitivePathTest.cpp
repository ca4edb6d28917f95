#include <gtest/gtest.h>

#include "CaseInsensitivePath.h"
#include "ScratchDir.h"

TEST(CaseInsensitivePath, ResolvesEachComponentToItsUniqueMatch) {
    ScratchDir dir;
    dir.write("Scenes/Intro/Camera.LWS", "x");
    dir.write("twins/a.txt", "1");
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
    EXPECT_EQ(CaseInsensitivePath::resolve(dir.path() + "/SCENES"), dir.path() + "/Scenes");
}
