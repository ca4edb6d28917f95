#include "MotorMpeg.h"

#include "MpegPlayer.h"
#include "SdlSoundDevice.h"

#include <memory>

std::atomic<bool> quit2{false};
std::atomic<bool> threadDead{false};
SDL_mutex* mutex2 = nullptr;
SDL_cond* cond2 = nullptr;

namespace {

// The routine's own start signal pair, created by the routine; the starter
// touches them only after the ready flag, which it reads under mutex2.
SDL_mutex* mutex = nullptr;
SDL_cond* cond = nullptr;
// Guarded by mutex2.
bool ready = false;
// Guarded by mutex.
bool started = false;

SDL_Thread* thread = nullptr;
bool startGiven = false;  // main thread only
SoundDevice* chosenDevice = nullptr;

int threadEntry(void*) {
    interruptDecodeMPEGLoop();
    return 0;
}

}  // namespace

void setMpegSoundDevice(SoundDevice* device) { chosenDevice = device; }

void interruptDecodeMPEGLoop() {
    std::unique_ptr<SdlSoundDevice> sdlDevice;
    if (chosenDevice == nullptr) sdlDevice = std::make_unique<SdlSoundDevice>();
    SoundDevice& device = chosenDevice != nullptr ? *chosenDevice : *sdlDevice;
    MpegPlayer player(device);

    // A player that could not be set up still completes the handshake, so
    // the starter never waits for ever, and then decodes nothing.
    const bool playing = player.main2(2, mpegMusicFile) == 0;
    if (playing) player.decodeMPEGLoop();

    cond = SDL_CreateCond();
    mutex = SDL_CreateMutex();

    SDL_mutexP(mutex2);
    ready = true;
    SDL_CondSignal(cond2);
    SDL_mutexV(mutex2);

    SDL_mutexP(mutex);
    while (!started) SDL_CondWait(cond, mutex);
    SDL_mutexV(mutex);

    if (playing) {
        while (!quit2) {
            if (player.decodeMPEGLoop() == -1) {
                quit2 = true;
                break;
            }
        }
    }
    player.playExit();
    player.main2Exit();
    threadDead = true;
    SDL_DestroyMutex(mutex);
    SDL_DestroyCond(cond);
    mutex = nullptr;
    cond = nullptr;
}

int createMpegThread() {
    if (thread != nullptr) return 0;
    // Cleared here, before the thread exists, so that a stop asked for from
    // now on is never lost; the end of an earlier run left it set.
    quit2 = false;
    threadDead = false;
    startGiven = false;
    ready = false;
    started = false;
    mutex2 = SDL_CreateMutex();
    cond2 = SDL_CreateCond();
    if (mutex2 != nullptr && cond2 != nullptr) thread = SDL_CreateThread(threadEntry, nullptr);
    if (thread == nullptr) {
        if (mutex2 != nullptr) SDL_DestroyMutex(mutex2);
        if (cond2 != nullptr) SDL_DestroyCond(cond2);
        mutex2 = nullptr;
        cond2 = nullptr;
        return 0;
    }
    return 1;
}

void completeMpegStart() {
    if (thread == nullptr || startGiven) return;
    startGiven = true;
    SDL_mutexP(mutex2);
    while (!ready) SDL_CondWait(cond2, mutex2);
    SDL_mutexV(mutex2);

    SDL_mutexP(mutex);
    started = true;
    SDL_CondSignal(cond);
    SDL_mutexV(mutex);
}

int startMpegMusic() {
    if (!createMpegThread()) return 0;
    completeMpegStart();
    return 1;
}

void stopMpegMusic() {
    if (thread == nullptr) return;
    quit2 = true;
    completeMpegStart();  // a routine still waiting for its start must not hang
    SDL_WaitThread(thread, nullptr);
    thread = nullptr;
    SDL_DestroyMutex(mutex2);
    SDL_DestroyCond(cond2);
    mutex2 = nullptr;
    cond2 = nullptr;
}
