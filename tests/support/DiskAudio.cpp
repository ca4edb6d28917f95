/*
 * Helpers for audio tests. A device counts what it sends and can wait until its queue is empty.
 * Raw little-endian 16-bit stereo files are read into samples and picked at a device rate.
 * playedBackToBack checks that the expected sound appears intact in the played output, with
 * silence on both sides.
 */
#include "DiskAudio.h"

#include <algorithm>
#include <fstream>
#include <iterator>

void ListeningSdlDevice::drainQueue() {
    std::unique_lock<std::mutex> guard(lock);
    // Waits on changed while holding lock until queue is empty; it returns at once if the queue is
    // already empty.
    changed.wait(guard, [this] { return queue.empty(); });
}

void ListeningSdlDevice::onSend(SoundRequest& request) {
    // Bytes are turned into frames with the size for the low two bits of type.
    sentFrames += request.length / static_cast<uint32_t>(SoundRequest::bytesPerFrame(request.type & 3));
    ++sentRequests;
    SdlSoundDevice::onSend(request);
}

std::vector<int16_t> readDiskAudio(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A trailing odd byte is dropped, and a file that cannot be opened gives no samples.
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[i * 2]) | static_cast<uint8_t>(bytes[i * 2 + 1]) << 8);
    return samples;
}

std::vector<int16_t> atDeviceRate(const std::vector<int16_t>& stereo, uint32_t rate) {
    // A 16.16 fixed-point step: output frame j is input frame j × rate / 44100. For example, rate
    // 88200 gives a step of 131072, so frames 0, 2, 4 and so on are taken.
    const uint64_t step = (static_cast<uint64_t>(rate) * 65536) / 44100;
    const uint64_t frames = stereo.size() / 2;
    std::vector<int16_t> out;
    for (uint64_t j = 0; (j * step) / 65536 < frames; ++j) {
        const uint64_t from = (j * step) / 65536;
        out.push_back(stereo[from * 2]);
        out.push_back(stereo[from * 2 + 1]);
    }
    return out;
}

namespace {

size_t firstSound(const std::vector<int16_t>& samples) {
    return static_cast<size_t>(std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; }) -
                               samples.begin());
}

}  // namespace

testing::AssertionResult playedBackToBack(const std::vector<int16_t>& played, const std::vector<int16_t>& expected) {
    const size_t k = firstSound(expected), p = firstSound(played);
    if (k == expected.size()) return testing::AssertionFailure() << "the expected sound is silent";
    if (p == played.size()) return testing::AssertionFailure() << "nothing but silence was played";
    // An odd offset between the first sounds would pair left samples with right ones.
    if ((p - k) % 2 != 0) return testing::AssertionFailure() << "left and right swapped at the start";
    const size_t length = expected.size() - k;
    for (size_t i = 0; i < length; ++i) {
        if (p + i >= played.size())
            return testing::AssertionFailure() << "played output ends " << (length - i) / 2 << " frames early";
        if (played[p + i] != expected[k + i]) {
            size_t silent = 0;
            while (p + i + silent < played.size() && played[p + i + silent] == 0) ++silent;
            return testing::AssertionFailure() << "frame " << (k + i) / 2 << " of the expected sound: played "
                                               << played[p + i] << ", expected " << expected[k + i]
                                               << "; a silent run of " << silent / 2 << " frames starts there";
        }
    }
    // Looks for any nonzero sample after the matched stretch; finding one means extra sound was
    // played.
    const size_t extra = static_cast<size_t>(
        std::find_if(played.begin() + static_cast<long>(p + length), played.end(), [](int16_t s) { return s != 0; }) -
        played.begin());
    if (extra != played.size())
        return testing::AssertionFailure() << "sound after the end, " << (extra - p - length) / 2 << " frames on";
    return testing::AssertionSuccess() << expected.size() / 2 << " frames back to back";
}
