/*
 * Checks the HVL mixer on tunes parsed at 48000 Hz with stereo index 0. Tests look at frame size
 * and timing for each speed multiplier, and at values from voices set up by hand. They also check
 * that loud sums saturate at the 16-bit limits. Finally, they confirm that hvl_mixchunk and
 * hvl_mixchunk_reference produce identical output and voice positions on seeded random tunes.
 * Tunes are held in a unique_ptr that frees them with hvl_FreeTune.
 */
#include <gtest/gtest.h>

#include "HvlWriter.h"
#include "hvl_replay.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Frees the tune when the Tune goes out of scope, including when an ASSERT returns early.
struct TuneDeleter {
    void operator()(hvl_tune* tune) const { hvl_FreeTune(tune); }
};
using Tune = std::unique_ptr<hvl_tune, TuneDeleter>;

// Uses stereo index 0 here, where the load tests default to 4.
Tune parse(const std::vector<uint8_t>& bytes) {
    hvl_InitReplayer();
    return Tune(hvl_ParseTune(bytes.data(), static_cast<uint32_t>(bytes.size()), 48000, 0));
}

// A single position pointing at empty track 0 gives silence, with only the speed multiplier
// varying.
HvlTuneSpec silentTune(int speedMultiplier) {
    HvlTuneSpec spec;
    spec.speedMultiplier = speedMultiplier;
    spec.positions = {{{0, 0}}};
    spec.tracks = {{}};
    return spec;
}

// Reads the index-th 16-bit value. With the 4-byte stride, even indexes are left samples and odd
// ones right.
int16_t sampleAt(const std::vector<int8_t>& buffer, size_t index) {
    int16_t value;
    std::memcpy(&value, buffer.data() + index * 2, 2);
    return value;
}

// The 64 guard bytes of 0x55 must stay untouched, so a frame writes exactly 3840 bytes whatever
// the multiplier. PlayingTime grows by the multiplier for each frame.
TEST(HvlMixTest, AFrameAt48000HzIs3840BytesAtEverySpeed) {
    for (int multiplier = 1; multiplier <= 4; ++multiplier) {
        Tune tune = parse(makeHvl(silentTune(multiplier)));
        ASSERT_TRUE(tune);
        std::vector<int8_t> buffer(3840 + 64, 0x55);
        uint32_t before = tune->PlayingTime;
        hvl_DecodeFrame(tune.get(), buffer.data(), buffer.data() + 2, 4);
        EXPECT_EQ(tune->PlayingTime - before, static_cast<uint32_t>(multiplier));
        for (size_t i = 0; i < 3840; ++i) ASSERT_EQ(buffer[i], 0) << multiplier << " " << i;
        for (size_t i = 3840; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0x55) << multiplier << " " << i;
    }
}

// Voices set up by hand on a constant buffer.
void constantVoice(hvl_voice& v, int8_t value, int volume, int pan) {
    // With the buffer filled with one value, every output sample is the same, so single samples
    // can be checked anywhere in the chunk.
    std::memset(v.VoiceBuffer, value, sizeof v.VoiceBuffer);
    v.MixSource = v.VoiceBuffer;
    v.Delta = 0x10000;
    v.SamplePos = 0;
    v.VoiceVolume = static_cast<int16_t>(volume);
    v.PanMultLeft = panning_left[pan];
    v.PanMultRight = panning_right[pan];
}

