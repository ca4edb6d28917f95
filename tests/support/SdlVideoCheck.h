#pragma once
// For tests that need SDL's video (the dummy driver, which CTest selects):
// REQUIRE_SDL_VIDEO() skips the test on a machine where no video mode can be
// opened, and fails it when CI is set, since CI installs everything.
// Leaves SDL shut down.
#include <SDL.h>
#include <gtest/gtest.h>

#include "RequireComponent.h"

#include <cstdlib>
#include <string>

// A test binary run by hand gets the dummy driver too unless the environment
// names one: without a display SDL would otherwise pick a text-mode driver
// that draws into the terminal. Set once, before any test runs.
inline const bool sdlDummyVideoUnlessChosen = setenv("SDL_VIDEODRIVER", "dummy", 0) == 0;

inline std::string sdlVideoProblem()
{
    std::string problem;
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        problem = std::string("SDL video cannot start: ") + SDL_GetError();
    else if (!SDL_SetVideoMode(16, 16, 32, SDL_SWSURFACE))
        problem = std::string("SDL cannot set a video mode: ") + SDL_GetError();
    SDL_Quit();
    return problem;
}

#define REQUIRE_SDL_VIDEO()                                   \
    do {                                                      \
        std::string sdlProblem = sdlVideoProblem();           \
        PLAYER_REQUIRE_COMPONENT(sdlProblem.empty(), sdlProblem); \
    } while (0)
