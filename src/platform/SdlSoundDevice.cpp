#include "SdlSoundDevice.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

void callback(void* user, Uint8* stream, int length) {
    static_cast<SdlSoundDevice*>(user)->fill(stream, length);
}

// Frame `frame` of a request as a 16-bit left and right pair.
void readFrame(const SoundRequest& request, uint32_t frame, int32_t& left, int32_t& right) {
    const uint8_t* bytes = static_cast<const uint8_t*>(request.data);
    switch (request.type) {
    case SoundRequest::Mono8:
        left = right = static_cast<int8_t>(bytes[frame]) * 256;
        break;
    case SoundRequest::Mono16: {
        int16_t value;
        std::memcpy(&value, bytes + frame * 2, 2);
        left = right = value;
        break;
    }
    case SoundRequest::Stereo8:
        left = static_cast<int8_t>(bytes[frame * 2]) * 256;
        right = static_cast<int8_t>(bytes[frame * 2 + 1]) * 256;
        break;
    default: {
        int16_t pair[2];
        std::memcpy(pair, bytes + frame * 4, 4);
        left = pair[0];
        right = pair[1];
        break;
    }
    }
    left = static_cast<int32_t>((static_cast<int64_t>(left) * request.volume) >> 16);
    right = static_cast<int32_t>((static_cast<int64_t>(right) * request.volume) >> 16);
}

int16_t clamp16(int32_t value) {
    return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

}  // namespace

SdlSoundDevice::~SdlSoundDevice() {
    close();
}

bool SdlSoundDevice::open() {
    if (opened) return true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return false;
        initialisedAudio = true;
    }
    // SDL 1.2 has one audio device: opening fails while another user holds it.
    if (SDL_GetAudioStatus() != SDL_AUDIO_STOPPED) return false;
    {
        std::lock_guard<std::mutex> guard(lock);
        ring.assign(static_cast<size_t>(readAheadFrames) * 2, 0);
        clearRing();
        headPosition = 0;
    }
    SDL_AudioSpec desired;
    std::memset(&desired, 0, sizeof desired);
    desired.freq = deviceRate;
    desired.format = AUDIO_S16SYS;
    desired.channels = 2;
    desired.samples = callbackFrames;
    desired.callback = callback;
    desired.userdata = this;
    // No obtained spec: SDL converts from this format to the hardware's.
    if (SDL_OpenAudio(&desired, nullptr) < 0) {
        if (initialisedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialisedAudio = false;
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        opened = true;
    }
    SDL_PauseAudio(0);
    return true;
}

void SdlSoundDevice::close() {
    if (opened) {
        std::unique_lock<std::mutex> guard(lock);
        if (queue.empty()) {
            // Finished requests may still sit in the ring: let them play.
            changed.wait_for(guard, std::chrono::milliseconds(closeDrainMs), [this] { return ringCount == 0; });
        }
        opened = false;
        guard.unlock();
        // After SDL_CloseAudio the callback no longer runs.
        SDL_CloseAudio();
    }
    if (initialisedAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialisedAudio = false;
    }
    std::lock_guard<std::mutex> guard(lock);
    abortAll();
    clearRing();
    headPosition = 0;
}

void SdlSoundDevice::clearRing() {
    ringRead = 0;
    ringCount = 0;
    streaming = false;
    heldBack = false;
}

void SdlSoundDevice::onSend(SoundRequest&) {
    if (opened) pump();
}

void SdlSoundDevice::onAbort(SoundRequest&, bool wasPlaying) {
    if (!wasPlaying) return;
    headPosition = 0;
    clearRing();
}

// Inner loop: one frame per step, moving on to the next request the moment
// the head's last frame has been read; the fractional position carries over.
void SdlSoundDevice::pump() {
    const size_t capacity = ring.size() / 2;
    while (!queue.empty() && ringCount < capacity) {
        SoundRequest& head = *queue.front();
        const int type = head.type & 3;
        const uint32_t count = head.data != nullptr ? head.length / SoundRequest::bytesPerFrame(type) : 0;
        if (count == 0 || head.frequency == 0) {
            headPosition = 0;
            finishHead();
            continue;
        }
        const uint64_t step = (static_cast<uint64_t>(head.frequency) << 16) / deviceRate;
        while (ringCount < capacity && (headPosition >> 16) < count) {
            int32_t left, right;
            readFrame(head, static_cast<uint32_t>(headPosition >> 16), left, right);
            const size_t at = (ringRead + ringCount) % capacity;
            ring[at * 2] = clamp16(left);
            ring[at * 2 + 1] = clamp16(right);
            ++ringCount;
            headPosition += step;
        }
        if ((headPosition >> 16) < count) break;
        headPosition -= static_cast<uint64_t>(count) << 16;
        finishHead();
    }
}

void SdlSoundDevice::fill(uint8_t* stream, int length) {
    std::lock_guard<std::mutex> guard(lock);
    const size_t frames = static_cast<size_t>(length) / 4;
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    pump();
    if (!streaming) {
        // A stream starts with a whole block, so its first callback has no
        // gap while the player is still sending.
        if (ringCount < frames && !heldBack) {
            heldBack = ringCount > 0;
            std::memset(stream, 0, static_cast<size_t>(length));
            return;
        }
        streaming = ringCount > 0;
    }
    const size_t capacity = ring.size() / 2;
    size_t written = 0;
    while (written < frames && ringCount > 0) {
        const size_t run = std::min({frames - written, ringCount, capacity - ringRead});
        std::memcpy(out + written * 2, ring.data() + ringRead * 2, run * 4);
        written += run;
        ringRead = (ringRead + run) % capacity;
        ringCount -= run;
        pump();
    }
    if (written < frames) {
        // Ran dry with nothing queued: pad, and the next stream starts anew.
        std::memset(out + written * 2, 0, (frames - written) * 4);
        streaming = false;
        heldBack = false;
    }
    if (ringCount == 0) changed.notify_all();
}
