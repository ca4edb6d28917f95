#pragma once
// The main unit's MPEG music: interruptDecodeMPEGLoop plays one fixed MP3
// file through the MPEG player on an SDL thread of its own, after a start
// handshake with its starter (startMpegMusic). Nothing on the start-up path
// calls it.
//
// Handshake: the routine sets up the player and decodes the first frame,
// then reports ready under mutex2/cond2 and waits under its own mutex/cond
// for the start signal. Both signals are flags kept under their mutex, so
// either side may come first without a signal being lost.
//
// Threads: the routine runs on its own thread and reads quit2 between
// frames; the starter and stopMpegMusic run on the main thread, which sets
// quit2 at shutdown. threadDead is set once the routine has released the
// player.

#include <SDL/SDL.h>

#include <atomic>

class SoundDevice;

// Stop request of the routine; set by the shutdown and by the routine at the
// end of the stream, cleared by each start (createMpegThread).
extern std::atomic<bool> quit2;
// Set when the routine has finished.
extern std::atomic<bool> threadDead;
// The starter's mutex and condition variable; the routine only signals them.
extern SDL_mutex* mutex2;
extern SDL_cond* cond2;

// The fixed file the routine plays.
inline constexpr const char* mpegMusicFile = "data/MP3/music.mp3";

// The routine itself, meant to run on a thread of its own.
void interruptDecodeMPEGLoop();

// The starter: creates mutex2/cond2 and the thread, waits until the routine
// is ready and gives the start signal. 1 started, 0 when the thread or its
// synchronisation could not be had (nothing is left running).
int startMpegMusic();
// The two halves of startMpegMusic, for a caller that does work between
// them: createMpegThread (1 or 0 as above), then completeMpegStart.
int createMpegThread();
void completeMpegStart();
// Sets quit2, waits for the routine's thread and destroys mutex2/cond2.
// Does nothing when no thread was started.
void stopMpegMusic();

// The sound device the routine plays on; null (the default) for SDL audio.
// Set before the routine starts.
void setMpegSoundDevice(SoundDevice* device);
