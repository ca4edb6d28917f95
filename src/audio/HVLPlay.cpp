#include "HVLPlay.h"

#include "PrintableName.h"
#include "WholeFile.h"

#include <cstdio>
#include <cstring>

namespace {

uint32_t be16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

uint32_t be32(const uint8_t* p) {
    return be16(p) << 16 | be16(p + 2);
}

}  // namespace

HVLPlay::HVLPlay(SoundDevice& device) : device(device) {}

HVLPlay::~HVLPlay() {
    if (opened) {
        StopSound(Stereo);
        device.close();
    }
}

int HVLPlay::PlaySoundInit(const char* name) {
    return PlayIt(name);
}

int HVLPlay::PlayIt(const char* name) {
    // Opening again closes the device left open by an earlier file first, so one player holds the
    // device at most once.
    if (opened) PlaySoundClose();
    std::memset(buffers, 0, sizeof buffers);
    for (SoundRequest& request : requests) request = SoundRequest{};
    if (!device.open()) return 0;
    opened = true;
    // A file that cannot be read or parsed closes the device again and leaves opened false, so
    // PlayLoop and PlaySoundClose do nothing for it.
    if (HandleSound(name, device.grantsStereoPair()) == 0) {
        device.close();
        opened = false;
        return 0;
    }
    return 1;
}

bool HVLPlay::parse8SVX(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "FORM", 4) != 0 || std::memcmp(bytes.data() + 8, "8SVX", 4) != 0)
        return false;
    const uint8_t* header = nullptr;
    bool haveBody = false;
    size_t offset = 12;
    // The scan stops at the first BODY, so a VHDR placed after it is never seen and the file is
    // refused.
    while (offset + 8 <= bytes.size() && !haveBody) {
        uint32_t size = be32(&bytes[offset + 4]);
        size_t body = offset + 8;
        size_t available = bytes.size() - body;
        if (std::memcmp(&bytes[offset], "VHDR", 4) == 0 && size >= 20 && available >= 20) {
            header = &bytes[body];
        } else if (std::memcmp(&bytes[offset], "BODY", 4) == 0) {
            bodyStart = static_cast<uint32_t>(body);
            // A BODY that claims more bytes than the file holds is cut to the bytes actually
            // present.
            bodySize = static_cast<int32_t>(size < available ? size : available);
            haveBody = true;
        }
        // A chunk whose size runs past the end of the file ends the scan, since no further chunk
        // header can follow it.
        if (size > available) break;
        // Chunks are padded to an even length: a 13-byte chunk body puts the next header 14 bytes
        // on.
        offset = body + size + (size & 1);
    }
    if (header == nullptr || !haveBody || bodySize <= 0) return false;
    // The samples per second sit at bytes 12 and 13 of VHDR: 0x1F 0x40 gives 8000.
    samplesPerSecond = be16(header + 12);
    if (samplesPerSecond == 0) return false;
    // 16.16 volume to the channel's 0..64.
    uint32_t volume = be32(header + 16) / 1024;
    // The 16.16 volume divided by 1024 gives 0x10000 / 1024 = 64, full volume; anything larger is
    // held at 64.
    Volume = static_cast<int>(volume > 64 ? 64 : volume);
    return true;
}

int HVLPlay::HandleSound(const char* name, bool stereo) {
    std::vector<uint8_t> bytes;
    std::printf("filename %s\n", PrintableName::of(name).c_str());
    if (name == nullptr || WholeFile::read(name, bytes) != WholeFile::Status::Read) return 0;
    std::printf("filesize %d\n", static_cast<int>(bytes.size()));
    if (!parse8SVX(bytes)) {
        puts("Invalid file.");
        return 0;
    }
    file = std::move(bytes);
    Stereo = stereo;
    clock = palClock;
    // Rate is a period of clock ticks per sample, and StartSound turns it back into a frequency as
    // clock / period.
    Rate = clock / samplesPerSecond;
    remainingLength = bodySize;
    stepForward = 0;
    BufferSample = 0;
    Played = false;
    return 1;
}

void HVLPlay::PlayLoop() {
    if (!opened || bodySize <= 0) return;
    int32_t n = BufferSize;
    bool last = false;
    // With a BufferSize of 64 and a 100-byte body, the first call sends 64 bytes and leaves 36.
    // The second call goes to -28, sends the remaining 36 bytes, and marks the piece as last so
    // the next call starts over.
    remainingLength -= n;
    if (remainingLength < 0) {
        n = remainingLength + BufferSize;
        last = true;
    }
    if (n == 0) {
        // Only a body of whole pieces ends here: start over.
        stepForward = 0;
        remainingLength = bodySize - BufferSize;
        n = BufferSize;
        if (remainingLength < 0) {
            n = remainingLength + BufferSize;
            last = true;
        }
    }
    std::memcpy(buffers[BufferSample], file.data() + bodyStart + stepForward, static_cast<size_t>(n));
    // The single request must finish before it is reused. The piece just copied went into the
    // other buffer, because BufferSample alternates between the two.
    if (Played) WaitSound(Stereo);
    StartSound(Rate, Volume, buffers[BufferSample], n, Stereo);
    Played = true;
    BufferSample ^= 1;
    stepForward += n;
    if (last || remainingLength == 0) {
        remainingLength = bodySize;
        stepForward = 0;
    }
    std::printf("step Forward=%d\n", stepForward);
}

void HVLPlay::StartSound(uint32_t period, int volume, const uint8_t* data, int length, bool stereo) {
    SoundRequest& request = requests[0];
    request.volume = volume * 1024;  // 64 is full volume, 0x10000
    request.position = 0x8000;
    request.frequency = period != 0 ? clock / period : 0;
    request.link = nullptr;
    if (stereo) {
        // Both channels of the pair start together on the same bytes.
        uint8_t* pair = pairBuffers[data == buffers[0] ? 0 : 1];
        // Each byte is written twice, once for each channel of the pair, so the request is twice
        // the piece's length.
        for (int i = 0; i < length; ++i) pair[i * 2] = pair[i * 2 + 1] = data[i];
        request.data = pair;
        request.length = static_cast<uint32_t>(length) * 2;
        request.type = SoundRequest::Stereo8;
    } else {
        request.data = data;
        request.length = static_cast<uint32_t>(length);
        request.type = SoundRequest::Mono8;
    }
    device.send(request);
}

void HVLPlay::WaitSound(bool) {
    device.wait(requests[0]);
}

void HVLPlay::StopSound(bool) {
    SoundRequest& request = requests[0];
    // Only a request that has not yet finished is aborted, and it is always waited for before the
    // buffers are cleared.
    if (!device.check(request)) device.abort(request);
    device.wait(request);
    std::memset(buffers, 0, sizeof buffers);
}

void HVLPlay::PlaySoundClose() {
    if (!opened) return;
    // Waiting for the last piece before closing keeps the device from closing while it still reads
    // the buffer.
    if (Played) WaitSound(Stereo);
    device.close();
    opened = false;
    Played = false;
}
