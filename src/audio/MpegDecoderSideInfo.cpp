// Layer III side information and scale factors.
#include <algorithm>

#include "MpegDecoder.h"
#include "MpegTables.h"

// Reads one frame's side information in bitstream order. It copies the side-information bytes into
// _buffer: 17 or 32 for MPEG-1 mono or stereo, 9 or 17 otherwise. It then pulls each field with
// stagingBits, starting from _bptr 0.
void MpegDecoder::getinfo(AUDIO_HEADER* header, SIDE_INFO* info) {
    const bool mpeg1 = header->ID == 1;
    const bool mono = header->mode == 3;
    const int channels = mono ? 1 : 2;
    const unsigned length = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    copyInput(_buffer, length);
    // Zeroes the rest of the buffer, so reads past the copied length see zero bits rather than
    // bytes left from an earlier frame.
    std::fill(_buffer + length, _buffer + sizeof _buffer, 0);
    _bptr = 0;

    // main_data_begin is 9 bits in MPEG-1 and 8 bits otherwise.
    info->main_data_begin = static_cast<int>(stagingBits(mpeg1 ? 9 : 8));
    // The private bits are read and discarded: 5 or 3 in MPEG-1 for mono or stereo, and 1 or 2
    // otherwise.
    stagingBits(mpeg1 ? (mono ? 5 : 3) : (mono ? 1 : 2));
    // scfsi exists only in MPEG-1, with one bit for each of the four scale-factor groups of each
    // channel.
    if (mpeg1)
        for (int ch = 0; ch < channels; ++ch)
            for (int g = 0; g < 4; ++g) info->scfsi[ch][g] = static_cast<int>(stagingBits(1));
    // MPEG-1 frames carry two granules and the lower sampling frequencies carry one.
    for (int gr = 0; gr < (mpeg1 ? 2 : 1); ++gr) {
        for (int ch = 0; ch < channels; ++ch) {
            info->part2_3_length[gr][ch] = static_cast<int>(stagingBits(12));
            info->big_values[gr][ch] = static_cast<int>(stagingBits(9));
            info->global_gain[gr][ch] = static_cast<int>(stagingBits(8));
            // The 4-bit MPEG-1 value indexes t_slen1/t_slen2, while the 9-bit value is split into
            // widths by the ranges in decode_scalefactors.
            info->scalefac_compress[gr][ch] = static_cast<int>(stagingBits(mpeg1 ? 4 : 9));
            info->window_switching_flag[gr][ch] = static_cast<int>(stagingBits(1));
            // Window switching reads block type, mixed flag, two table selects and three subblock
            // gains; the region counts are not read on this path.
            if (info->window_switching_flag[gr][ch]) {
                info->block_type[gr][ch] = static_cast<int>(stagingBits(2));
                info->mixed_block_flag[gr][ch] = static_cast<int>(stagingBits(1));
                info->table_select[gr][ch][0] = static_cast<int>(stagingBits(5));
                info->table_select[gr][ch][1] = static_cast<int>(stagingBits(5));
                info->table_select[gr][ch][2] = 0;
                for (int w = 0; w < 3; ++w) info->subblock_gain[gr][ch][w] = static_cast<int>(stagingBits(3));
            } else {
                for (int r = 0; r < 3; ++r) info->table_select[gr][ch][r] = static_cast<int>(stagingBits(5));
                info->region0_count[gr][ch] = static_cast<int>(stagingBits(4));
                info->region1_count[gr][ch] = static_cast<int>(stagingBits(3));
                // A block type of 0 keeps shortBlocks false for granules without window switching.
                info->block_type[gr][ch] = 0;
            }
            // Outside MPEG-1, preflag is not read here; decode_scalefactors derives it from
            // scalefac_compress.
            if (mpeg1) info->preflag[gr][ch] = static_cast<int>(stagingBits(1));
            info->scalefac_scale[gr][ch] = static_cast<int>(stagingBits(1));
            info->count1table_select[gr][ch] = static_cast<int>(stagingBits(1));
        }
    }
}

namespace {

bool shortBlocks(const SIDE_INFO* info, int gr, int ch) {
    return info->window_switching_flag[gr][ch] && info->block_type[gr][ch] == 2;
}

}  // namespace

