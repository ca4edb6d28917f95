// Layer III requantisation, joint stereo, intensity bounds and alias
// reduction.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"
#include "MpegTables.h"

namespace {

constexpr float rootHalf = 0.70710678118654752f;

// 2^(e/4) from a quarter-step exponent; 0 below -127.
float gainOf(int e) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    if (e < -127) return 0.0f;
    if (e >= 0) return std::ldexp(t.tab[e % 4], e / 4);
    return std::ldexp(t.tabi[(-e) % 4], -((-e) / 4));
}

// The gains from 2^-32 up to what a global gain of 255 gives, looked up.
struct Gains {
    static constexpr int low = -128, high = 255 - 210;
    float value[high - low + 1];
    Gains() {
        for (int e = low; e <= high; ++e) value[e - low] = gainOf(e);
    }
};

float gainFactor(int e) {
    static const Gains gains;
    return e >= Gains::low && e <= Gains::high ? gains.value[e - Gains::low] : gainOf(e);
}

constexpr int powerSize = MpegFormulaTables::power43Size;

// |q|^(4/3) with q's sign from t_43, which covers every value a stream can
// code.
[[gnu::always_inline]] inline float power43(const float* t43, int q) {
    const unsigned magnitude = q < 0 ? 0u - static_cast<unsigned>(q) : static_cast<unsigned>(q);
    const float v = magnitude < powerSize ? t43[magnitude]
                                          : static_cast<float>(std::pow(static_cast<double>(magnitude), 4.0 / 3.0));
    return q < 0 ? -v : v;
}

const float* powerTable() {
    static const float* const t43 = MpegFormulaTables::get().t_43;
    return t43;
}

// Lines [from, to) of a long-block band: out = f |q|^(4/3).
void linesPlain(const float* t43, float f, const int* q, float* out, int from, int to) {
    for (int j = from; j < to; ++j) out[j] = f * power43(t43, q[j]);
}

// Lines [from, to) of both channels (mid and side when ms), line j to
// place(j).
template <typename Place>
[[gnu::always_inline]] inline void stereoPlaced(const float* t43, float f0, float f1, const int* q0, const int* q1,
                                                float* out0, float* out1, int from, int to, bool ms, Place place) {
    for (int j = from; j < to; ++j) {
        const float l = f0 * power43(t43, q0[j]);
        const float r = f1 * power43(t43, q1[j]);
        const int o = place(j);
        if (ms) {
            out0[o] = (l + r) * rootHalf;
            out1[o] = (l - r) * rootHalf;
        } else {
            out0[o] = l;
            out1[o] = r;
        }
    }
}

