// Hybrid filterbank (inverse MDCT with overlap) and polyphase synthesis.
#include <cmath>
#include <cstring>

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"

void MpegDecoder::imdct(int block_type, int sb, int ch) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    const float* X = xr[ch] + 18 * sb;
    float z[36];
    if (block_type != 2) {
        const float* window = t.win[block_type & 3];
        for (int i = 0; i < 36; ++i) {
            float x = 0.0f;
            for (int k = 0; k < 18; ++k) x += X[k] * t.imdctLong[i][k];
            z[i] = x * window[i];
        }
    } else {
        std::memset(z, 0, sizeof z);
        for (int w = 0; w < 3; ++w) {
            for (int i = 0; i < 12; ++i) {
                float y = 0.0f;
                for (int k = 0; k < 6; ++k) y += X[6 * w + k] * t.imdctShort[i][k];
                z[6 + 6 * w + i] += y * t.shortWindow[i];
            }
        }
    }
    float* out = res[sb];
    float* overlap = s[ch][sb];
    for (int i = 0; i < 18; ++i) {
        out[i] = z[i] + overlap[i];
        overlap[i] = z[18 + i];
    }
    // Frequency inversion of the odd subbands.
    if (sb & 1)
        for (int i = 1; i < 18; i += 2) out[i] = -out[i];
}

void MpegDecoder::poly(int ch, int i) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    ch &= 1;
    historyStart[ch] = (historyStart[ch] - 64) & 1023;
    const int start = historyStart[ch];
    float* v = history[ch] + start;
    float S[32];
    for (int k = 0; k < 32; ++k) S[k] = res[k][i];
    for (int j = 0; j < 64; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < 32; ++k) sum += t.matrixing[j][k] * S[k];
        v[j] = sum;
    }
    const float* h = history[ch];
    const int channels = nch == 2 ? 2 : 1;
    for (int j = 0; j < 32; ++j) {
        float sum = 0.0f;
        for (int m = 0; m < 8; ++m) {
            sum += t.t_dewindow[64 * m + j] * h[(start + 128 * m + j) & 1023];
            sum += t.t_dewindow[64 * m + 32 + j] * h[(start + 128 * m + 96 + j) & 1023];
        }
        // Truncation toward zero, clipped to the 16-bit range.
        int sample;
        if (sum >= 32767.0f) sample = 32767;
        else if (sum <= -32768.0f) sample = -32768;
        else sample = static_cast<int>(sum);
        sample_buffer[((32 * i + j) * channels + ch) % 1152] = static_cast<int16_t>(sample);
    }
}
