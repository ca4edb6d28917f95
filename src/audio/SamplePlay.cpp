/*
 * Loads a PCM WAV file whole, turns its samples in place into the device's signed host-order form
 * and loops them endlessly through two alternating requests. sendNext queues the next chunk linked
 * to the previous request and wraps to the start after the last chunk. The loop routine rewrites a
 * request slot only after waiting for it, and keeps both slots busy when it can. Closing aborts
 * what is still playing and collects every outstanding request before the device is closed.
 */
#include "SamplePlay.h"

#include "PrintableName.h"
#include "WholeFile.h"

#include <cstdio>
#include <cstring>

namespace {

// Little-endian reads done byte by byte, so the result does not depend on the host's byte order.
uint32_t le16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

uint32_t le32(const uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}

}  // namespace

SamplePlay::SamplePlay(SoundDevice& device) : device(device) {
    AHIPlayInit();
}

SamplePlay::~SamplePlay() {
    AHIPlayCloseSound();
    AHIPlayCloseSoundFinal();
}

void SamplePlay::AHIPlayInit() {
    chunkSize = defaultChunkSize;
    sampleStart = sampleSize = currentOffset = sampleRate = 0;
    done = false;
    sampleType = SoundRequest::Stereo16;
    requests[0] = requests[1] = SoundRequest{};
    needWait[0] = needWait[1] = false;
    nextRequest = 0;
    lastRequest = nullptr;
    deviceResult = 255;
}

bool SamplePlay::parseWav(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    const uint8_t* format = nullptr;
    uint32_t dataStart = 0, dataSize = 0;
    bool haveData = false;
    size_t offset = 12;
    // Walks the chunks after the 12-byte RIFF header up to the first data chunk, and a later "fmt
    // " replaces an earlier one. An odd-sized chunk is followed by a pad byte, hence size & 1.
    while (offset + 8 <= bytes.size() && !haveData) {
        uint32_t size = le32(&bytes[offset + 4]);
        size_t body = offset + 8;
        size_t available = bytes.size() - body;
        if (std::memcmp(&bytes[offset], "fmt ", 4) == 0 && size >= 16 && available >= 16) {
            format = &bytes[body];
        } else if (std::memcmp(&bytes[offset], "data", 4) == 0) {
            // A writer that never went back to fill in the size leaves it too
            // large: play what the file holds.
            dataStart = static_cast<uint32_t>(body);
            dataSize = static_cast<uint32_t>(size < available ? size : available);
            haveData = true;
        }
        // A chunk claiming more bytes than remain ends the walk.
        if (size > available) break;
        offset = body + size + (size & 1);
    }
    if (format == nullptr || !haveData) return false;
    uint32_t tag = le16(format), channels = le16(format + 2), rate = le32(format + 4), bits = le16(format + 14);
    if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0) return false;
    uint32_t frame = channels * bits / 8;
    // Only whole frames play: 10 bytes of 16-bit stereo, with 4-byte frames, become 8.
    dataSize -= dataSize % frame;
    if (dataSize == 0) return false;
    if (bits == 16) {
        for (uint32_t i = 0; i < dataSize; i += 2) {
            // Each little-endian sample is rewritten in host order in place.
            int16_t value = static_cast<int16_t>(le16(&bytes[dataStart + i]));
            std::memcpy(&bytes[dataStart + i], &value, 2);
        }
    } else {
        // 8-bit WAV samples are unsigned (128 is silence); the device's are signed.
        for (uint32_t i = 0; i < dataSize; ++i) bytes[dataStart + i] ^= 0x80;
    }
    // Bit 1 marks stereo and bit 0 marks 16-bit samples, so 16-bit mono gives 1.
    sampleType = (channels == 2 ? 2 : 0) + (bits == 16 ? 1 : 0);
    sampleRate = rate;
    sampleStart = dataStart;
    sampleSize = dataSize;
    return true;
}

int SamplePlay::AHIPlayLoadSound(const char* name) {
    // A device left open by an earlier load is closed first, which also drops that sample.
    if (deviceResult == 0) AHIPlayCloseSoundFinal();
    if (!device.open()) return 0;
    deviceResult = 0;
    needWait[0] = needWait[1] = false;
    std::vector<uint8_t> bytes;
    if (name == nullptr || WholeFile::read(name, bytes) != WholeFile::Status::Read || !parseWav(bytes)) {
        std::printf("Unable to load sample '%s'\n", PrintableName::of(name).c_str());
        AHIPlayCloseSoundFinal();
        return 0;
    }
    soundBuffer = std::move(bytes);
    currentOffset = 0;
    done = false;
    AHIPlaySoundRoutineLoop();
    return 1;
}

uint32_t SamplePlay::AHIPlaySoundRoutine() {
    uint32_t signals = device.waitSignals(SoundDevice::portSignal | SoundDevice::breakSignal);
    if (signals & SoundDevice::portSignal) AHIPlaySoundRoutineLoop();
    return signals;
}

void SamplePlay::sendNext() {
    uint32_t chunk = chunkSize;
    // The last chunk takes what remains. With sampleSize 100000 the chunks are 38400, 38400 and
    // 23200, after which currentOffset returns to 0 and the sample starts over.
    bool last = currentOffset + chunk >= sampleSize;
    if (last) chunk = sampleSize - currentOffset;
    SoundRequest& request = requests[nextRequest];
    request.data = soundBuffer.data() + sampleStart + currentOffset;
    request.length = chunk;
    request.type = sampleType;
    request.frequency = sampleRate;
    request.volume = 0x10000;
    request.position = 0x8000;
    // Linking to the previous request lets the device play the chunks back to back.
    request.link = lastRequest;
    device.send(request);
    needWait[nextRequest] = true;
    lastRequest = &request;
    nextRequest ^= 1;
    currentOffset = last ? 0 : currentOffset + chunk;
}

void SamplePlay::AHIPlaySoundRoutineLoop() {
    if (done || sampleSize == 0) return;
    // A slot's request is waited on before it is rewritten, since the device may still hold it.
    if (needWait[nextRequest]) {
        device.wait(requests[nextRequest]);
        needWait[nextRequest] = false;
    }
    sendNext();
    // If the other slot has already finished, it is collected and refilled at once so both
    // requests stay queued. On the first call both slots are free and two chunks go out.
    if (needWait[nextRequest] && device.check(requests[nextRequest])) {
        device.wait(requests[nextRequest]);
        needWait[nextRequest] = false;
    }
    if (!needWait[nextRequest]) sendNext();
}

void SamplePlay::AHIPlayCloseSound() {
    // done blocks any further refill before the pending requests are aborted and collected.
    done = true;
    for (int i = 0; i < 2; ++i) {
        if (!needWait[i]) continue;
        if (!device.check(requests[i])) device.abort(requests[i]);
        device.wait(requests[i]);
        needWait[i] = false;
    }
}

void SamplePlay::AHIPlayCloseSoundFinal() {
    // Only an open device is closed; afterwards the sample is gone and the next load starts from
    // scratch.
    if (deviceResult == 0) {
        AHIPlayCloseSound();
        device.close();
    }
    deviceResult = 255;
    lastRequest = nullptr;
    soundBuffer.clear();
    sampleSize = 0;
}
