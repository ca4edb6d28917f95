// fuzz-links: player
// The start-up's settings: the two settings files, an overlay switch file,
// the scene list and the sequencer's option files, one input carrying them
// all.
#include "FuzzTarget.h"

#include <cstdlib>

#include "Engine3d.h"
#include "Engine3dMain.h"
#include "Motor.h"
#include "Scene3d.h"

namespace {

const char* const files[] = {
    "data/default.txt",
    "data/music.txt",
    "data/scroller.txt",
    "data/scene.txt",
    "data/textureMemory.txt",
    "data/mipmap.txt",
    "data/Config/scenetimesync.txt",
    "data/Config/sceneScaleResolution.txt",
    "data/Config/sceneDefaultLightOptionType.txt",
    "data/Config/scenefiretexture.txt",
    "data/Config/sceneTwisted2D.txt",
};
constexpr size_t fileCount = sizeof files / sizeof files[0];
constexpr size_t sceneList = 3;
// The scenes played per input; every scene listed is also built and looked
// for on disk, and a long list only repeats that.
constexpr int scenesPlayed = 64;

// The text up to the end of its first `words` words, and the character after
// them, since a word counts only with a character after it. A double-quoted
// run is one word, separators or none after it: "" "" and """" are two words
// each, so the reader finds at most that many.
std::string firstWords(std::string const& text, int words)
{
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    size_t at = 0;
    for (int n = 0; n < words; ++n) {
        while (at < text.size() && separator(text[at]))
            ++at;
        if (at < text.size() && text[at] == '"') {
            size_t const close = text.find('"', at + 1);
            at = close == std::string::npos ? text.size() : close + 1;
            continue;
        }
        while (at < text.size() && !separator(text[at]))
            ++at;
    }
    return text.substr(0, at + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    std::vector<std::string> parts = fuzz::split(data, size, "\n--\n", fileCount);
    parts[sceneList] = firstWords(parts[sceneList], scenesPlayed);
    for (size_t i = 0; i < fileCount; ++i) {
        if (i < parts.size())
            fuzz::writeFile(files[i], parts[i]);
        else
            fuzz::removeFile(files[i]);
    }
    resetMainGlobals();
    readMusicSettings();
    readDefaultSettings();
    unsigned long long sink = static_cast<unsigned>(SCRWIDTH) + static_cast<unsigned>(fullScreenWidth) +
                              static_cast<unsigned>(bpp) + overlayEnabled("data/scroller.txt");
    {
        Engine3dMain sequencer;
        // A small frame: the settings take the same paths at any size, and
        // at 320 x 240 most of the time went to clearing the engine's and
        // every scene's buffers.
        sequencer.init(64, 48, 16, 1, 0, 0, 1, false, 1, 1, 1);
        sequencer.start();
        // More scenes than words kept would mean the cut let some through.
        if (sequencer.sceneCount() > scenesPlayed)
            std::abort();
        for (int i = 0; i < sequencer.sceneCount() && i < scenesPlayed; ++i) {
            sequencer.startLoop();
            if (Scene3d* scene = sequencer.currentScene())
                scene->turnCounter = 1;
            sequencer.endLoop();
        }
        sink += static_cast<unsigned>(sequencer.sceneCount()) + static_cast<unsigned>(sequencer.sceneIndex);
    }
    fuzz::keep(sink);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    std::vector<std::string> sample = {
        "width 320\nheight 240\nbpp 16\nsplit 2\nsceneplayer 1\nOpenGL 0\n",
        "music 1\nformat 5\nsampleWAWPath data/music.wav\n",
        "key 1\n",
        "intro\nmiddle\nintro\nlast\n",
        "key 12\n",
        "demo\n",
        "intro 40.5\n",
        "intro 160 120\n",
        "all 1\n",
        "intro none 1 80 199 8 1 0.5 0.5\nmiddle fire 1 2 3 4 5 0.5 0.5\n",
        "middle\n",
    };
    return {fuzz::join(sample, "\n--\n"), "a b c", fuzz::join({"split 0", "", "k"}, "\n--\n")};
}
