// Layer III frame decoding with the bit reservoir.
#include <algorithm>
#include <cstring>

#include "MpegDecoder.h"
#include "MpegTables.h"

int MpegDecoder::layer3_frame(AUDIO_HEADER* header, int) {
    const bool mpeg1 = header->ID == 1;
    const bool mono = header->mode == 3;
    nch = mono ? 1 : 2;
    int sideBytes = mpeg1 ? (mono ? 21 : 36) : (mono ? 13 : 21);
    if (header->protection_bit == 0) sideBytes += 2;

    getinfo(header, &info);
    const int rate = MpegTables::t_bitrate[header->ID & 1][2][header->bitrate_index % 15];
    const int fs = MpegTables::t_sampling_frequency[header->ID & 1][header->sampling_frequency % 3];
    const int frameBytes = rate * (mpeg1 ? 144000 : 72000) / fs;
    const int mainBytes = std::max(frameBytes + header->padding_bit - sideBytes, 0);

    // Until the reservoir holds what the first decodable frame reaches back
    // to, frames only collect their main data.
    if (f_bdirty && info.main_data_begin > bclean_bytes) {
        fillbfr(static_cast<unsigned>(mainBytes));
        bclean_bytes += mainBytes;
        return 0;
    }
    f_bdirty = 0;
    bclean_bytes = 0;

    data = (((append - info.main_data_begin) * 8) % 32768 + 32768) % 32768;
    fillbfr(static_cast<unsigned>(mainBytes));

    t_l = MpegTables::t_b8_l[header->ID & 1][header->sampling_frequency % 3];
    t_s = MpegTables::t_b8_s[header->ID & 1][header->sampling_frequency % 3];
    if (A_DUMP_BINARY) {
        const int lengths[4] = {info.part2_3_length[0][0], mono ? 0 : info.part2_3_length[0][1],
                                mpeg1 ? info.part2_3_length[1][0] : 0, mpeg1 && !mono ? info.part2_3_length[1][1] : 0};
        dump(lengths);
    }

    const int channels = nch;
    for (int gr = 0; gr < (mpeg1 ? 2 : 1); ++gr) {
        for (int ch = 0; ch < channels; ++ch) {
            const int part2 = decode_scalefactors(&info, header, gr, ch);
            decode_huffman_data(&info, gr, ch, part2);
        }
        if (header->mode == 1 && header->mode_extension != 0) {
            requantize_ms(gr, &info, header);
        } else {
            for (int ch = 0; ch < channels; ++ch) requantize_mono(gr, ch, &info, header);
        }
        if (A_DOWNMIX) nch = 1;
        for (int ch = 0; ch < nch; ++ch) synthesiseGranule(gr, ch);
        printout();
        if (A_DOWNMIX && !mono) nch = 2;
    }
    return 0;
}

// Inverse transform and polyphase synthesis of one granule of one channel.
void MpegDecoder::synthesiseGranule(int gr, int ch) {
    const bool switched = info.window_switching_flag[gr][ch] != 0;
    const int type = switched ? info.block_type[gr][ch] & 3 : 0;
    const bool shortBlocks = switched && type == 2;
    // The flag counts for start and stop blocks too: their two lowest
    // subbands take the long window, as a mixed short block's do.
    const bool mixed = switched && info.mixed_block_flag[gr][ch];
    int transformed = std::clamp(no_of_imdcts[ch], 2, 32);
    if (!shortBlocks) {
        alias_reduction(ch);
        // The butterflies carry the top lines of the last non-zero subband
        // into the next one, which is then no longer zero.
        transformed = std::min(transformed + 1, 32);
    } else if (mixed) {
        // Only the long part of a mixed block, the two lowest subbands.
        alias_reduction(ch, 2);
    }
    for (int sb = 0; sb < transformed; ++sb) imdct(mixed && sb < 2 ? 0 : type, sb, ch);
    // Subbands above hold only zeros: their output is the overlap alone.
    for (int sb = transformed; sb < 32; ++sb) {
        for (int i = 0; i < 18; ++i) res[sb][i] = (sb & 1) && (i & 1) ? -s[ch][sb][i] : s[ch][sb][i];
        std::memset(s[ch][sb], 0, sizeof s[ch][sb]);
    }
    for (int i = 0; i < 18; ++i) poly(ch, i);
}