// A lone voice of 127 at pan 0 gives 16129 left and 0 right. Index 14 is the left of the eighth
// sample, so the value holds across the chunk. A voice of -128 gives -16256, which yields the sums
// quoted below.
TEST(HvlMixTest, OneFullVoiceAndTheLimits) {
    Tune tune = parse(makeHvl(silentTune(1)));
    ASSERT_TRUE(tune);
    tune->mixgain = 256;  // 100 %
    // Lowers Channels so only voice 0 is mixed.
    tune->Channels = 1;
    constantVoice(tune->Voices[0], 127, 64, 0);
    std::vector<int8_t> out(4 * 8);
    hvl_mixchunk(tune.get(), 8, out.data(), out.data() + 2, 4);
    EXPECT_EQ(sampleAt(out, 0), 16129);
    EXPECT_EQ(sampleAt(out, 1), 0);
    EXPECT_EQ(sampleAt(out, 14), 16129);

    // Sixteen such voices overflow 16 bits: held at the limits, in both
    // mixers, never wrapped around. Three voices (48387, -48768) are the
    // first sums past them.
    for (auto mixer : {hvl_mixchunk, hvl_mixchunk_reference}) {
        for (int voices : {3, 16}) {
            tune->Channels = static_cast<uint8_t>(voices);
            // Sets all sixteen voices each time; Channels decides how many are summed.
            for (auto& v : tune->Voices) constantVoice(v, 127, 64, 0);
            mixer(tune.get(), 8, out.data(), out.data() + 2, 4);
            EXPECT_EQ(sampleAt(out, 0), 32767) << voices;
            EXPECT_EQ(sampleAt(out, 14), 32767) << voices;
            for (auto& v : tune->Voices) constantVoice(v, -128, 64, 0);
            mixer(tune.get(), 8, out.data(), out.data() + 2, 4);
            EXPECT_EQ(sampleAt(out, 0), -32768) << voices;
        }
        // Two voices stay inside: 32258 and -32512.
        tune->Channels = 2;
        for (auto& v : tune->Voices) constantVoice(v, 127, 64, 0);
        mixer(tune.get(), 8, out.data(), out.data() + 2, 4);
        EXPECT_EQ(sampleAt(out, 0), 32258);
        for (auto& v : tune->Voices) constantVoice(v, -128, 64, 0);
        mixer(tune.get(), 8, out.data(), out.data() + 2, 4);
        EXPECT_EQ(sampleAt(out, 0), -32512);
    }

    // No channels: silence.
    tune->Channels = 0;
    hvl_mixchunk(tune.get(), 8, out.data(), out.data() + 2, 4);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(sampleAt(out, i), 0);
}

// Sixteen channels playing the same loud sawtooth at the highest mix gain
// sum to sixteen times one channel: with the channel alone at a mix gain of 100 %
// giving the channel's own sum c, each sample must be (16 x c x 652) >> 8
// (652 = 255 x 256 / 100), held within the 16-bit range.
TEST(HvlMixTest, ALoudTuneSaturatesInsteadOfWrapping) {
    // The lone channel is the first of four, the others on the empty track 0.
    auto loudTune = [](int channels, int mixGain) {
        // Channels beyond the first `channels` stay on track 0. Track 1 plays note 13, then note
        // 20 four rows later.
        HvlTuneSpec spec;
        spec.channels = std::max(channels, 4);
        spec.mixGain = mixGain;
        spec.trackLength = 8;
        spec.positions = {std::vector<std::pair<uint8_t, int8_t>>(static_cast<size_t>(spec.channels), {0, 0})};
        for (int c = 0; c < channels; ++c) spec.positions[0][static_cast<size_t>(c)] = {1, 0};
        spec.tracks = {{}, {{13, 1}, {}, {}, {}, {20, 1}, {}, {}, {}}};
        HvlInstrumentSpec saw;
        saw.waveLength = 5;
        HvlPlistEntrySpec entry;
        entry.waveform = 2;
        saw.plist = {entry};
        spec.instruments = {saw};
        return spec;
    };
    Tune loud = parse(makeHvl(loudTune(16, 255)));
    Tune one = parse(makeHvl(loudTune(1, 100)));
    ASSERT_TRUE(loud && one);
    std::vector<int8_t> loudFrame(3840), oneFrame(3840);
    int high = 0, low = 0;
    for (int frame = 0; frame < 100; ++frame) {
        hvl_DecodeFrame(loud.get(), loudFrame.data(), loudFrame.data() + 2, 4);
        hvl_DecodeFrame(one.get(), oneFrame.data(), oneFrame.data() + 2, 4);
        // Compares all 1920 16-bit values per frame, both sides interleaved.
        for (size_t i = 0; i < 1920; ++i) {
            const int64_t sum = (16 * static_cast<int64_t>(sampleAt(oneFrame, i)) * 652) >> 8;
            const int64_t expected = std::min<int64_t>(32767, std::max<int64_t>(-32768, sum));
            ASSERT_EQ(sampleAt(loudFrame, i), expected) << "frame " << frame << " sample " << i;
            high += expected == 32767;
            low += expected == -32768;
        }
    }
    // Both limits must be hit often, so the clamping is really exercised and the test cannot pass
    // on quiet samples alone.
    EXPECT_GT(high, 1000);
    EXPECT_GT(low, 1000);
}