void stereoPlain(const float* t43, float f0, float f1, const int* q0, const int* q1, float* out0, float* out1, int from,
                 int to, bool ms) {
    stereoPlaced(t43, f0, f1, q0, q1, out0, out1, from, to, ms, [](int j) { return j; });
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same operations eight lines at a time, the table read by gathers;
// eight values with one past the table take the plain form.
[[gnu::target("avx2")]] inline bool powers(const float* t43, const int* q, __m256& v) {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    const __m256i magnitude = _mm256_abs_epi32(values);
    const __m256i last = _mm256_set1_epi32(powerSize - 1);
    // Unsigned, so the magnitude of INT_MIN (itself) counts as too large.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(magnitude, last), last)) != -1) return false;
    const __m256 p = _mm256_i32gather_ps(t43, magnitude, 4);
    v = _mm256_xor_ps(p, _mm256_castsi256_ps(_mm256_and_si256(values, _mm256_set1_epi32(INT32_MIN))));
    return true;
}

[[gnu::target("avx2")]] void linesWide(const float* t43, float f, const int* q, float* out, int from, int to) {
    const __m256 factor = _mm256_set1_ps(f);
    int j = from;
    for (; j + 8 <= to; j += 8) {
        __m256 v;
        if (powers(t43, q + j, v)) _mm256_storeu_ps(out + j, _mm256_mul_ps(factor, v));
        else linesPlain(t43, f, q, out, j, j + 8);
    }
    linesPlain(t43, f, q, out, j, to);
}

[[gnu::target("avx2")]] void stereoWide(const float* t43, float f0, float f1, const int* q0, const int* q1, float* out0,
                                        float* out1, int from, int to, bool ms) {
    const __m256 factor0 = _mm256_set1_ps(f0), factor1 = _mm256_set1_ps(f1), half = _mm256_set1_ps(rootHalf);
    int j = from;
    for (; j + 8 <= to; j += 8) {
        __m256 v0, v1;
        if (!powers(t43, q0 + j, v0) || !powers(t43, q1 + j, v1)) {
            stereoPlain(t43, f0, f1, q0, q1, out0, out1, j, j + 8, ms);
            continue;
        }
        const __m256 l = _mm256_mul_ps(factor0, v0), r = _mm256_mul_ps(factor1, v1);
        if (ms) {
            _mm256_storeu_ps(out0 + j, _mm256_mul_ps(_mm256_add_ps(l, r), half));
            _mm256_storeu_ps(out1 + j, _mm256_mul_ps(_mm256_sub_ps(l, r), half));
        } else {
            _mm256_storeu_ps(out0 + j, l);
            _mm256_storeu_ps(out1 + j, r);
        }
    }
    stereoPlain(t43, f0, f1, q0, q1, out0, out1, j, to, ms);
}

#else
void linesWide(const float* t43, float f, const int* q, float* out, int from, int to) {
    linesPlain(t43, f, q, out, from, to);
}
void stereoWide(const float* t43, float f0, float f1, const int* q0, const int* q1, float* out0, float* out1, int from,
                int to, bool ms) {
    stereoPlain(t43, f0, f1, q0, q1, out0, out1, from, to, ms);
}
#endif

void requantizeLines(const float* t43, float f, const int* q, float* out, int from, int to) {
    if (MpegDecoder::wideLayer3()) linesWide(t43, f, q, out, from, to);
    else linesPlain(t43, f, q, out, from, to);
}

void stereoLines(const float* t43, float f0, float f1, const int* q0, const int* q1, float* out0, float* out1, int from,
                 int to, bool ms) {
    if (MpegDecoder::wideLayer3()) stereoWide(t43, f0, f1, q0, q1, out0, out1, from, to, ms);
    else stereoPlain(t43, f0, f1, q0, q1, out0, out1, from, to, ms);
}

// Reordered short-block lines of both channels (mid and side when ms).
void stereoReordered(const float* t43, float f0, float f1, const int* q0, const int* q1, float* out0, float* out1,
                     const uint16_t* reorder, int from, int to, bool ms) {
    stereoPlaced(t43, f0, f1, q0, q1, out0, out1, from, to, ms, [reorder](int j) { return static_cast<int>(reorder[j]); });
}

bool shortBlocks(const SIDE_INFO* info, int gr, int ch) {
    return info->window_switching_flag[gr][ch] && info->block_type[gr][ch] == 2;
}

}  // namespace

float MpegDecoder::longFactor(const SIDE_INFO* info, int gr, int ch, int band, bool preemphasis) const {
    const int m = info->scalefac_scale[gr][ch] + 1;
    int e = info->global_gain[gr][ch] - 210 - (scalefac_l[gr][ch][band] << m);
    if (preemphasis && info->preflag[gr][ch]) e -= MpegTables::t_pretab[band] << m;
    return gainFactor(e);
}

float MpegDecoder::shortFactor(const SIDE_INFO* info, int gr, int ch, int band, int window) const {
    const int e = info->global_gain[gr][ch] - 210 - 8 * info->subblock_gain[gr][ch][window] -
                  scalefac_s[gr][ch][band][window] * (info->scalefac_scale[gr][ch] ? 4 : 2);
    return gainFactor(e);
}

const uint16_t* MpegDecoder::reorderTable(const AUDIO_HEADER* header) const {
    return MpegFormulaTables::get().t_reorder[header->ID & 1][header->sampling_frequency % 3];
}

