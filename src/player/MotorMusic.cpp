#include "MotorMusic.h"

#include "PrintableName.h"
#include "RegularFile.h"

#include <cerrno>
#include <cstdio>

WaveMusic wave = {};
std::atomic<int> done{0};

namespace {

bool playing = false;

void freeSample() {
    if (wave.sound != nullptr) SDL_FreeWAV(wave.sound);
    wave.sound = nullptr;
    wave.soundlen = 0;
    wave.soundpos = 0;
}

}  // namespace

int loadSample(const char* path) {
    // Opened here rather than by SDL, which says only that it could not
    // open the file, reads a folder as a file of no known type and waits on
    // a FIFO: the line gives the reason.
    SDL_RWops* source = nullptr;
    FILE* const file = path != nullptr ? RegularFile::openStream(path) : nullptr;
    if (file == nullptr) {
        SDL_SetError("%s", RegularFile::reason(path != nullptr ? errno : ENOENT));
    } else if ((source = SDL_RWFromFP(file, 1)) == nullptr) {
        std::fclose(file);
    }
    bool loaded = source != nullptr && SDL_LoadWAV_RW(source, 1, &wave.spec, &wave.sound, &wave.soundlen) != nullptr;
    if (loaded && wave.soundlen == 0) {
        // The mixing loop could never step through an empty sample.
        SDL_FreeWAV(wave.sound);
        wave.sound = nullptr;
        SDL_SetError("no sample data");
        loaded = false;
    }
    if (!loaded) {
        wave.sound = nullptr;
        wave.soundlen = 0;
        std::fprintf(stderr, "Could not open %s: %s; the music is off\n",
                     PrintableName::of(path != nullptr ? path : "").c_str(),
                     PrintableName::of(SDL_GetError()).c_str());
        return 0;
    }
    wave.soundpos = 0;
    wave.spec.callback = play;
    wave.spec.userdata = nullptr;
    return 1;
}

// Inner loop of SDL's audio thread.
void play(void*, Uint8* stream, int length) {
    Uint8* source = wave.sound + wave.soundpos;
    Uint32 left = wave.soundlen - static_cast<Uint32>(wave.soundpos);
    while (left <= static_cast<Uint32>(length)) {
        SDL_MixAudio(stream, source, left, SDL_MIX_MAXVOLUME);
        stream += left;
        length -= static_cast<int>(left);
        source = wave.sound;
        left = wave.soundlen;
        wave.soundpos = 0;
    }
    SDL_MixAudio(stream, source, static_cast<Uint32>(length), SDL_MIX_MAXVOLUME);
    wave.soundpos += length;
}

int playSampleLoop() {
    if (wave.sound == nullptr) return 0;
    if (SDL_OpenAudio(&wave.spec, nullptr) < 0) {
        freeSample();
        return 0;
    }
    SDL_PauseAudio(0);
    return 1;
}

int playSample() {
    while (done == 0) {
        // The sample is gone once an open has failed: nothing to reopen with.
        if (playSampleLoop() == 0) return 0;
        while (done == 0 && SDL_GetAudioStatus() == SDL_AUDIO_PLAYING) SDL_Delay(1000);
        if (done == 0) SDL_CloseAudio();
    }
    return 1;
}

void stopSample() {
    SDL_CloseAudio();
    freeSample();
}

void quit(int) {
    done = 1;
}

void startmusicfunction() {}

int startMusic(int musicOption, int musicFormat, const char* pathToWav) {
    if (musicOption != 1 || musicFormat != 5) return 0;
    if (loadSample(pathToWav) == 0) return 0;
    if (SDL_OpenAudio(&wave.spec, nullptr) < 0) {
        std::fprintf(stderr, "No sound device (%s); the music is off\n", SDL_GetError());
        freeSample();
        return 0;
    }
    SDL_PauseAudio(0);
    playing = true;
    return 1;
}

void stopMusic() {
    if (!playing) return;
    // The callback reads the sample until the device is closed.
    SDL_CloseAudio();
    freeSample();
    playing = false;
}

bool musicPlaying() {
    return playing;
}
