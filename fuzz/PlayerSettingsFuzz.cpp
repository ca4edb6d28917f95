// fuzz-links: player
// The player's environment settings as a user may type them: a dialogue
// script, a frame time, a frame-copy switch and two paths, one input
// carrying them all. The verdicts are checked against their definitions.
#include "FuzzTarget.h"

#include "PlayerEnvironment.h"
#include "ScriptedGadgetWindow.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A whole number of milliseconds from 1 to 10000, written in digits only.
bool usableFrameTime(const char* text)
{
    size_t const length = std::strlen(text);
    if (length == 0)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    size_t first = 0;
    while (first < length && text[first] == '0')
        ++first;
    if (length - first > 5)
        return false;
    long const value = first == length ? 0 : std::atol(text + first);
    return value >= 1 && value <= 10000;
}

void playScript(std::string const& script)
{
    WindowLayout window;
    for (int id : {16, 17, 122})
        window.gadgets.push_back({"g", GadgetKind::Button, 0, 0, 15, 15, id, false});
    ScriptedGadgetWindow windows(script);
    windows.openWindow(window);
    for (int events = 0;; ++events) {
        if (events > static_cast<int>(script.size()) + 1)
            std::abort();  // every event takes at least one item of the script
        uint32_t id = 0;
        windows.requestScreenMode(nullptr, id);
        DialogueEvent const e = windows.waitEvent();
        if (e.kind == DialogueEvent::GadgetUp && e.gadgetId != 16 && e.gadgetId != 17 && e.gadgetId != 122)
            std::abort();
        if (e.kind == DialogueEvent::Stopped && windows.unanswered().empty())
            std::abort();  // a stop always says why
        if (e.kind != DialogueEvent::GadgetUp)
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    std::vector<std::string> parts = fuzz::split(data, size, "\n--\n", 5);
    parts.resize(5);
    // Environment values end at their first NUL, as they do here.
    std::string const script = parts[0].c_str();
    const char* frameTime = parts[1].c_str();
    const char* frameCopy = parts[2].c_str();

    std::string const unreadable = ScriptedGadgetWindow::firstUnreadable(script);
    if (!unreadable.empty() && script.find(unreadable) == std::string::npos)
        std::abort();
    // A script with unreadable items is refused before any window opens.
    if (unreadable.empty())
        playScript(script);
    if (PlayerEnvironment::frameTimeProblem(frameTime).empty() != usableFrameTime(frameTime))
        std::abort();
    bool const copyUsable = std::strcmp(frameCopy, "0") == 0 || std::strcmp(frameCopy, "1") == 0;
    if (PlayerEnvironment::frameCopyProblem(frameCopy).empty() != copyUsable)
        std::abort();
    // The path checks only look: whatever they say, nothing is made.
    unsigned long long sink = PlayerEnvironment::frameDumpProblem(parts[3].c_str()).size() +
                              PlayerEnvironment::readListProblem(parts[4].c_str()).size();
    fuzz::keep(sink);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {fuzz::join({"gadget 16; gadget 117; mode 320x240x24; gadget 122", "40", "1", "frames", "reads.txt"},
                       "\n--\n"),
            fuzz::join({"gadget 118; bogus; close", "10001", "yes", "data/x", "nosuch/reads.txt"}, "\n--\n"),
            fuzz::join({";;", "0010000", "0", "", "/"}, "\n--\n")};
}
