/*
 * Streams a tune through two alternating one-frame buffers. send decodes one frame into the
 * current buffer, queues it with a link to the request queued before it, and flips nextBuffer.
 * mix_and_play waits until a buffer's earlier request has finished before refilling that buffer.
 * initHV loads the tune and primes the buffers; each loopHV waits for a device signal, refilling
 * on the port signal and setting done on the break signal; closeHV frees the tune and closes the
 * device.
 */
#include "play_hvl.h"

play_hvl::play_hvl(SoundDevice& device) : device(device) {}

play_hvl::~play_hvl() {
    // closeHV shuts the device only while a tune is playing, so the shut call that follows covers
    // an init that never got a tune.
    closeHV();
    shut();
}

int play_hvl::init() {
    buffers.assign(bufferLength * 2, 0);
    if (!device.open()) return 0;
    opened = true;
    requests[0] = requests[1] = SoundRequest{};
    needWait[0] = needWait[1] = false;
    link = nullptr;
    return 1;
}

void play_hvl::shut() {
    if (opened) device.close();
    opened = false;
    needWait[0] = needWait[1] = false;
    link = nullptr;
}

int play_hvl::initHV(const char* name) {
    closeHV();
    // hvlStatement is cleared first, so a failure below leaves loopHV returning 0.
    hvlStatement = 0;
    if (init() == 0) return 0;
    hvl_InitReplayer();
    tune2 = hvl_LoadTune(name, frequency, 4);
    if (tune2 == nullptr) {
        shut();
        return 0;
    }
    hvl_InitSubsong(tune2, 0);
    nextBuffer = 0;
    mix_and_play(tune2);
    hvlStatement = 1;
    done = 0;
    return 1;
}

void play_hvl::send(hvl_tune* tune) {
    int8_t* buffer = buffers.data() + nextBuffer * bufferLength;
    // Left and right samples are interleaved: left starts at byte 0 and right at byte 2, with a
    // 4-byte step per stereo sample.
    hvl_DecodeFrame(tune, buffer, buffer + 2, 4);
    SoundRequest& request = requests[nextBuffer];
    request.data = buffer;
    request.length = bufferLength;
    request.type = SoundRequest::Stereo16;
    request.frequency = frequency;
    request.volume = 0x10000;
    request.position = 0x8000;
    // Each request is linked to the one queued before it; the first request after init has a null
    // link.
    request.link = link;
    device.send(request);
    needWait[nextBuffer] = true;
    link = &request;
    nextBuffer ^= 1;
}

void play_hvl::mix_and_play(hvl_tune* tune) {
    if (needWait[nextBuffer]) {
        device.wait(requests[nextBuffer]);
        needWait[nextBuffer] = false;
    }
    send(tune);
    // The second buffer is filled only if its earlier request has already finished; otherwise the
    // next port signal fills it.
    if (needWait[nextBuffer]) {
        if (!device.check(requests[nextBuffer])) return;
        device.wait(requests[nextBuffer]);
        needWait[nextBuffer] = false;
    }
    send(tune);
}

int play_hvl::loopHV() {
    if (!hvlStatement) return 0;
    if (done) return done;
    uint32_t signals = device.waitSignals(SoundDevice::portSignal | SoundDevice::breakSignal);
    if (signals & SoundDevice::portSignal) mix_and_play(tune2);
    if (signals & SoundDevice::breakSignal) done = 1;
    return done;
}

void play_hvl::closeHV() {
    if (!hvlStatement) return;
    hvl_FreeTune(tune2);
    tune2 = nullptr;
    shut();
    hvlStatement = 0;
}
