/*
 * Runs the configuration dialogue shown before the player starts: the user picks software or
 * OpenGL rendering, toggles options and chooses a screen mode, and the choices stay in the Gadgets
 * fields. start() uses a scripted window system when a config script is given, refuses to wait
 * under SDL's dummy driver, and otherwise opens an SDL window. The window system is held in system
 * only while start() runs. The menu window sets mode, showSelected runs the matching settings
 * window's event loop, and selectResolution asks for a screen mode filtered by SMFilterFunc. The
 * file-level sDepth, disp8p16p and info are shared between the dialogue, that filter and the info
 * text gadget.
 */
#include "Gadgets.h"

#include "PlayerEnvironment.h"
#include "ScreenModeTable.h"
#include "ScriptedGadgetWindow.h"
#include "SdlGadgetWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// The frame depth that SMFilterFunc requires of a display mode; start sets it.
int sDepth = 0;
// 1 when the dialogue runs at depth 8 or 16. It skips the rendering menu, limits the modes offered
// and changes the software window's layout.
uint8_t disp8p16p = 0;
// The info text gadgets are built from this buffer, which start and selectResolution rewrite.
char info[200] = "";
// Passed to requestScreenMode, so the requester offers only the modes that SMFilterFunc accepts.
Hook SMFilterHook{SMFilterFunc, nullptr};

namespace {
constexpr uint32_t windowFlags = 0x100F;  // size, drag, depth and close gadgets; activate
constexpr uint32_t windowIdcmp = 0x240;   // gadget released, close request

// Identifiers of the windows' gadgets.
enum : int {
    softwareButton = 16,
    openGLButton = 17,
    swInfo = 116,
    swResolution = 117,
    swZBuffer = 118,
    swFps = 119,
    swFullScreen = 120,
    swMusic = 121,
    swStart = 122,
    glInfo = 216,
    glResolution = 217,
    glFps = 218,
    glFullScreen = 219,
    glMusic = 220,
    glStart = 221,
    repeatBox = 2120,
};

WindowLayout windowAt(int left, int top, int width, int height)
{
    WindowLayout layout;
    layout.title = "Configuration";
    layout.screenName = "Workbench";
    layout.left = left;
    layout.top = top;
    layout.width = width;
    layout.height = height;
    layout.flags = windowFlags;
    layout.idcmp = windowIdcmp;
    return layout;
}

GadgetLayout button(char const* label, int left, int top, int id)
{
    return {label, GadgetKind::Button, left, top, 15, 15, id, false};
}

GadgetLayout checkBox(char const* label, int left, int top, int width, int height, int id, int value)
{
    return {label, GadgetKind::CheckBox, left, top, width, height, id, value != 0};
}

void toggle(uint8_t& option)
{
    option = option == 0 ? 1 : 0;
}

void toggle(int& option)
{
    option = option == 0 ? 1 : 0;
}

void startRefused()
{
    // Otherwise a scripted run just ends, as if closed, without a word.
    std::fputs("\"start\" needs a screen resolution first: choose one with \"Screen resolution\"\n", stderr);
}
}  // namespace

// Returns 1 only for a mode the table knows whose maxDepth equals the dialogue's depth. At depth 8
// or 16 the mode must also be 320×200, 320×240, 320×256 or 640×480. Sizes come from inclusive
// bounds: minX 0 and maxX 319 give 320.
unsigned long SMFilterFunc(Hook*, unsigned long, unsigned long displayId)
{
    DisplayDimensions dims;
    if (!ScreenModeTable::dimensions(static_cast<uint32_t>(displayId), dims))
        return 0;
    if (dims.maxDepth != sDepth)
        return 0;
    if (!disp8p16p)
        return 1;
    int w = dims.maxX + 1 - dims.minX;
    int h = dims.maxY + 1 - dims.minY;
    bool small = (w == 320 && (h == 200 || h == 240 || h == 256)) || (w == 640 && h == 480);
    return small ? 1 : 0;
}

// Returns 0 when the dialogue ended with a choice and 1 on failure.
int Gadgets::start(int frameDepth)
{
    if (char const* script = PlayerEnvironment::configScript()) {
        ScriptedGadgetWindow scripted(script);
        return start(frameDepth, scripted);
    }
    // SDL's dummy driver (asked for by name only) shows the window to nobody
    // and no event could ever come: the run would wait forever.
    char const* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && strcasecmp(driver, "dummy") == 0) {
        std::fputs("SDL_VIDEODRIVER=dummy shows no window, so nothing can answer the dialogue: set "
                   "PLAYER_CONFIG_SCRIPT too (for example PLAYER_CONFIG_SCRIPT='gadget 122')\n",
                   stderr);
        return 1;
    }
    SdlGadgetWindow window;
    return start(frameDepth, window);
}

