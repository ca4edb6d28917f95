#pragma once
#include <cstdint>
// The decoder's tables that are defined by formulas rather than printed
// values. The decoders share one set, built once per process on first use
// (MpegDecoder::initialise_decoder) and never changed after.

struct MpegFormulaTables {
    // Layer III window of each block type; type 2 (short) is part of the
    // short transform and stays zero.
    float win[4][36];
    // Inverse MDCT kernels: long cos(pi/72 (2i+19)(2k+1)), short
    // cos(pi/24 (2i+7)(2k+1)), and the short window sin(pi/12 (i+0.5)).
    float imdctLong[36][18];
    float imdctShort[12][6];
    float shortWindow[12];
    // Synthesis window D scaled so the window sum is the 16-bit sample:
    // 32767 x the reconstructed value (full scale +-1).
    float t_dewindow[512];
    // Layer II requantisation: 2^(1-nb) per class and the class offset D - 1.
    float t_nli[18];
    float t_dd[18];

    // Layer III: i^(4/3); the short-block position of each bit-stream line
    // [ID][sampling_frequency][line]; the MPEG-1 intensity share of the
    // right channel 1/(1+tan(pos pi/12)); the MPEG-2 intensity factors
    // 2^(-j/4) and 2^(-j/2) (16 on, 0) and their down-mix (1+f)/2; the
    // quarter-step gains 2^(i/4) and 2^(-i/4).
    static constexpr int power43Size = 15 + 8191 + 1;   // the largest escape value and 0
    float t_43[power43Size];
    uint16_t t_reorder[2][3][576];
    float t_is[7];
    float t_is2[2][32];
    float t_downmix[2][32];
    float tab[4];
    float tabi[4];
    // Layer III Huffman decoding by look-up. An entry holds the decoded
    // word as length << 8 | x << 4 | y (the count1 quadruple in x). The
    // first level, per table by the next 8 bits: a word of at most 8 bits;
    // a link (-2 - index into huffmanLinks) to a second level indexed by
    // the bits after those 8, as many as the longest word there needs; or
    // -1 where the 8 bits begin no word (or two) and the search decides.
    // Second-level entries of huffmanNoWord leave the search to decide too.
    struct HuffmanLink {
        uint16_t offset;
        uint8_t bits;
    };
    static constexpr uint16_t huffmanNoWord = 0xFFFF;
    static constexpr int huffmanSecondSize = 4096;
    int16_t huffmanFirst[34][256];
    HuffmanLink huffmanLinks[256];
    uint16_t huffmanSecond[huffmanSecondSize];
    // Whole big-value pairs by the next huffmanPairBits bits: x and y with
    // their signs (int8 in bits 0..7 and 8..15) and the bits they take (from
    // bit 16), for pairs whose word and sign bits fit and that carry no
    // escape; 0 where the steps above decide. Tables sharing their words
    // (and escapes) share a row: huffmanPairRow[table].
    static constexpr int huffmanPairBits = 10;
    uint32_t huffmanPairs[18][1 << huffmanPairBits];
    uint8_t huffmanPairRow[32];

    static const MpegFormulaTables& get();

    // Builds every table; only get() needs one, tests build their own.
    MpegFormulaTables();
    // The builders the constructor runs, in this order. premultiply scales
    // the synthesis window in place, once: a second call changes nothing.
    void premultiply();
    void imdct_init();
    void calculate_t43();

    // Which layer II allocation table an MPEG-1 frame uses: 0 (27 subbands),
    // 1 (30), 2 (8) or 3 (12); -1 when the rate selects none. channelRate is
    // the per-channel rate in kbit/s.
    static int layer2Table(int samplingFrequency, int channelRate);

private:
    void buildHuffman();
    bool premultiplied = false;
};
