/*
 * Turns 32 subband samples into 32 PCM samples by direct formula. The samples are matrixed into 64
 * new values at the front of a 1024-entry circular history. Each output then sums 16 windowed
 * history values with the shared dewindow table.
 */
#include "PlainPolySynthesis.h"

#include <cmath>

#include "MpegFormulaTables.h"

namespace {

// cos((16 + j)(2k + 1) pi/64) in double, stored as floats.
struct Matrixing {
    float m[64][32];
    Matrixing() {
        const double pi = 3.14159265358979323846;
        for (int j = 0; j < 64; ++j)
            for (int k = 0; k < 32; ++k) m[j][k] = static_cast<float>(std::cos((16 + j) * (2 * k + 1) * pi / 64));
    }
};

}  // namespace

void PlainPolySynthesis::slot(const float S[32], int16_t* out, int stride) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    // Built once on first use and shared by every instance.
    static const Matrixing matrixing;
    // Moving start back 64 modulo 1024 puts the newest block at the front; e.g. start 0 becomes
    // 960.
    start = (start - 64) & 1023;
    float* v = history + start;
    for (int j = 0; j < 64; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < 32; ++k) sum += matrixing.m[j][k] * S[k];
        v[j] = sum;
    }
    for (int j = 0; j < 32; ++j) {
        float sum = 0.0f;
        for (int m = 0; m < 8; ++m) {
            // For each m, this adds the first 32 values of the block at 128m and the last 32 of
            // the block at 128m + 64.
            sum += t.t_dewindow[64 * m + j] * history[(start + 128 * m + j) & 1023];
            sum += t.t_dewindow[64 * m + 32 + j] * history[(start + 128 * m + 96 + j) & 1023];
        }
        int sample;
        // Sums are clamped to the 16-bit range and otherwise truncated toward zero.
        if (sum >= 32767.0f) sample = 32767;
        else if (sum <= -32768.0f) sample = -32768;
        else sample = static_cast<int>(sum);
        out[j * stride] = static_cast<int16_t>(sample);
    }
}