int Gadgets::start(int frameDepth, GadgetWindowSystem& windows)
{
    system = &windows;
    sDepth = frameDepth;
    // Set for this dialogue only, so a later dialogue at another depth is not
    // held to the small-mode rules.
    disp8p16p = (frameDepth == 8 || frameDepth == 16) ? 1 : 0;
    std::snprintf(info, sizeof info, "%s", "Set the Screen Resolution!");

    int failed = 0;
    // At depth 8 or 16 there is no menu, and the software settings window opens at once.
    if (!disp8p16p) {
        if (showMenu() == 0)
            failed = 1;
    } else {
        mode = 1;
    }
    if (showSelected() != 0)
        failed = 1;
    // A script that stopped or ran out where that ends the run is a failure,
    // not a user's choice to close.
    why = failed == 0 && mode == 0 ? windows.unanswered() : std::string();
    if (!why.empty())
        failed = 1;
    // Cleared so that later calls such as showMenu or selectResolution do nothing without a window
    // system.
    system = nullptr;
    return failed;
}

WindowLayout Gadgets::menuWindow(ScreenInfo const& screen) const
{
    // The window is centred: 280×100 placed half its size left of and above the screen's middle.
    WindowLayout layout = windowAt(screen.width / 2 - 140, screen.height / 2 - 50, 280, 100);
    layout.gadgets = {button("Software rendering", 165, 35, softwareButton),
                    button("OpenGL rendering", 165, 55, openGLButton)};
    return layout;
}

WindowLayout Gadgets::softwareWindow(ScreenInfo const& screen) const
{
    WindowLayout layout = windowAt(screen.width / 2 - 140, screen.height / 2 - 110, 280, 220);
    int b = screen.borderLeft;
    int t = screen.borderTop;
    int f = screen.fontHeight;
    auto& g = layout.gadgets;
    // The software window offsets its first two gadgets by the screen's borders and font height,
    // while the OpenGL window uses fixed positions.
    g.push_back({info, GadgetKind::Text, b + 220, f + 6 + t, 220, 15, swInfo, false});
    g.push_back(button("Screen resolution", b + 153, f + 26 + t, swResolution));
    // ZBuffer and FullScreen appear only outside depths 8 and 16. There the Repeat box takes
    // FullScreen's place; elsewhere it sits beside ZBuffer.
    if (!disp8p16p)
        g.push_back(checkBox("ZBuffer", 75, 80, 175, 15, swZBuffer, zBuffer));
    g.push_back(checkBox("FPS", 45, 105, 54, 31, swFps, fps));
    if (!disp8p16p)
        g.push_back(checkBox("FullScreen", 97, 130, 54, 31, swFullScreen, fullScreen));
    else
        g.push_back(checkBox("Repeat", 70, 130, 54, 31, repeatBox, repeat));
    g.push_back(checkBox("Music", 60, 155, 54, 31, swMusic, music));
    g.push_back(button("start", 59, 175, swStart));
    if (!disp8p16p)
        g.push_back(checkBox("Repeat", 170, 80, 54, 31, repeatBox, repeat));
    return layout;
}

WindowLayout Gadgets::openGLWindow(ScreenInfo const& screen) const
{
    WindowLayout layout = windowAt(screen.width / 2 - 140, screen.height / 2 - 100, 280, 200);
    auto& g = layout.gadgets;
    g.push_back({info, GadgetKind::Text, 220, 30, 220, 15, glInfo, false});
    g.push_back(button("Screen resolution", 153, 55, glResolution));
    g.push_back(checkBox("FPS", 42, 80, 175, 15, glFps, fps));
    g.push_back(checkBox("FullScreen", 97, 105, 54, 31, glFullScreen, fullScreen));
    g.push_back(checkBox("Music", 60, 125, 54, 31, glMusic, music));
    g.push_back(button("start", 59, 150, glStart));
    if (!disp8p16p)
        g.push_back(checkBox("Repeat", 170, 80, 54, 31, repeatBox, repeat));
    return layout;
}

int Gadgets::showMenu()
{
    if (!system)
        return 0;
    if (!system->openWindow(menuWindow(system->screen()))) {
        windowFailed();
        return 0;
    }
    windowOpen = true;
    closewin = 0;
    // Any event closes the menu. Only a released rendering button sets mode, so closing the menu
    // leaves mode unchanged.
    while (!closewin) {
        DialogueEvent event = system->waitEvent();
        closewin = 1;
        if (event.kind == DialogueEvent::GadgetUp) {
            if (event.gadgetId == softwareButton)
                mode = 1;
            else if (event.gadgetId == openGLButton)
                mode = 2;
        }
    }
    removeWindowAndGadgets();
    return 1;
}