void MpegDecoder::requantize_mono(int gr, int ch, SIDE_INFO* info, AUDIO_HEADER* header) {
    gr &= 1;
    ch &= 1;
    no_of_imdcts[0] = no_of_imdcts[1] = 32;
    const int n = std::clamp(non_zero[ch], 0, 576);
    const float* t43 = powerTable();
    float* out = xr[ch];
    const int* q = is[ch];
    if (!shortBlocks(info, gr, ch)) {
        for (int band = 0, j = 0; j < n; ++band) {
            const int end = std::min(t_l[band] + 1, n);
            requantizeLines(t43, longFactor(info, gr, ch, band, true), q, out, j, end);
            j = end;
        }
        std::fill(out + n, out + 576, 0.0f);
        return;
    }
    const uint16_t* reorder = reorderTable(header);
    int j = 0, firstBand = 0;
    if (info->mixed_block_flag[gr][ch]) {
        for (int band = 0; j < 36; ++band) {
            const int end = std::min(t_l[band] + 1, 36);
            requantizeLines(t43, longFactor(info, gr, ch, band, false), q, out, j, end);
            j = end;
        }
        firstBand = 3;
    }
    if (!info->mixed_block_flag[gr][ch] || n > 36) {
        for (int band = firstBand; band < 13; ++band) {
            const int start = band ? t_s[band - 1] + 1 : 0;
            if (3 * start >= n) break;
            const int width = t_s[band] - start + 1;
            for (int w = 0; w < 3; ++w) {
                const float f = shortFactor(info, gr, ch, band, w);
                for (int k = 0; k < width; ++k, ++j) out[reorder[j]] = f * power43(t43, q[j]);
            }
        }
    }
    for (; j < 576; ++j) out[reorder[j]] = 0.0f;
}

void MpegDecoder::intensityPosition(int gr, int band, int window, int bound, const AUDIO_HEADER* header, int& pos,
                                    int& isMax) const {
    const bool isLong = window < 0;
    // Long band 21 and short band 12 carry no scale factor: they take the
    // position of the band below.
    const int last = isLong ? 21 : 12;
    const int pb = std::min(band, last - 1);
    pos = isLong ? scalefac_l[gr][1][pb] : scalefac_s[gr][1][pb][window];
    isMax = is_max[isLong ? pb : pb + 6];
    // At the lower sampling frequencies only while the band below is
    // intensity-coded too; alone above the bound, the last band takes
    // position 0 (both channels the left value), which is never illegal:
    // so the standard's reference decoder does.
    const int belowEnd = isLong ? t_l[last - 1] : t_s[last - 1];
    if (band == last && header->ID == 0 && bound > belowEnd) {
        pos = 0;
        isMax = std::numeric_limits<int>::max();
    }
}

// One line of a joint-stereo granule. Below the intensity bound both
// channels decode normally (mid/side when ms); above it, pos is the right
// channel's scale factor and v the left value.
void MpegDecoder::stereoLine(int line, int out, float f0, float f1, bool ms, bool intensity, int pos, int isMax,
                             const AUDIO_HEADER* header) {
    const float* t43 = powerTable();
    const float l = f0 * power43(t43, is[0][line]);
    bool normal = !intensity;
    if (intensity) {
        if (header->ID == 1) {
            // Positions from 7 up carry no intensity (only 7 is legal).
            if (pos >= 7) {
                normal = true;
            } else {
                const float share = MpegFormulaTables::get().t_is[pos];
                xr[0][out] = l * (1.0f - share);
                xr[1][out] = l * share;
            }
        } else if (pos == isMax) {
            normal = true;
        } else {
            const float* ratio = MpegFormulaTables::get().t_is2[intensity_scale & 1];
            if (pos % 2 == 0) {
                xr[0][out] = l;
                xr[1][out] = l * ratio[(pos / 2) & 31];
            } else {
                xr[0][out] = l * ratio[((pos + 1) / 2) & 31];
                xr[1][out] = l;
            }
        }
    }
    if (normal) {
        const float r = f1 * power43(t43, is[1][line]);
        if (ms) {
            xr[0][out] = (l + r) * rootHalf;
            xr[1][out] = (l - r) * rootHalf;
        } else {
            xr[0][out] = l;
            xr[1][out] = r;
        }
    }
}

