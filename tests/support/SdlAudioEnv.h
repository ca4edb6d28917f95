#pragma once
// SDL audio in tests: drivers chosen through the environment before SDL
// starts. A test that cannot get SDL's audio skips on a developer's machine
// but fails under CI, where every driver is installed.
//   useDiskAudio(file, delayMs): the disk driver, writing what plays to file,
//   one callback block (2048 frames, 46 ms) every delayMs and a little; a
//   short delay runs far faster than real time, one near 46 ms at about
//   real time, giving a player as much time to keep up as on a sound card.
//   SKIP_OR_FAIL_WITHOUT_AUDIO(ok, what): the skip-or-fail rule.

#include <cstdlib>
#include <string>

#include "RequireComponent.h"

inline void useDiskAudio(const std::string& file, int delayMs = 5) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", std::to_string(delayMs).c_str(), 1);
}

inline void useDummyAudio() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

#define SKIP_OR_FAIL_WITHOUT_AUDIO(ok, what) PLAYER_REQUIRE_COMPONENT(ok, "no SDL audio: " << (what))