int Gadgets::createSoftwareWindow()
{
    if (!system)
        return 0;
    if (!system->openWindow(softwareWindow(system->screen()))) {
        windowFailed();
        return 0;
    }
    windowOpen = true;
    return 1;
}

int Gadgets::createOpenGLWindow()
{
    if (!system)
        return 0;
    if (!system->openWindow(openGLWindow(system->screen()))) {
        windowFailed();
        return 0;
    }
    windowOpen = true;
    return 1;
}

bool Gadgets::reopen(bool software)
{
    int built = software ? createSoftwareWindow() : createOpenGLWindow();
    if (built == 1)
        return true;
    // Without a window the user can neither start nor close: give up.
    mode = 0;
    return false;
}

int Gadgets::showSelected()
{
    int result = 0;
    if (mode == 1) {
        result = runSettings(true);
    } else if (mode == 2) {
        openGL = 1;
        result = runSettings(false);
    }
    return result;
}

// One settings window's event loop: a dispatch on the released gadget.
int Gadgets::runSettings(bool software)
{
    if (!reopen(software))
        return 1;
    closewin = 0;
    while (!closewin) {
        DialogueEvent event = system->waitEvent();
        // A stopped window system always means mode 0.
        if (event.kind == DialogueEvent::Stopped) {
            mode = 0;
            break;
        }
        if (event.kind == DialogueEvent::Close) {
            // Closing the software window at depth 8 or 16 gives mode -1. start then skips its
            // unanswered check, which only mode 0 triggers.
            mode = software && disp8p16p ? -1 : 0;
            break;
        }
        int id = event.gadgetId;
        if (id == repeatBox) {
            toggle(repeat);
        } else if (software) {
            switch (id) {
            case swZBuffer: toggle(zBuffer); break;
            case swFps: toggle(fps); break;
            case swFullScreen: toggle(fullScreen); break;
            case swMusic: toggle(music); break;
            case swStart:
                // Starting needs a chosen resolution (width no longer -1), except at depth 8 or
                // 16. Otherwise the loop keeps waiting after printing why.
                if (disp8p16p || width != -1) {
                    std::puts("start software");
                    closewin = 1;
                } else {
                    startRefused();
                }
                break;
            case swResolution:
                selectResolution();
                // The window is rebuilt after the requester, so its check boxes take the current
                // option values, which are read only when the layout is built.
                removeWindowAndGadgets();
                if (!reopen(true))
                    return 1;
                break;
            default: break;
            }
        } else {
            switch (id) {
            case glFps: toggle(fps); break;
            case glFullScreen: toggle(fullScreen); break;
            case glMusic: toggle(music); break;
            case glStart:
                if (width != -1) {
                    std::puts("start Opengl");
                    closewin = 1;
                } else {
                    startRefused();
                }
                break;
            case glResolution:
                selectResolution();
                removeWindowAndGadgets();
                if (!reopen(false))
                    return 1;
                break;
            default: break;
            }
        }
    }
    removeWindowAndGadgets();
    return 0;
}

void Gadgets::selectResolution()
{
    if (!system)
        return;
    uint32_t id = 0;
    DisplayDimensions dims;
    // A cancelled request or an unknown mode id leaves width, height, depth and the info text as
    // they were.
    if (!system->requestScreenMode(&SMFilterHook, id) || !ScreenModeTable::dimensions(id, dims)) {
        std::puts("error screen resolution not set");
        return;
    }
    // Inclusive bounds, as in SMFilterFunc.
    width = dims.maxX + 1 - dims.minX;
    height = dims.maxY + 1 - dims.minY;
    depth = dims.maxDepth;
    displayID = static_cast<int>(id);
    std::printf("displayID=%d\n", displayID);
    std::printf("depth=%d\n", depth);
    std::printf("width=%d\n", width);
    std::printf("height=%d\n", height);
    std::snprintf(info, sizeof info, "Resolution %ld*%ld*%ld", static_cast<long>(width), static_cast<long>(height),
                  static_cast<long>(depth));
}

void Gadgets::windowFailed() const
{
    // One line is enough: the window system's own, when it gave one.
    if (!system->failureReported())
        std::puts("failed to create window!");
}

void Gadgets::removeWindowAndGadgets()
{
    // Closes only an open window; calling this again does nothing.
    if (windowOpen && system)
        system->closeWindow();
    windowOpen = false;
}