// Short bands from firstBand on, window by window, into reordered lines;
// j is the bit-stream line the first band starts at. Returns the line after
// the last one written.
int MpegDecoder::stereoShortBands(int gr, int firstBand, int j, int n, const int* bound, bool ms, SIDE_INFO* info,
                                  const AUDIO_HEADER* header) {
    const uint16_t* reorder = reorderTable(header);
    for (int band = firstBand; band < 13 && j < n; ++band) {
        const int start = band ? t_s[band - 1] + 1 : 0;
        const int width = t_s[band] - start + 1;
        for (int w = 0; w < 3 && j < n; ++w) {
            const float f0 = shortFactor(info, gr, 0, band, w), f1 = shortFactor(info, gr, 1, band, w);
            const bool intensity = !(t_s[band] < bound[w]);
            int pos, isMax;
            intensityPosition(gr, band, w, bound[w], header, pos, isMax);
            const int end = std::min(j + width, 576);
            if (!intensity) {
                stereoReordered(powerTable(), f0, f1, is[0], is[1], xr[0], xr[1], reorder, j, end, ms);
                j = end;
            }
            for (; j < end; ++j) stereoLine(j, reorder[j], f0, f1, ms, intensity, pos, isMax, header);
        }
    }
    return j;
}

void MpegDecoder::requantize_ms(int gr, SIDE_INFO* info, AUDIO_HEADER* header) {
    gr &= 1;
    int bound[4];
    const bool ms = find_isbound(bound, gr, info, header) != 0;
    const int n = std::clamp(std::max(non_zero[0], non_zero[1]), 0, 576);
    const float* t43 = powerTable();
    // Long bands: lines below the intensity bound as both channels or mid
    // and side, those from it on by their positions.
    auto longBands = [&](int end, bool preemphasis) {
        for (int band = 0, j = 0; j < end; ++band) {
            const int bandEnd = std::min(t_l[band] + 1, end);
            const float f0 = longFactor(info, gr, 0, band, preemphasis), f1 = longFactor(info, gr, 1, band, preemphasis);
            const int split = std::clamp(bound[3], j, bandEnd);
            stereoLines(t43, f0, f1, is[0], is[1], xr[0], xr[1], j, split, ms);
            int pos, isMax;
            intensityPosition(gr, band, -1, bound[3], header, pos, isMax);
            for (j = split; j < bandEnd; ++j) stereoLine(j, j, f0, f1, ms, true, pos, isMax, header);
        }
    };
    if (!shortBlocks(info, gr, 0)) {
        longBands(n, true);
        for (int j = n; j < 576; ++j) xr[0][j] = xr[1][j] = 0.0f;
        return;
    }
    const uint16_t* reorder = reorderTable(header);
    int j = 0, firstBand = 0;
    if (info->mixed_block_flag[gr][0]) {
        longBands(36, false);
        j = 36;
        firstBand = 3;
    }
    if (!info->mixed_block_flag[gr][0] || n > 36) j = stereoShortBands(gr, firstBand, j, n, bound, ms, info, header);
    for (; j < 576; ++j) xr[0][reorder[j]] = xr[1][reorder[j]] = 0.0f;
}

int MpegDecoder::find_isbound(int* bound, int gr, SIDE_INFO* info, AUDIO_HEADER* header) {
    gr &= 1;
    // Both channels count: the right one may reach above the left one below
    // the bound, and mid/side mixes it into both outputs.
    const int n = std::clamp(std::max(non_zero[0], non_zero[1]), 0, 576);
    const bool isShort = shortBlocks(info, gr, 0);
    const bool mixed = isShort && info->mixed_block_flag[gr][0];
    if (!isShort) {
        no_of_imdcts[0] = no_of_imdcts[1] = (n - 1) / 18 + 1;
    } else {
        // The first short band whose last line in bit-stream order reaches n.
        int k = 0;
        while (k < 12 && 3 * t_s[k] + 2 < n) ++k;
        no_of_imdcts[0] = no_of_imdcts[1] = (t_s[k] - 1) / 6 + 1;
    }
    const int ext = header->mode_extension;
    if (ext != 1 && ext != 3) {
        bound[0] = bound[1] = bound[2] = isShort ? 576 : n;
        bound[3] = isShort ? 36 : n;
        return 1;
    }
    const int rightEnd = std::clamp(non_zero[1], 0, 576);
    // The end of the long band holding the right channel's last non-zero
    // line below `end`; 0 when there is none, so intensity starts at band 0.
    auto longBound = [this](int end) {
        int line = end - 1;
        while (line >= 0 && is[1][line] == 0) --line;
        if (line < 0) return 0;
        int band = 0;
        while (band < 21 && t_l[band] < line) ++band;
        return t_l[band] + 1;
    };
    if (!isShort) {
        bound[0] = bound[1] = bound[2] = bound[3] = longBound(rightEnd);
        return ext != 1;
    }
    // Short blocks: every window keeps its own bound, the end of its highest
    // band with a non-zero right value. In a mixed block the short part
    // starts at band 3, and the long part is intensity-coded only when no
    // window carries a right value there.
    const int firstBand = mixed ? 3 : 0;
    bool anyShort = false;
    for (int w = 0; w < 3; ++w) {
        bound[w] = firstBand ? t_s[firstBand - 1] + 1 : 0;
        for (int b = 12; b >= firstBand; --b) {
            const int start = b ? t_s[b - 1] + 1 : 0, width = t_s[b] - start + 1;
            const int from = 3 * start + w * width;
            if (from >= rightEnd) continue;
            const int* values = is[1] + from;
            if (std::any_of(values, values + std::min(width, rightEnd - from), [](int v) { return v != 0; })) {
                bound[w] = t_s[b] + 1;
                anyShort = true;
                break;
            }
        }
    }
    bound[3] = !mixed ? 0 : anyShort ? 36 : longBound(std::min(rightEnd, 36));
    return ext != 1;
}

