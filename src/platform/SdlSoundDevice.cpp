#include "SdlSoundDevice.h"

#include <SDL/SDL.h>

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
    SDL_AudioSpec desired;
    std::memset(&desired, 0, sizeof desired);
    desired.freq = deviceRate;
    desired.format = AUDIO_S16SYS;
    desired.channels = 2;
    desired.samples = 2048;
    desired.callback = callback;
    desired.userdata = this;
    // No obtained spec: SDL converts from this format to the hardware's.
    if (SDL_OpenAudio(&desired, nullptr) < 0) {
        if (initialisedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialisedAudio = false;
        return false;
    }
    opened = true;
    headPosition = 0;
    SDL_PauseAudio(0);
    return true;
}

void SdlSoundDevice::close() {
    if (opened) {
        // After SDL_CloseAudio the callback no longer runs.
        SDL_CloseAudio();
        opened = false;
    }
    if (initialisedAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialisedAudio = false;
    }
    std::lock_guard<std::mutex> guard(lock);
    abortAll();
}

void SdlSoundDevice::onAbort(SoundRequest&, bool wasPlaying) {
    if (wasPlaying) headPosition = 0;
}

// Inner loop on SDL's audio thread: one output frame per step, moving on to
// the next request the moment the head's last frame has been read.
void SdlSoundDevice::fill(uint8_t* stream, int length) {
    std::lock_guard<std::mutex> guard(lock);
    int frames = length / 4;
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    for (int i = 0; i < frames; ++i) {
        int32_t left = 0, right = 0;
        while (!queue.empty()) {
            SoundRequest& head = *queue.front();
            int type = head.type & 3;
            uint32_t count = head.data != nullptr ? head.length / SoundRequest::bytesPerFrame(type) : 0;
            uint32_t frame = static_cast<uint32_t>(headPosition >> 16);
            if (frame >= count || head.frequency == 0) {
                headPosition = frame >= count && count != 0 ? headPosition - (static_cast<uint64_t>(count) << 16) : 0;
                finishHead();
                continue;
            }
            readFrame(head, frame, left, right);
            headPosition += (static_cast<uint64_t>(head.frequency) << 16) / deviceRate;
            break;
        }
        out[i * 2] = clamp16(left);
        out[i * 2 + 1] = clamp16(right);
    }
}
