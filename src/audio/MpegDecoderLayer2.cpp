// Layer II frame decoding.
#include <cstdio>
#include <cstring>

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"
#include "MpegTables.h"

namespace {

struct AllocationTable {
    int sblimit;
    const int* nbal;
    const uint8_t (*classes)[16];
};

AllocationTable allocationTable(int index) {
    using namespace MpegTables;
    switch (index) {
    case 0: return {27, t_nbal0, t_alloc0};
    case 1: return {30, t_nbal1, t_alloc1};
    case 2: return {8, t_nbal2, t_alloc2};
    case 3: return {12, t_nbal3, t_alloc3};
    default: return {30, t_nbalMPG2, t_allocMPG2};
    }
}

// The frame's bits in the main-data ring, read as getbits reads them
// (positions modulo the ring's 32768 bits) but up to 57 at a time: the
// ring's 8-byte mirror covers a window that starts at its last byte.
class RingBits {
public:
    RingBits(const uint8_t* ring, unsigned position) : ring(ring), position(position) {}
    // Takes n bits, 1 <= n <= 57.
    uint64_t take(int n) {
        uint64_t window;
        std::memcpy(&window, ring + (position >> 3), sizeof window);
        window = __builtin_bswap64(window) << (position & 7);
        position = (position + static_cast<unsigned>(n)) & 32767;
        return window >> (64 - n);
    }
    unsigned get(int n) { return static_cast<unsigned>(take(n)); }
    int at() const { return static_cast<int>(position); }

private:
    const uint8_t* ring;
    unsigned position;
};

// Grouped codes split into their three values ahead of time, so a sample
// needs no division; codes past levels^3 - 1 (broken streams only) split as
// the division does. Each entry packs v0 | v1 << 8 | v2 << 16. The values'
// dequantised forms v 2^(1-nb) + D - 1 are kept beside them.
struct GroupedCodes {
    uint32_t threes[32 + 128 + 1024];
    const uint32_t* codes[18] = {};
    float levels[18][9] = {};

    GroupedCodes() {
        const MpegFormulaTables& ft = MpegFormulaTables::get();
        uint32_t* next = threes;
        for (int q = 1; q < 18; ++q) {
            const unsigned n = MpegTables::t_grouping[q];
            if (n == 0) continue;
            codes[q] = next;
            for (unsigned code = 0; code < 1u << MpegTables::t_bpc[q]; ++code) {
                unsigned short v[3];
                MpegDecoder::convert_samplecode(code, n, v);
                *next++ = v[0] | static_cast<uint32_t>(v[1]) << 8 | static_cast<uint32_t>(v[2]) << 16;
            }
            for (unsigned v = 0; v < n; ++v) levels[q][v] = static_cast<float>(v) * ft.t_nli[q] + ft.t_dd[q];
        }
    }
};

const GroupedCodes& groupedCodes() {
    static const GroupedCodes table;
    return table;
}

// One subband of one channel with bits allocated, or of both channels above
// the joint-stereo bound, where the two share their values.
struct CodedBand {
    float* out[2];        // the band's 18 samples of each channel it feeds
    float factor[2][3];   // C x scale factor for each third of the frame
    const uint32_t* codes;   // grouped classes only
    const float* levels;
    float nli, dd;
    int bits;
    bool shared;
};

}  // namespace

unsigned MpegDecoder::convert_samplecode(unsigned code, unsigned levels, unsigned short out[3]) {
    if (levels == 0) levels = 1;
    out[0] = static_cast<unsigned short>(code % levels);
    out[1] = static_cast<unsigned short>((code / levels) % levels);
    out[2] = static_cast<unsigned short>((code / levels / levels) % levels);
    return out[0];
}

float MpegDecoder::requantize_sample(unsigned short s, unsigned short levels, float scale, float offset, float factor) {
    return factor * scale * (2.0f * s / (levels + 1.0f) - 1.0f + offset);
}

