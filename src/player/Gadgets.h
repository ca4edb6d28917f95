#pragma once
// The start-up dialogue. Where the frame depth is neither 8 nor 16 it first
// offers software or OpenGL rendering; then the settings window of that kind
// takes the screen resolution (from a screen-mode chooser), the options and
// "start". Start-up makes one Gadgets, calls start(bpp) and reads the fields.
// mode tells how it ended:
//   0   closed without "start" (or no window could be opened): end the program
//   1   software rendering          2   OpenGL rendering (openGL is 1)
//   -1  software settings at depth 8 or 16 closed: go on with the fields
// The dialogue runs on a GadgetWindowSystem: the one given, or by default a
// scripted one when PLAYER_CONFIG_SCRIPT is set (headless runs) and an SDL
// window otherwise; with SDL_VIDEODRIVER=dummy and no script, one line on the
// error stream and no dialogue (start returns 1). Its messages go to the
// standard output, except the one line on the error stream when "start" is
// refused for want of a resolution.
// One dialogue at a time; main thread only.

#include "GadgetWindowSystem.h"
#include "Hook.h"

#include <cstdint>
#include <string>

class Gadgets {
public:
    Gadgets() = default;
    ~Gadgets() {}

    // Runs the whole dialogue. 0 when it ran; 1 when a window could not be
    // opened, or when a script stopped or ran out without an outcome that
    // goes on (mode is then 0 and unanswered() says why, unprinted).
    int start(int depth);
    int start(int depth, GadgetWindowSystem& system);
    std::string const& unanswered() const { return why; }

    // The rendering-choice window: 1 after it closed, 0 when it could not be opened.
    int showMenu();
    // The settings window of the chosen mode and its event loop; 0, or 1
    // when the window could not be opened.
    int showSelected();
    // Build and open the settings windows: 1, or 0 when not opened.
    int createSoftwareWindow();
    int createOpenGLWindow();
    // The screen-mode chooser; stores the chosen mode or keeps the fields.
    void selectResolution();
    void removeWindowAndGadgets();

    // The window layouts as they stand now, for the builders and for tests.
    WindowLayout menuWindow(ScreenInfo const& screen) const;
    WindowLayout softwareWindow(ScreenInfo const& screen) const;
    WindowLayout openGLWindow(ScreenInfo const& screen) const;

    int width = -1;  // of the chosen mode; -1 while none was chosen
    int height = -1;
    uint8_t zBuffer = 0;
    uint8_t fps = 1;
    uint8_t fullScreen = 1;
    int depth = 24;  // of the chosen mode
    uint8_t openGL = 0;
    uint8_t music = 1;
    int mode = 0;
    int displayID = 0;
    int repeat = 0;

private:
    // Runs one settings window until "start" or close; 0, or 1 when the
    // window could not be (re)opened.
    int runSettings(bool software);
    bool reopen(bool software);
    // "failed to create window!", unless the window system said why.
    void windowFailed() const;

    GadgetWindowSystem* system = nullptr;
    bool windowOpen = false;
    int closewin = 0;
    std::string why;
};

// Shared with the screen-mode filter: the depth given to Gadgets::start and
// whether it was 8 or 16.
extern int sDepth;
extern uint8_t disp8p16p;
// The resolution text shown in the settings windows.
extern char info[200];
// The filter hook of the screen-mode chooser; its entry is SMFilterFunc.
extern Hook SMFilterHook;

// 1 lists the mode, 0 hides it: only modes of depth sDepth, and at depth 8
// or 16 only 320x200, 320x240, 320x256 and 640x480.
unsigned long SMFilterFunc(Hook* hook, unsigned long object, unsigned long displayId);
