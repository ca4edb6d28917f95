#pragma once
// The decoder's tables that are defined by formulas rather than printed
// values. Built once per process on first use and never changed, so any
// number of decoders may share them.

struct MpegFormulaTables {
    // Layer III window of each block type; type 2 (short) is part of the
    // short transform and stays zero.
    float win[4][36];
    // Inverse MDCT kernels: long cos(pi/72 (2i+19)(2k+1)), short
    // cos(pi/24 (2i+7)(2k+1)), and the short window sin(pi/12 (i+0.5)).
    float imdctLong[36][18];
    float imdctShort[12][6];
    float shortWindow[12];
    // Polyphase matrixing cos((16+j)(2k+1) pi/64).
    float matrixing[64][32];
    // Synthesis window D scaled so the window sum is the 16-bit sample:
    // 32767 x the reconstructed value (full scale +-1).
    float t_dewindow[512];
    // Layer II requantisation: 2^(1-nb) per class and the class offset D - 1.
    float t_nli[18];
    float t_dd[18];

    static const MpegFormulaTables& get();

    // Which layer II allocation table an MPEG-1 frame uses: 0 (27 subbands),
    // 1 (30), 2 (8) or 3 (12); -1 when the rate selects none. channelRate is
    // the per-channel rate in kbit/s.
    static int layer2Table(int samplingFrequency, int channelRate);

private:
    MpegFormulaTables();
};
