#pragma once
// SDL 1.2 reaches the sound card through alsa-lib, which writes its own
// lines ("ALSA lib ...") to the error stream whenever it finds no device,
// before SDL reports the failure that the player turns into its one line.
// silence() routes alsa-lib's messages to a handler that drops them; SDL's
// own error text (SDL_GetError) still says what failed. Found at run time,
// so nothing links ALSA for it; without alsa-lib there is nothing to
// silence. Call on the main thread before SDL's audio starts.

class AlsaMessages {
public:
    // true when alsa-lib is there and now silent.
    static bool silence();
};
