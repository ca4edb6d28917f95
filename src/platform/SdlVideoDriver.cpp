#include "SdlVideoDriver.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

// SDL itself matches SDL_VIDEODRIVER without regard to case.
bool asked(char const* name)
{
    char const* wanted = std::getenv("SDL_VIDEODRIVER");
    return wanted && strcasecmp(wanted, name) == 0;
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
    char name[32] = {};
    if (!SDL_VideoDriverName(name, sizeof name) || !isTextMode(name) || asked(name))
        return true;
    std::fprintf(stderr, "%s (SDL found only the text-mode video driver \"%s\"; SDL_VIDEODRIVER=%s uses it)\n",
                 noDisplayMessage, name, name);
    return false;
}
