// Frame decoding and the 16-bit stereo mixer.
#include "hvl_replay.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Positions are 16.16 fixed point: the top 16 bits index the voice buffer, so this is the last
// position whose index still falls inside the buffer.
constexpr uint32_t bufferEnd = (static_cast<uint32_t>(hvlVoiceBufferSize) << 16) - 1;  // 0x27FFFFF
// One whole buffer in position units; subtracting it wraps a position back while keeping its
// fraction.
constexpr uint32_t bufferSpan = bufferEnd + 1;

void store16(int8_t* at, int32_t value) {
    // A loud mix saturates: wrapping around would be heard as a crack.
    int16_t sample = static_cast<int16_t>(std::clamp(value, -32768, 32767));
    // memcpy writes the two bytes in host order at any alignment, because the outputs are byte
    // pointers moved by a byte step.
    std::memcpy(at, &sample, 2);
}

// Per-voice copy of the mixing fields, so the loops read a compact local array; only the two
// positions are written back, by scatter.
struct VoiceMix {
    const int8_t* src;
    const int8_t* ring;
    uint32_t pos, delta, ringPos, ringDelta;
    int32_t volume, panLeft, panRight;
};

int gather(hvl_tune* ht, VoiceMix* mix) {
    // At most 16 voices are mixed, which is the size of the callers' mix arrays.
    int channels = std::min<int>(ht->Channels, 16);
    for (int i = 0; i < channels; ++i) {
        hvl_voice& v = ht->Voices[i];
        mix[i] = {v.MixSource, v.RingMixSource, v.SamplePos, v.Delta, v.RingSamplePos, v.RingDelta,
                  v.VoiceVolume, static_cast<int32_t>(v.PanMultLeft), static_cast<int32_t>(v.PanMultRight)};
    }
    return channels;
}

void scatter(hvl_tune* ht, const VoiceMix* mix, int channels) {
    for (int i = 0; i < channels; ++i) {
        ht->Voices[i].SamplePos = mix[i].pos;
        ht->Voices[i].RingSamplePos = mix[i].ringPos;
    }
}

// Samples a position can advance before it passes the buffer's end.
uint32_t room(uint32_t pos, uint32_t delta) {
    // A delta of 0 never moves, so it sets no limit. Example: pos 0 with delta 0x10000 (one sample
    // per output) gives 0x27FFFFF / 0x10000 + 1 = 640 samples.
    return delta == 0 ? 0xFFFFFFFFu : (bufferEnd - pos) / delta + 1;
}

}  // namespace

// Inner loop: runs of samples in which no position can leave its buffer, so
// the per-sample work has no bounds tests.
void hvl_mixchunk(hvl_tune* ht, uint32_t samples, int8_t* left, int8_t* right, int32_t step) {
    VoiceMix mix[16];
    int channels = gather(ht, mix);
    int32_t gain = ht->mixgain;
    while (samples > 0) {
        uint32_t run = samples;
        for (int i = 0; i < channels; ++i) {
            if (mix[i].src == nullptr) continue;
            // A position that ran past the end during the last run wraps back here, between runs.
            if (mix[i].pos > bufferEnd) mix[i].pos -= bufferSpan;
            // The run shrinks to the smallest room of any voice, so no index leaves its buffer
            // before the next wrap check.
            run = std::min(run, room(mix[i].pos, mix[i].delta));
            if (mix[i].ring != nullptr) {
                if (mix[i].ringPos > bufferEnd) mix[i].ringPos -= bufferSpan;
                run = std::min(run, room(mix[i].ringPos, mix[i].ringDelta));
            }
        }
        samples -= run;
        for (uint32_t n = 0; n < run; ++n) {
            int32_t sumLeft = 0, sumRight = 0;
            for (int i = 0; i < channels; ++i) {
                VoiceMix& m = mix[i];
                if (m.src == nullptr) continue;
                int32_t j = m.src[m.pos >> 16];
                if (m.ring != nullptr) {
                    // Ring modulation multiplies two signed 8-bit samples and scales the product
                    // back down by 128.
                    j = (j * m.ring[m.ringPos >> 16]) >> 7;
                    m.ringPos += m.ringDelta;
                }
                j *= m.volume;
                // The pan multipliers weight each side, and the shift by 7 scales the result back
                // down.
                sumLeft += (j * m.panLeft) >> 7;
                sumRight += (j * m.panRight) >> 7;
                m.pos += m.delta;
            }
            // A gain of 256 leaves the sum unchanged; store16 saturates anything that overflows 16
            // bits.
            store16(left, (sumLeft * gain) >> 8);
            store16(right, (sumRight * gain) >> 8);
            left += step;
            right += step;
        }
    }
    scatter(ht, mix, channels);
}

// The same mix with a bounds test on every sample; an index outside the buffer ends it at once,
// and the positions are not written back.
void hvl_mixchunk_reference(hvl_tune* ht, uint32_t samples, int8_t* left, int8_t* right, int32_t step) {
    VoiceMix mix[16];
    int channels = gather(ht, mix);
    for (uint32_t n = 0; n < samples; ++n) {
        int32_t sumLeft = 0, sumRight = 0;
        for (int i = 0; i < channels; ++i) {
            VoiceMix& m = mix[i];
            if (m.src == nullptr) continue;
            if (m.pos > bufferEnd) m.pos -= bufferSpan;
            uint32_t index = m.pos >> 16;
            if (index >= static_cast<uint32_t>(hvlVoiceBufferSize)) return;  // a fault the test reports
            int32_t j = m.src[index];
            if (m.ring != nullptr) {
                if (m.ringPos > bufferEnd) m.ringPos -= bufferSpan;
                uint32_t ringIndex = m.ringPos >> 16;
                if (ringIndex >= static_cast<uint32_t>(hvlVoiceBufferSize)) return;
                j = (j * m.ring[ringIndex]) >> 7;
                m.ringPos += m.ringDelta;
            }
            j *= m.volume;
            sumLeft += (j * m.panLeft) >> 7;
            sumRight += (j * m.panRight) >> 7;
            m.pos += m.delta;
        }
        // Addresses are computed as n times step instead of moving the pointers, giving the same
        // interleaved layout.
        store16(left + static_cast<ptrdiff_t>(n) * step, (sumLeft * ht->mixgain) >> 8);
        store16(right + static_cast<ptrdiff_t>(n) * step, (sumRight * ht->mixgain) >> 8);
    }
    scatter(ht, mix, channels);
}

void hvl_DecodeFrame(hvl_tune* ht, int8_t* left, int8_t* right, int32_t step) {
    // A multiplier of 0 counts as 1, so the division below always has a nonzero divisor.
    uint32_t multiplier = std::max<uint32_t>(ht->SpeedMultiplier, 1);
    // Example: 48000 Hz at multiplier 1 gives 960 samples per frame; at multiplier 2, two ticks of
    // 480 samples each fill the same frame.
    uint32_t samples = ht->Frequency / 50 / multiplier;
    for (uint32_t i = 0; i < multiplier; ++i) {
        hvl_play_irq(ht);
        hvl_mixchunk(ht, samples, left, right, step);
        // The outputs move on by samples × step bytes, so the next tick continues where this one
        // ended.
        left += samples * static_cast<uint32_t>(step);
        right += samples * static_cast<uint32_t>(step);
    }
}
