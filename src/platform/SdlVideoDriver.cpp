#include "SdlVideoDriver.h"

#include "SignalAction.h"
#include "StopSignal.h"
#include "XDisplayHold.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace {

// SDL itself matches SDL_VIDEODRIVER without regard to case.
bool asked(char const* name)
{
    char const* wanted = std::getenv("SDL_VIDEODRIVER");
    return wanted && strcasecmp(wanted, name) == 0;
}

// The X display SDL will try, shown with its control bytes as \xHH; empty
// when none is named or SDL_VIDEODRIVER asks for a driver other than x11.
std::string namedDisplay()
{
    char const* display = std::getenv("DISPLAY");
    char const* wanted = std::getenv("SDL_VIDEODRIVER");
    if (!display || !*display || (wanted && *wanted && strcasecmp(wanted, "x11") != 0))
        return {};
    return XDisplayHold::printable(display);
}

// The text-mode driver SDL's started video took and must not use; empty
// when its driver may be used.
std::string refusedDriver()
{
    char name[32] = {};
    if (!SDL_VideoDriverName(name, sizeof name) || !SdlVideoDriver::isTextMode(name) || asked(name))
        return {};
    return name;
}

void sayTextModeRefused(char const* name)
{
    std::fprintf(stderr, "%s (SDL found only the text-mode video driver \"%s\"; SDL_VIDEODRIVER=%s uses it)\n",
                 SdlVideoDriver::noDisplayMessage, name, name);
}

// One start of SDL's video: true on a driver that may be used. Otherwise
// SDL's video is down again, and refused holds the text-mode driver it
// took, or why holds SDL's reason for not starting it.
bool startOnce(std::string& refused, std::string& why)
{
    refused.clear();
    why.clear();
    SdlVideoDriver guard;
    // A connection an X server takes while it resets is dropped: the first
    // write of the handshake would end the process by SIGPIPE. Ignored, the
    // write fails, the open fails, and the start is tried again.
    int started = 0;
    {
        SignalAction::Ignored const pipe(SIGPIPE);
        started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (started < 0) {
        why = SDL_GetError();
        return false;
    }
    refused = refusedDriver();
    if (refused.empty())
        return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

}  // namespace

SdlVideoDriver::SdlVideoDriver()
{
    // caca writes to the terminal as soon as it starts, before it could be refused.
    if (!asked("caca") && !std::getenv("CACA_DRIVER"))
        silenced = setenv("CACA_DRIVER", "null", 1) == 0;
}

SdlVideoDriver::~SdlVideoDriver()
{
    if (silenced)
        unsetenv("CACA_DRIVER");
}

bool SdlVideoDriver::isTextMode(char const* name)
{
    return name && (strcasecmp(name, "caca") == 0 || strcasecmp(name, "aalib") == 0);
}

bool SdlVideoDriver::accepted()
{
    std::string const refused = refusedDriver();
    if (refused.empty())
        return true;
    sayTextModeRefused(refused.c_str());
    return false;
}

bool SdlVideoDriver::start()
{
    std::string const display = namedDisplay();
    std::string refused;
    std::string why;
    if (display.empty()) {
        if (startOnce(refused, why))
            return true;
        // Nothing that could answer later.
        if (!refused.empty())
            sayTextModeRefused(refused.c_str());
        else
            std::fprintf(stderr, "Couldn't initialize SDL: %s\n", why.c_str());
        return false;
    }
    auto const begin = std::chrono::steady_clock::now();
    for (;;) {
        // Held to the end of the process: no close of SDL's own leaves the
        // server without a client, so none makes it reset.
        if (!XDisplayHold::hold(std::getenv("DISPLAY"), &why))
            break;
        if (startOnce(refused, why))
            return true;
        if (!refused.empty())
            why = "SDL found only the text-mode video driver \"" + refused + "\"";
        // Still held, the server is there and SDL itself failed; closed, the
        // server reset meanwhile (it was resetting as the hold began) and is
        // held anew.
        if (XDisplayHold::held() || std::chrono::steady_clock::now() - begin >= std::chrono::milliseconds(XDisplayHold::resetMs))
            break;
    }
    std::fprintf(stderr,
                 "No display: DISPLAY=%s could not be opened (%s); "
                 "set SDL_VIDEODRIVER=dummy and PLAYER_CONFIG_SCRIPT for a headless run\n",
                 display.c_str(), why.empty() ? "no reason given" : why.c_str());
    return false;
}
