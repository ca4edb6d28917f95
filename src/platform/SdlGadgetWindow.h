#pragma once
// The configuration dialogue in a small SDL 1.2 window, drawn with plain
// boxes (buttons raised, check boxes filled while checked, text displays
// sunken), each labelled on its left in TinyFont. The caption names what the
// pointer is over. A left-button release inside a button or check box (its
// GadgetWindowSystem::area) is
// "released" (a check box also flips its drawn state); the window's close
// request and Escape are "close". The screen-mode chooser replaces the
// window's contents with one row per listed mode: a release on a row
// chooses it; a release elsewhere, Escape or a close request cancels.
// The backend starts SDL's video on the first window and stops it again when
// the window closes (only if it started it), so the display can open its own
// mode afterwards. When the video cannot start, or SDL found only a
// text-mode driver that SDL_VIDEODRIVER does not name (SdlVideoDriver), no
// window opens and one line on the error stream says why. While it waits
// for an event, a stop asked for by a signal is obeyed (StopSignal).
// Main thread only.

#include "GadgetWindowSystem.h"

struct SDL_Surface;

class SdlGadgetWindow : public GadgetWindowSystem {
public:
    SdlGadgetWindow() = default;
    ~SdlGadgetWindow() override { closeWindow(); }
    SdlGadgetWindow(SdlGadgetWindow const&) = delete;
    SdlGadgetWindow& operator=(SdlGadgetWindow const&) = delete;

    ScreenInfo screen() override;
    bool openWindow(WindowLayout const& layout) override;
    bool failureReported() const override { return videoFailed; }
    void closeWindow() override;
    DialogueEvent waitEvent() override;
    bool requestScreenMode(Hook* filter, uint32_t& displayId) override;

    // Window rows of the mode list: row i spans y from modeRowTop(i) for
    // modeRowHeight pixels, across the whole window.
    static constexpr int modeRowHeight = 16;
    static int modeRowTop(int index) { return 4 + index * modeRowHeight; }

    SDL_Surface* surface() const { return window; }  // null while closed
    WindowLayout const& shown() const { return current; }  // check boxes as drawn

private:
    bool startVideo();
    void draw();
    void drawModeList(std::vector<uint32_t> const& modes, int highlighted);
    void showCaption(std::string const& detail);

    WindowLayout current;
    SDL_Surface* window = nullptr;
    bool videoStarted = false;
    bool videoFailed = false;  // no usable video; the reason was said
};
