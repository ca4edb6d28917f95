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

    uint8_t allocation[2][32] = {};
    uint8_t selection[2][32] = {};
    float scale[2][32][3] = {};
    float samples[2][32][36] = {};

    for (int sb = 0; sb < sblimit; ++sb) {
        if (sb < bound) {
            for (int ch = 0; ch < channels; ++ch) allocation[ch][sb] = static_cast<uint8_t>(getbits(table.nbal[sb]));
        } else {
            allocation[0][sb] = allocation[1][sb] = static_cast<uint8_t>(getbits(table.nbal[sb]));
        }
    }
    for (int sb = 0; sb < sblimit; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (allocation[ch][sb]) selection[ch][sb] = static_cast<uint8_t>(getbits(2));
    for (int sb = 0; sb < sblimit; ++sb) {
        for (int ch = 0; ch < channels; ++ch) {
            if (!allocation[ch][sb]) continue;
            float* f = scale[ch][sb];
            switch (selection[ch][sb]) {
            case 0:
                for (int third = 0; third < 3; ++third) f[third] = static_cast<float>(t_scalefactor[getbits(6)]);
                break;
            case 1:
                f[0] = f[1] = static_cast<float>(t_scalefactor[getbits(6)]);
                f[2] = static_cast<float>(t_scalefactor[getbits(6)]);
                break;
            case 2: f[0] = f[1] = f[2] = static_cast<float>(t_scalefactor[getbits(6)]); break;
            default:
                f[0] = static_cast<float>(t_scalefactor[getbits(6)]);
                f[1] = f[2] = static_cast<float>(t_scalefactor[getbits(6)]);
                break;
            }
        }
    }

    // Reads the three values of one subband and granule for the class q.
    auto readValues = [&](int q, unsigned values[3]) {
        if (t_grouping[q]) {
            unsigned short out[3];
            convert_samplecode(getbits(t_bpc[q]), t_grouping[q], out);
            for (int k = 0; k < 3; ++k) values[k] = out[k];
        } else {
            for (int k = 0; k < 3; ++k) values[k] = getbits(t_bpc[q]);
        }
    };
    auto requantise = [&](int q, const unsigned values[3], int ch, int sb, int gr) {
        const float factor = static_cast<float>(t_c[q]) * scale[ch][sb][gr / 4];
        for (int k = 0; k < 3; ++k) samples[ch][sb][3 * gr + k] = factor * (values[k] * ft.t_nli[q] + ft.t_dd[q]);
    };
    for (int gr = 0; gr < 12; ++gr) {
        for (int sb = 0; sb < sblimit; ++sb) {
            if (sb < bound) {
                for (int ch = 0; ch < channels; ++ch) {
                    const int q = table.classes[sb][allocation[ch][sb] & 15];
                    if (!q) continue;
                    unsigned values[3];
                    readValues(q, values);
                    requantise(q, values, ch, sb, gr);
                }
            } else {
                const int q = table.classes[sb][allocation[0][sb] & 15];
                if (!q) continue;
                unsigned values[3];
                readValues(q, values);
                requantise(q, values, 0, sb, gr);
                requantise(q, values, 1, sb, gr);
            }
        }
    }

    const bool downmix = A_DOWNMIX && h->mode != 3;
    if (downmix) {
        for (int sb = 0; sb < 32; ++sb)
            for (int k = 0; k < 36; ++k) samples[0][sb][k] = (samples[0][sb][k] + samples[1][sb][k]) * 0.5f;
        nch = 1;
    }
    for (int half = 0; half < 2; ++half) {
        for (int ch = 0; ch < nch; ++ch) {
            for (int sb = 0; sb < 32; ++sb) std::memcpy(res[sb], samples[ch][sb] + 18 * half, sizeof res[sb]);
            for (int i = 0; i < 18; ++i) poly(ch, i);
        }
        printout();
    }
    if (downmix) nch = 2;
    return 0;
}
