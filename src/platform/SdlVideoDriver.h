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
// An X server that has just started resets when its last client leaves (a
// probe such as SDL's own availability check, a window closed before the
// next opens), and refuses a connection made during the reset. start() is
// therefore the one way SDL's video is started: where an X display is named
// it tries again for retryMs. Main thread only.

class SdlVideoDriver {
public:
    static constexpr char const* noDisplayMessage =
        "No display: set SDL_VIDEODRIVER=dummy and PLAYER_CONFIG_SCRIPT for a headless run";
    static constexpr int retryMs = 3000;
    static constexpr int retryPauseMs = 20;

    // Starts SDL's video subsystem on a driver that may be used: true, or
    // false after one line on the error stream (SDL's video then down).
    // While DISPLAY names a display and SDL_VIDEODRIVER is unset or x11, a
    // failure is tried again until retryMs have passed; the line then names
    // the display and SDL's reason. A stop signal is obeyed between tries.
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
