#pragma once
// The player's WAV music: one WAV file loaded whole with SDL and looped
// without a gap by SDL's audio thread through the mixing callback `play`.
// Start-up calls startMusic, the shutdown stopMusic; the other routines are
// the main unit's spare sound routines, which the start-up path does not use.
//
// Threads: `play` runs on SDL's audio thread and alone moves the play
// position while the music plays; everything else runs on the main thread,
// which writes `wave` only before the device starts and frees the sample only
// after SDL_CloseAudio has stopped the callback. `done` may be set from any
// thread.

#include <SDL/SDL.h>

#include <atomic>
#include <cstdint>

struct WaveMusic {
    SDL_AudioSpec spec;     // filled from the file; callback = play
    Uint8* sound;           // sample data, allocated by SDL
    Uint32 soundlen;        // bytes
    int32_t soundpos;       // play position in bytes
};

extern WaveMusic wave;
// Stop flag of playSample, set by quit.
extern std::atomic<int> done;

// 1 loaded, 0 failed (one line on the error stream: "Could not open PATH: ",
// the system's or SDL's reason and "; the music is off").
// A file without sample data is refused.
int loadSample(const char* path);
// SDL's mixing callback: fills length bytes of stream by looping the sample,
// mixed in at full volume.
void play(void* user, Uint8* stream, int length);
// Opens and starts the device; 0 (and the sample freed) when it cannot open.
int playSampleLoop();
// Plays until quit, reopening the device whenever playback stops. 1 once
// done is set; 0 when no sample is loaded or the device cannot be opened.
int playSample();
void stopSample();
void quit(int number);
void startmusicfunction();

// Start-up: plays pathToWav when musicOption is 1 and musicFormat is 5.
// Returns 1 when the music plays; otherwise, when the music was asked for,
// one line on the error stream says it is off and why.
int startMusic(int musicOption, int musicFormat, const char* pathToWav);
// Shutdown: closes the device and then frees the sample, when playing.
void stopMusic();
// Whether startMusic left the music playing.
bool musicPlaying();