void MpegDecoder::requantize_downmix(int gr, SIDE_INFO* info, AUDIO_HEADER* header) {
    gr &= 1;
    if (shortBlocks(info, gr, 0) && info->mixed_block_flag[gr][0]) return;  // not supported for mixed blocks
    int bound[4];
    const bool ms = find_isbound(bound, gr, info, header) != 0;
    const int n = std::clamp(std::max(non_zero[0], non_zero[1]), 0, 576);
    const MpegFormulaTables& t = MpegFormulaTables::get();
    const float* t43 = t.t_43;
    auto line = [&](int j, int out, float f0, float f1, bool intensity, int pos, int isMax) {
        const float l = f0 * power43(t43, is[0][j]);
        if (!intensity) {
            xr[0][out] = ms ? l * rootHalf : (l + f1 * power43(t43, is[1][j])) * 0.5f;
        } else if (header->ID == 1 || pos >= isMax) {
            xr[0][out] = l;
        } else {
            xr[0][out] = l * t.t_downmix[intensity_scale & 1][((pos + 1) / 2) & 31];
        }
    };
    if (!shortBlocks(info, gr, 0)) {
        int band = 0;
        for (int j = 0; j < n; ++j) {
            if (j > t_l[band]) ++band;
            int pos, isMax;
            intensityPosition(gr, band, -1, bound[3], header, pos, isMax);
            line(j, j, longFactor(info, gr, 0, band, true), longFactor(info, gr, 1, band, true), j >= bound[3], pos,
                 isMax);
        }
        std::fill(xr[0] + n, xr[0] + 576, 0.0f);
        return;
    }
    const uint16_t* reorder = reorderTable(header);
    int j = 0;
    for (int band = 0; band < 13 && j < n; ++band) {
        const int start = band ? t_s[band - 1] + 1 : 0;
        const int width = t_s[band] - start + 1;
        for (int w = 0; w < 3 && j < n; ++w) {
            const float f0 = shortFactor(info, gr, 0, band, w), f1 = shortFactor(info, gr, 1, band, w);
            int pos, isMax;
            intensityPosition(gr, band, w, bound[w], header, pos, isMax);
            for (int k = 0; k < width && j < 576; ++k, ++j) line(j, reorder[j], f0, f1, !(t_s[band] < bound[w]), pos, isMax);
        }
    }
    for (; j < 576; ++j) xr[0][reorder[j]] = 0.0f;
}

void MpegDecoder::alias_reduction(int ch, int subbands) {
    float* x = xr[ch & 1];
    for (int sb = 1; sb < std::min(subbands, 32); ++sb) {
        for (int i = 0; i < 8; ++i) {
            const float a = x[18 * sb + i], b = x[18 * sb - 1 - i];
            x[18 * sb + i] = a * MpegTables::cs[i] + b * MpegTables::ca[i];
            x[18 * sb - 1 - i] = b * MpegTables::cs[i] - a * MpegTables::ca[i];
        }
    }
}