// Builds a random tune: 4 to 8 channels, speed 1 to 4, and three positions with transposes from
// -12 to 12 over four 16-row tracks. About half the rows carry notes and about a third carry
// commands from a fixed list. Three instruments get random filter, square, vibrato, envelope and
// play-list values. pick(n) returns 0 to n-1, and sizeof on a uint8_t array is its element count.
HvlTuneSpec randomTune(std::mt19937& random) {
    auto pick = [&](int n) { return static_cast<uint8_t>(random() % static_cast<unsigned>(n)); };
    HvlTuneSpec spec;
    spec.channels = 4 + pick(5);
    spec.trackLength = 16;
    spec.speedMultiplier = 1 + pick(4);
    for (int p = 0; p < 3; ++p) {
        std::vector<std::pair<uint8_t, int8_t>> position;
        for (int c = 0; c < spec.channels; ++c) position.push_back({pick(4), static_cast<int8_t>(pick(25) - 12)});
        spec.positions.push_back(position);
    }
    const uint8_t commands[] = {0, 1, 2, 3, 4, 5, 7, 9, 0xA, 0xC, 0xE};
    for (int t = 0; t < 4; ++t) {
        std::vector<HvlStepSpec> track;
        for (int r = 0; r < 16; ++r) {
            HvlStepSpec step;
            if (pick(2)) {
                step.note = 1 + pick(60);
                step.instrument = 1 + pick(3);
            }
            if (pick(3) == 0) {
                step.fx = commands[pick(sizeof commands)];
                step.fxParam = pick(256);
            }
            track.push_back(step);
        }
        spec.tracks.push_back(track);
    }
    for (int i = 0; i < 3; ++i) {
        HvlInstrumentSpec ins;
        ins.waveLength = pick(6);
        ins.filterLower = pick(64);
        ins.filterUpper = pick(64);
        ins.filterSpeed = pick(64);
        ins.squareLower = pick(256);
        ins.squareUpper = pick(256);
        ins.squareSpeed = pick(8);
        ins.vibratoDepth = pick(16);
        ins.vibratoSpeed = pick(64);
        for (uint8_t& e : ins.envelope) e = pick(70);
        ins.plistSpeed = 1 + pick(4);
        for (int e = 0; e < 1 + pick(8); ++e) {
            HvlPlistEntrySpec entry;
            entry.note = pick(64);
            entry.waveform = pick(5);
            entry.fixed = pick(2);
            const uint8_t plistCommands[] = {0, 1, 2, 3, 4, 7, 8, 0xC, 0xF};
            entry.fx[0] = plistCommands[pick(sizeof plistCommands)];
            entry.fx[1] = plistCommands[pick(sizeof plistCommands)];
            entry.fxParam[0] = pick(256);
            entry.fxParam[1] = pick(256);
            ins.plist.push_back(entry);
        }
        spec.instruments.push_back(ins);
    }
    return spec;
}

TEST(HvlMixTest, RunSplitMixerEqualsThePlainOne) {
    // A fixed seed makes every run build the same twelve tunes, so failures reproduce.
    std::mt19937 random(20261214);
    for (int tuneNumber = 0; tuneNumber < 12; ++tuneNumber) {
        Tune tune = parse(makeHvl(randomTune(random)));
        ASSERT_TRUE(tune) << tuneNumber;
        std::vector<int8_t> fast(3840), plain(3840);
        for (int frame = 0; frame < 150; ++frame) {
            // One player step per frame updates the voices, and both mixers then render the same
            // 960 samples from it.
            hvl_play_irq(tune.get());
            uint32_t positions[16][2];
            // Both mixers advance SamplePos and RingSamplePos. They are saved before mixing and
            // restored afterwards, so the reference starts where the fast mixer started, and both
            // end positions are then compared.
            for (int i = 0; i < 16; ++i) positions[i][0] = tune->Voices[i].SamplePos, positions[i][1] = tune->Voices[i].RingSamplePos;
            hvl_mixchunk(tune.get(), 960, fast.data(), fast.data() + 2, 4);
            uint32_t after[16][2];
            for (int i = 0; i < 16; ++i) {
                after[i][0] = tune->Voices[i].SamplePos, after[i][1] = tune->Voices[i].RingSamplePos;
                tune->Voices[i].SamplePos = positions[i][0], tune->Voices[i].RingSamplePos = positions[i][1];
            }
            hvl_mixchunk_reference(tune.get(), 960, plain.data(), plain.data() + 2, 4);
            ASSERT_EQ(fast, plain) << tuneNumber << " frame " << frame;
            for (int i = 0; i < 16; ++i) {
                ASSERT_EQ(after[i][0], tune->Voices[i].SamplePos);
                ASSERT_EQ(after[i][1], tune->Voices[i].RingSamplePos);
            }
        }
    }
}

}  // namespace