// Reads one granule and channel's scale factors with getbits and returns the number of bits they
// took. Factors that are reused through scfsi, or that have width 0, add nothing to that count.
int MpegDecoder::decode_scalefactors(SIDE_INFO* info, AUDIO_HEADER* header, int gr, int ch) {
    // Masking keeps both indices within the two-entry arrays whatever the caller passes.
    gr &= 1;
    ch &= 1;
    const int compress = info->scalefac_compress[gr][ch];
    if (header->ID == 1) {
        const int slen1 = MpegTables::t_slen1[compress & 15], slen2 = MpegTables::t_slen2[compress & 15];
        if (shortBlocks(info, gr, ch)) {
            int length;
            int firstShort = 0;
            if (info->mixed_block_flag[gr][ch]) {
                for (int b = 0; b < 8; ++b) scalefac_l[gr][ch][b] = static_cast<int>(getbits(slen1));
                firstShort = 3;
                // 8 long bands plus 3 short bands times 3 windows read slen1, and 6 bands times 3
                // read slen2. For example, slen1 2 and slen2 3 give 34 + 54 = 88 bits.
                length = 17 * slen1 + 18 * slen2;
            } else {
                length = 18 * slen1 + 18 * slen2;
            }
            for (int b = firstShort; b < 12; ++b)
                for (int w = 0; w < 3; ++w) scalefac_s[gr][ch][b][w] = static_cast<int>(getbits(b < 6 ? slen1 : slen2));
            // Short band 12 has no transmitted factors and is zeroed.
            for (int w = 0; w < 3; ++w) scalefac_s[gr][ch][12][w] = 0;
            return length;
        }
        // Long bands form the groups 0-5, 6-10, 11-15 and 16-20; the first two use slen1.
        static constexpr int groupStart[5] = {0, 6, 11, 16, 21};
        int length = 0;
        for (int g = 0; g < 4; ++g) {
            const int width = g < 2 ? slen1 : slen2;
            for (int b = groupStart[g]; b < groupStart[g + 1]; ++b) {
                // In granule 1, a set scfsi bit copies granule 0's factors and reads no bits.
                if (gr == 1 && info->scfsi[ch][g]) {
                    scalefac_l[1][ch][b] = scalefac_l[0][ch][b];
                } else {
                    scalefac_l[gr][ch][b] = static_cast<int>(getbits(width));
                    length += width;
                }
            }
        }
        scalefac_l[gr][ch][21] = 0;
        return length;
    }

    // Lower sampling frequencies: one granule, stored under granule 0.
    int slen[4] = {0, 0, 0, 0};
    // rule selects the row of spooky_table, which gives the band count of each width group.
    int rule = 0;
    // The mode extension counts in joint stereo only; a dual-channel stream
    // may carry any bits there.
    const bool intensity = header->mode == 1 && (header->mode_extension & 1) && ch == 1;
    if (intensity) {
        // The low bit of the value is kept as intensity_scale and the rest picks the widths, e.g.
        // isc 100 gives 2, 4, 4 (100/36, 28/6, 28%6).
        const int isc = compress >> 1;
        intensity_scale = compress & 1;
        info->preflag[gr][ch] = 0;
        if (isc < 180) {
            slen[0] = isc / 36;
            slen[1] = (isc % 36) / 6;
            slen[2] = (isc % 36) % 6;
        } else if (isc < 244) {
            const int t = isc - 180;
            slen[0] = (t % 64) / 16;
            slen[1] = (t % 16) / 4;
            slen[2] = t % 4;
            rule = 1;
        } else if (isc < 255) {
            const int t = isc - 244;
            slen[0] = t / 3;
            slen[1] = t % 3;
            rule = 2;
        }
        // isc 255 is outside every rule: no scale factors (widths 0).
    } else if (compress < 400) {
        // For example, compress 300 gives 300/16 = 18 and so widths 3, 3, 3, 0 (18/5, 18%5, 12/4,
        // 12%4).
        slen[0] = (compress / 16) / 5;
        slen[1] = (compress / 16) % 5;
        slen[2] = (compress % 16) / 4;
        slen[3] = compress % 4;
        info->preflag[gr][ch] = 0;
    } else if (compress < 500) {
        // For example, compress 450 gives t = 50 and so widths 2, 2, 2 (12/5, 12%5, 50%4).
        const int t = compress - 400;
        slen[0] = (t / 4) / 5;
        slen[1] = (t / 4) % 5;
        slen[2] = t % 4;
        info->preflag[gr][ch] = 0;
        rule = 1;
    } else {
        const int t = compress - 500;
        slen[0] = t / 3;
        slen[1] = t % 3;
        info->preflag[gr][ch] = 1;
        rule = 2;
    }
    // kind: 0 means long blocks, 1 short blocks, and 2 mixed blocks.
    const int kind = shortBlocks(info, gr, ch) ? (info->mixed_block_flag[gr][ch] ? 2 : 1) : 0;
    int nr[4];
    for (int g = 0; g < 4; ++g) nr[g] = MpegTables::spooky_table[intensity ? 1 : 0][rule][kind][g];

    int length = 0;
    // The largest value a width can code, e.g. 7 for width 3; for channel 1 it is stored per band
    // in is_max.
    auto limit = [](int width) { return (1 << width) - 1; };
    if (kind == 0) {
        int band = 0;
        for (int g = 0; g < 4; ++g) {
            // The band < 22 guard stops table counts that add past the long bands from writing
            // beyond them.
            for (int i = 0; i < nr[g] && band < 22; ++i, ++band) {
                scalefac_l[0][ch][band] = static_cast<int>(getbits(slen[g]));
                if (ch == 1 && band < 21) is_max[band] = limit(slen[g]);
                length += slen[g];
            }
        }
        // Long bands left over after the groups get factor 0.
        for (; band < 22; ++band) scalefac_l[0][ch][band] = 0;
        return length;
    }
    int band = 0;
    if (kind == 2) {
        // In mixed blocks the first 6 long bands take slen[0], which leaves 6 fewer of group 0's
        // count for short bands. The short bands then start at 3.
        for (int b = 0; b < 6; ++b) {
            scalefac_l[0][ch][b] = static_cast<int>(getbits(slen[0]));
            if (ch == 1) is_max[b] = limit(slen[0]);
        }
        length += 6 * slen[0];
        nr[0] -= 6;
        band = 3;
    }
    for (int g = 0; g < 4; ++g) {
        // A group's count covers three windows per short band, so it yields nr[g] / 3 bands.
        for (int i = 0; i < nr[g] / 3 && band < 13; ++i, ++band) {
            for (int w = 0; w < 3; ++w) scalefac_s[0][ch][band][w] = static_cast<int>(getbits(slen[g]));
            // Short band b's limit is stored at is_max[b + 6], after the long-band entries.
            if (ch == 1 && band + 6 < 21) is_max[band + 6] = limit(slen[g]);
            length += 3 * slen[g];
        }
    }
    for (; band < 13; ++band)
        for (int w = 0; w < 3; ++w) scalefac_s[0][ch][band][w] = 0;
    return length;
}