int MpegDecoder::layer2_frame(AUDIO_HEADER* h, int) {
    using namespace MpegTables;
    const MpegFormulaTables& ft = MpegFormulaTables::get();
    const GroupedCodes& grouped = groupedCodes();
    const int id = h->ID & 1;
    const int rate = t_bitrate[id][1][h->bitrate_index % 15];
    const int fs = t_sampling_frequency[id][h->sampling_frequency % 3];
    const int frameBytes = rate * 144000 / fs;
    const int headerBytes = h->protection_bit == 0 ? 6 : 4;

    // Layer II has no reservoir: each frame is read from its own bytes.
    data = 0;
    append = 0;
    const int mainBytes = frameBytes + h->padding_bit - headerBytes;
    fillbfr(mainBytes > 0 ? static_cast<unsigned>(mainBytes) : 0u);

    int channelRate = rate, bound = 32;
    nch = 2;
    if (h->mode == 3) {
        nch = 1;
    } else {
        channelRate = rate / 2;
        if (h->mode == 1) bound = (h->mode_extension + 1) * 4;
    }

    int tableIndex = 4;
    if (id == 1) {
        tableIndex = MpegFormulaTables::layer2Table(h->sampling_frequency, channelRate);
        if (tableIndex < 0) {
            // No allocation table fits: the frame's bytes are consumed and it
            // produces nothing.
            if (output && !layer2NoTableReported) {
                if (h->sampling_frequency == 2) std::puts("bit alloc info not ok");
                else std::printf(" bit alloc info no gud ");
            }
            layer2NoTableReported = true;
            return 0;
        }
    }
    // nch's value as a constant the compiler sees to be at most 2 (it bounds
    // the writes below).
    const int channels = h->mode == 3 ? 1 : 2;
    const AllocationTable table = allocationTable(tableIndex);
    const int sblimit = table.sblimit;
    // Joint stereo may name a bound above the table's last subband.
    if (bound > sblimit) bound = sblimit;

    RingBits bits(buffer, 0);
    uint8_t allocation[2][32] = {};
    uint8_t selection[2][32];
    for (int sb = 0; sb < sblimit; ++sb) {
        if (sb < bound) {
            for (int ch = 0; ch < channels; ++ch) allocation[ch][sb] = static_cast<uint8_t>(bits.get(table.nbal[sb]));
        } else {
            allocation[0][sb] = allocation[1][sb] = static_cast<uint8_t>(bits.get(table.nbal[sb]));
        }
    }
    for (int sb = 0; sb < sblimit; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (allocation[ch][sb]) selection[ch][sb] = static_cast<uint8_t>(bits.get(2));

    // One half of the frame (18 samples of each subband) at a time; subbands
    // without bits stay zero through both halves.
    float samples[2][32][18];
    CodedBand bands[64];
    int bandCount = 0;
    for (int sb = 0; sb < 32; ++sb) {
        const bool shared = sb >= bound;
        for (int ch = 0; ch < channels; ++ch) {
            const int q = sb < sblimit ? table.classes[sb][allocation[ch][sb] & 15] : 0;
            if (!allocation[ch][sb]) {
                std::memset(samples[ch][sb], 0, sizeof samples[ch][sb]);
                continue;
            }
            float scale[3];
            switch (selection[ch][sb]) {
            case 0:
                for (int third = 0; third < 3; ++third) scale[third] = static_cast<float>(t_scalefactor[bits.get(6)]);
                break;
            case 1:
                scale[0] = scale[1] = static_cast<float>(t_scalefactor[bits.get(6)]);
                scale[2] = static_cast<float>(t_scalefactor[bits.get(6)]);
                break;
            case 2: scale[0] = scale[1] = scale[2] = static_cast<float>(t_scalefactor[bits.get(6)]); break;
            default:
                scale[0] = static_cast<float>(t_scalefactor[bits.get(6)]);
                scale[1] = scale[2] = static_cast<float>(t_scalefactor[bits.get(6)]);
                break;
            }
            if (!q) {
                // An allocation whose class is empty still has scale factors.
                std::memset(samples[ch][sb], 0, sizeof samples[ch][sb]);
                continue;
            }
            CodedBand* band = &bands[bandCount];
            if (shared && ch == 1) {
                band = &bands[bandCount - 1];
            } else {
                ++bandCount;
                band->out[0] = samples[ch][sb];
                band->out[1] = shared ? samples[1][sb] : nullptr;
                band->codes = grouped.codes[q];
                band->levels = grouped.levels[q];
                band->nli = ft.t_nli[q];
                band->dd = ft.t_dd[q];
                band->bits = t_bpc[q];
                band->shared = shared;
            }
            const int side = shared ? ch : 0;
            for (int third = 0; third < 3; ++third) band->factor[side][third] = static_cast<float>(t_c[q]) * scale[third];
        }
    }

    const bool downmix = A_DOWNMIX && h->mode != 3;
    for (int half = 0; half < 2; ++half) {
        for (int gr = 6 * half; gr < 6 * half + 6; ++gr) {
            const int third = gr >> 2;
            const int slot = 3 * (gr - 6 * half);
            for (int b = 0; b < bandCount; ++b) {
                const CodedBand& band = bands[b];
                float v[3];
                if (band.codes) {
                    const uint32_t three = band.codes[bits.get(band.bits)];
                    v[0] = band.levels[three & 255];
                    v[1] = band.levels[three >> 8 & 255];
                    v[2] = band.levels[three >> 16];
                } else {
                    const int n = band.bits;
                    const uint64_t word = bits.take(3 * n);
                    const unsigned mask = (1u << n) - 1;
                    const unsigned code[3] = {static_cast<unsigned>(word >> 2 * n), static_cast<unsigned>(word >> n) & mask,
                                              static_cast<unsigned>(word) & mask};
                    for (int k = 0; k < 3; ++k) v[k] = static_cast<float>(code[k]) * band.nli + band.dd;
                }
                for (int ch = 0; ch < 1 + band.shared; ++ch) {
                    const float factor = band.factor[ch][third];
                    float* out = band.out[ch] + slot;
                    for (int k = 0; k < 3; ++k) out[k] = factor * v[k];
                }
            }
        }
        if (downmix) {
            // Into res: samples[0] must keep its zeros for the second half.
            for (int sb = 0; sb < 32; ++sb)
                for (int k = 0; k < 18; ++k) res[sb][k] = (samples[0][sb][k] + samples[1][sb][k]) * 0.5f;
            nch = 1;
            for (int i = 0; i < 18; ++i) poly(0, i);
        } else {
            for (int ch = 0; ch < nch; ++ch) {
                std::memcpy(res, samples[ch], sizeof res);
                for (int i = 0; i < 18; ++i) poly(ch, i);
            }
        }
        printout();
    }
    data = bits.at();
    if (downmix) nch = 2;
    return 0;
}
