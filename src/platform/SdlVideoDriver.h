#pragma once
// Where no display can be reached (DISPLAY unset or naming a dead server),
// SDL 1.2 falls back to a video driver that draws characters on the terminal
// (caca, aalib): megabytes of escape codes and a window nobody can click.
// Such a driver is used only when SDL_VIDEODRIVER names it; otherwise the
// program stops with noDisplayMessage.
//
// An instance, held while SDL's video starts, keeps a fall-back to caca off
// the terminal (libcaca's null output, unless CACA_DRIVER is set); accepted()
// then tells whether the driver SDL took may be used.
//
// start() is the one way SDL's video is started: where an X display is
// named, it first holds a connection of its own to it (XDisplayHold), so
// that no close of SDL's makes the server reset under the next open, and
// says at once what is wrong with a display that cannot be held.
// Main thread only.

class SdlVideoDriver {
public:
    static constexpr char const* noDisplayMessage =
        "No display: set SDL_VIDEODRIVER=dummy and PLAYER_CONFIG_SCRIPT for a headless run";

    // Starts SDL's video subsystem on a driver that may be used: true, or
    // false after one line on the error stream (SDL's video then down).
    // While DISPLAY names a display and SDL_VIDEODRIVER is unset or x11, the
    // display is held first (see XDisplayHold for what is waited for); the
    // line names the display and why it could not be opened. A stop signal
    // is obeyed while it waits.
    static bool start();

    SdlVideoDriver();
    ~SdlVideoDriver();
    SdlVideoDriver(SdlVideoDriver const&) = delete;
    SdlVideoDriver& operator=(SdlVideoDriver const&) = delete;

    // Whether the named driver draws on a text terminal.
    static bool isTextMode(char const* name);
    // Once SDL's video has started: true when its driver may be used;
    // otherwise false, after one line on the error stream naming the driver
    // (the caller then shuts SDL's video down).
    static bool accepted();

private:
    bool silenced = false;  // CACA_DRIVER set here, unset again on leaving
};
