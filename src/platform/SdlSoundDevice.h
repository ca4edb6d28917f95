#pragma once
// Sound device on SDL 1.2's one audio device, converting every sample type and
// frequency to 16-bit stereo at the device rate.
//
// Gapless playback: SDL's callback asks for a fixed block of frames, larger
// than many players' buffers. So the device reads ahead: queued requests are
// converted into a ring of readAheadFrames as soon as it has room (on send()
// and after every callback), and a request finishes the moment its last frame
// has entered the ring. A player keeping two buffers in flight therefore
// stays a ring ahead of SDL, and requests queued back to back play back to
// back. Silence is padded only when the ring runs dry with nothing queued.
//
// The read-ahead must work at send() time, not only in the callback: a
// player refills when its request finishes, and two requests shorter than a
// block (a tracker's 882 frames here) that could only enter the ring in the
// callback would bring less than the block it takes, until the ring ran dry.
// For such players the ring is also the only slack against their thread
// being scheduled late (a larger request is slack of its own), so it holds
// eight blocks, 0.37 s, not two.
// A stream starts once the ring holds a whole callback block, or one callback
// later for a sound shorter than that.
//
// abort() of the playing request drops what the ring holds (a stop cuts
// off); close() aborts what is still queued, otherwise lets the ring play out
// first, for at most a second.
//
// open() fails while something else holds SDL's audio device (the WAV music,
// for one). At most one SdlSoundDevice is open at a time.

#include "SoundDevice.h"

#include <cstdint>
#include <vector>

class SdlSoundDevice : public SoundDevice {
public:
    static constexpr int deviceRate = 44100;
    static constexpr int callbackFrames = 2048;
    static constexpr int readAheadFrames = 8 * callbackFrames;
    // close() waits this long at most for the ring to play out.
    static constexpr int closeDrainMs = 1000;
    static_assert(readAheadFrames * 1000 / deviceRate < closeDrainMs, "close() must outlast a full ring");

    ~SdlSoundDevice() override;
    bool open() override;
    void close() override;

    // SDL's audio callback; public for the C trampoline only.
    void fill(uint8_t* stream, int length);

protected:
    void onSend(SoundRequest& request) override;
    void onAbort(SoundRequest& request, bool wasPlaying) override;

private:
    // Converts queued frames into the ring while it has room, finishing each
    // request whose last frame went in. Lock held.
    void pump();
    void clearRing();

    bool opened = false;
    bool initialisedAudio = false;
    // Read position within the head request, in 16.16 frames.
    uint64_t headPosition = 0;
    // Interleaved stereo frames at the device rate.
    std::vector<int16_t> ring;
    size_t ringRead = 0;   // frame index
    size_t ringCount = 0;  // frames held
    bool streaming = false;
    bool heldBack = false;  // a stream's start was put off by one callback
};
