#pragma once
// The row filler of the lit and textured mappers: the same rows, runs,
// channel values and depth values as fillSpanRows (SpanFill.h), organised
// for stages that shade four pixels at once (PixelQuads.h):
//  - the channels' perspective values q·w and their 16.16 conversions at
//    each run's ends are held four channels to a vector, so a run's set-up
//    costs a few vector operations instead of a chain per channel (the same
//    single-precision products and truncations, lane by lane);
//  - every pixel goes through shade4, also the last one to three of a span
//    and the pixels of runs only partly in front: such a group is shaded
//    in a scratch copy of its pixels and only its drawn pixels are copied
//    back (a stage's lanes are independent, so each word is the same);
//  - tails of one to three pixels go one by one, as in fillSpanRows;
//  - in the AVX2 form, stages with an eight-pixel form (shade8Lanes,
//    PixelOcts.h) take whole runs of 16 as two groups of eight, and the
//    depth test of such a run goes eight at a time.
// Stages without a four-pixel form, kinds without channels and builds
// without SSE2 go through fillSpanRows unchanged.
#include <array>
#include <cstdint>
#include <type_traits>

#include "CpuForms.h"
#include "PixelOcts.h"
#include "SpanFill.h"

namespace lit_fill_detail {
// The turn of a filler given a single half.
inline constexpr auto noTurn = [] {};
}  // namespace lit_fill_detail

#if defined(__SSE2__)
namespace lit_fill_detail {

// Lane k of v in all four lanes (k a constant once unrolled).
inline __m128i broadcast(__m128i v, int k)
{
    switch (k & 3) {
    case 0: return _mm_shuffle_epi32(v, 0x00);
    case 1: return _mm_shuffle_epi32(v, 0x55);
    case 2: return _mm_shuffle_epi32(v, 0xAA);
    default: return _mm_shuffle_epi32(v, 0xFF);
    }
}

// Channel values at the pixels of one run: lanes of channel k start at
// q + j·dq (j = 0..3) and move by 4·dq per group, by 32-bit wrapping
// addition as the scalar stepping does.
// Held channels (bit k of Held) do not move: their step is a constant zero,
// which lets the compiler shade such a run's groups alike.
template <int K, int V, unsigned Held>
struct RunLanes {
    ChannelQuads<K> lanes;
    __m128i step4[K];

    // Steps as four to a vector (runs) or one by one (tails, where they are
    // worked out per channel).
    RunLanes(const __m128i (&q)[V], const __m128i (&dq)[V])
    {
        for (int k = 0; k < K; ++k)
            start(k, q, ((Held >> k) & 1u) ? _mm_setzero_si128() : broadcast(dq[k >> 2], k));
    }
    RunLanes(const __m128i (&q)[V], const int32_t (&dq)[4 * V])
    {
        for (int k = 0; k < K; ++k)
            start(k, q, ((Held >> k) & 1u) ? _mm_setzero_si128() : _mm_set1_epi32(dq[k]));
    }
    void start(int k, const __m128i (&q)[V], __m128i d)
    {
        const __m128i odd = _mm_setr_epi32(0, -1, 0, -1), high = _mm_setr_epi32(0, 0, -1, -1);
        const __m128i offsets = _mm_add_epi32(_mm_and_si128(d, odd), _mm_and_si128(_mm_add_epi32(d, d), high));
        lanes.q[k] = _mm_add_epi32(broadcast(q[k >> 2], k), offsets);
        step4[k] = _mm_slli_epi32(d, 2);
    }
    void next()
    {
        for (int k = 0; k < K; ++k)
            lanes.q[k] = _mm_add_epi32(lanes.q[k], step4[k]);
    }
};

// shade4 with the drawn lanes as a vector mask; stages that know theirs as a
// vector (shade4Lanes) hand it over without a round trip through bits.
template <class Pixel, int K, class Stage>
[[gnu::always_inline]] inline __m128 shadeLanes(Pixel* frame, const ChannelQuads<K>& lanes, const Stage& stage)
{
    if constexpr (requires { stage.shade4Lanes(frame, lanes); })
        return stage.shade4Lanes(frame, lanes);
    else
        return span_detail::quadLanes(stage.shade4(frame, lanes));
}

// Depths d where drawn is set; the stored values are read again rather than
// held from the test, which would leave too few registers for the stage.
[[gnu::always_inline]] inline void storeDepths(float* depth, __m128 d, __m128 drawn)
{
    _mm_storeu_ps(depth, _mm_or_ps(_mm_and_ps(drawn, d), _mm_andnot_ps(drawn, _mm_loadu_ps(depth))));
}

// Group of four at frame[0..3] with drawable lanes in bits (bit j for pixel
// j; lanes at or past count are never set): shaded in place when the group
// is whole, the words of lanes that may not draw restored after; a group cut
// by the span's end goes through a scratch copy whose drawn words alone are
// copied back.
// Depth d[j] is stored where a pixel was drawn (depth may be null).
template <int K, class Pixel, class Stage>
[[gnu::always_inline]] inline void shadeGroup(Pixel* frame, float* depth, const float* d, unsigned bits, int count,
                                              const ChannelQuads<K>& lanes, const Stage& stage)
{
    if (bits == 15u) {
        const __m128 drawn = shadeLanes(frame, lanes, stage);
        if (depth)
            storeDepths(depth, _mm_loadu_ps(d), drawn);
        return;
    }
    if (bits == 0u)
        return;
    if (count == 4) {
        // In place, the lanes that failed the test getting their words back.
        const __m128i old = quad::load4(frame);
        const __m128 passed = span_detail::quadLanes(bits);
        const __m128 drawn = _mm_and_ps(shadeLanes(frame, lanes, stage), passed);
        quad::store4(frame, quad::select(_mm_castps_si128(passed), quad::load4(frame), old));
        if (depth)
            storeDepths(depth, _mm_loadu_ps(d), drawn);
        return;
    }
    alignas(16) Pixel scratch[4] = {0, 0, 0, 0};
    for (int j = 0; j < count; ++j)
        scratch[j] = frame[j];
    const unsigned drawn = stage.shade4(scratch, lanes) & bits;
    for (int j = 0; j < count; ++j)
        if ((drawn >> j) & 1u) {
            frame[j] = scratch[j];
            if (depth)
                depth[j] = d[j];
        }
}

// A depth-tested run of 16: depths and test results stay in registers from
// the test to the depth stores, the lanes that draw as masks.
template <class Depth, int K, int V, unsigned Held, class Pixel, class Stage>
[[gnu::always_inline]] inline void shadeTestedRun16(Pixel* frame, float* depth, const __m128i (&q)[V],
                                                    const __m128i (&dq)[V], Depth& mode, const Stage& stage)
{
    __m128 d[4], nearer[4];
    mode.nextDepths16(d);
    unsigned bits = 0;
    for (int j = 0; j < 4; ++j) {
        nearer[j] = _mm_cmplt_ps(d[j], _mm_loadu_ps(depth + 4 * j));
        bits |= static_cast<unsigned>(_mm_movemask_ps(nearer[j])) << (4 * j);
    }
    if (bits == 0)
        return;
    RunLanes<K, V, Held> run(q, dq);
    if (bits == 0xFFFFu) {
        // The common case of a run wholly in front: no test per group.
        for (int j = 0; j < 4; ++j, run.next()) {
            const __m128 drawn = shadeLanes(frame + 4 * j, run.lanes, stage);
            storeDepths(depth + 4 * j, d[j], drawn);
        }
        return;
    }
    for (int j = 0; j < 4; ++j, run.next()) {
        const unsigned group = (bits >> (4 * j)) & 15u;
        if (group == 0u)
            continue;
        Pixel* pixels = frame + 4 * j;
        __m128 drawn;
        if (group == 15u) {
            drawn = shadeLanes(pixels, run.lanes, stage);
        } else {
            // In place, the lanes that failed the test getting their words back.
            const __m128i old = quad::load4(pixels);
            drawn = _mm_and_ps(shadeLanes(pixels, run.lanes, stage), nearer[j]);
            quad::store4(pixels, quad::select(_mm_castps_si128(nearer[j]), quad::load4(pixels), old));
        }
        storeDepths(depth + 4 * j, d[j], drawn);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// (A vector type as a template argument would lose its attributes.)
template <class Stage, int K, class Pixel>
inline constexpr bool shadesOcts = requires(const Stage& stage, Pixel* pixels, const ChannelOcts<K>& q) {
    static_cast<__m256>(stage.shade8Lanes(pixels, q));
};

// RunLanes eight to a vector: lane j of channel k starts at q + j·dq and
// moves by 8·dq per group, by 32-bit wrapping addition.
template <int K, int V, unsigned Held>
struct RunOcts {
    ChannelOcts<K> lanes;
    __m256i step8[K];

    // Set up at every run. Inlined always: the tail filler's copy was left
    // out of line.
    [[gnu::target("avx2,bmi2"), gnu::always_inline]] void start(const __m128i (&q)[V], const __m128i (&dq)[V])
    {
        for (int k = 0; k < K; ++k) {
            const __m256i d = ((Held >> k) & 1u) ? _mm256_setzero_si256() : oct::broadcast(dq[k >> 2], k);
            lanes.q[k] = _mm256_add_epi32(oct::broadcast(q[k >> 2], k), oct::laneOffsets(d));
            step8[k] = _mm256_slli_epi32(d, 3);
        }
    }
    [[gnu::target("avx2,bmi2")]] void next()
    {
        for (int k = 0; k < K; ++k)
            lanes.q[k] = _mm256_add_epi32(lanes.q[k], step8[k]);
    }
};

// The 16 depths of a run as two vectors of eight, the same values as
// nextDepths16.
template <class Depth>
[[gnu::target("avx2,bmi2")]] inline void nextDepthOcts(Depth& mode, __m256 (&d)[2])
{
    if constexpr (requires { mode.nextDepthOcts(d); }) {
        mode.nextDepthOcts(d);
        return;
    }
    __m128 d4[4];
    mode.nextDepths16(d4);
    d[0] = oct::join(d4[0], d4[1]);
    d[1] = oct::join(d4[2], d4[3]);
}

// Eight pixels of a depth-tested run with drawable lanes in bits (bit j for
// pixel j) and their test results nearer: a whole group in one go; any other
// group too, in place, the lanes that failed the test getting their words
// back (holes in a drawn surface leave its depths speckled, so runs behind
// it often pass here and there). One group of eight costs fewer
// instructions than two of four, and, with no branch on each four's bits,
// fewer mispredicted branches where surfaces cross.
template <int K, int V, unsigned Held, class Pixel, class Stage>
[[gnu::target("avx2,bmi2")]] inline void shadeTestedOct(Pixel* frame, float* depth, unsigned bits, __m256 d,
                                                        __m256 nearer, const RunOcts<K, V, Held>& run,
                                                        const Stage& stage)
{
    if (bits == 0xFFu) {
        oct::storeDepths(depth, d, stage.shade8Lanes(frame, run.lanes));
        return;
    }
    if constexpr (sizeof(Pixel) == 4) {
        __m256i* wide = reinterpret_cast<__m256i*>(frame);
        const __m256i old = _mm256_loadu_si256(wide);
        const __m256 drawn = _mm256_and_ps(stage.shade8Lanes(frame, run.lanes), nearer);
        _mm256_storeu_si256(wide, _mm256_blendv_epi8(old, _mm256_loadu_si256(wide), _mm256_castps_si256(nearer)));
        oct::storeDepths(depth, d, drawn);
    } else {
        __m128i* words = reinterpret_cast<__m128i*>(frame);
        const __m128i old = _mm_loadu_si128(words);
        const __m256 drawn = _mm256_and_ps(stage.shade8Lanes(frame, run.lanes), nearer);
        const __m128i passed = _mm_packs_epi32(_mm_castps_si128(oct::low(nearer)), _mm_castps_si128(oct::high(nearer)));
        _mm_storeu_si128(words, _mm_blendv_epi8(old, _mm_loadu_si128(words), passed));
        oct::storeDepths(depth, d, drawn);
    }
}

// A run of 16 for a stage with an eight-pixel form: two groups of eight,
// depth-tested eight at a time where the mode tests.
template <class Depth, int K, int V, unsigned Held, class Pixel, class Stage>
[[gnu::target("avx2,bmi2")]] inline void shadeRun16Wide(Pixel* frame, float* depth, const __m128i (&q)[V],
                                                        const __m128i (&dq)[V], Depth& mode, const Stage& stage)
{
    RunOcts<K, V, Held> run;
    if constexpr (!Depth::testsDepth) {
        run.start(q, dq);
        stage.shade8Lanes(frame, run.lanes);
        run.next();
        stage.shade8Lanes(frame + 8, run.lanes);
    } else {
        __m256 d[2], nearer[2];
        nextDepthOcts(mode, d);
        nearer[0] = _mm256_cmp_ps(d[0], _mm256_loadu_ps(depth), _CMP_LT_OS);
        nearer[1] = _mm256_cmp_ps(d[1], _mm256_loadu_ps(depth + 8), _CMP_LT_OS);
        const unsigned bits = static_cast<unsigned>(_mm256_movemask_ps(nearer[0])) |
                              (static_cast<unsigned>(_mm256_movemask_ps(nearer[1])) << 8);
        if (bits == 0)
            return;
        run.start(q, dq);
        if (bits == 0xFFFFu) {
            // The common case of a run wholly in front: no test per group.
            oct::storeDepths(depth, d[0], stage.shade8Lanes(frame, run.lanes));
            run.next();
            oct::storeDepths(depth + 8, d[1], stage.shade8Lanes(frame + 8, run.lanes));
            return;
        }
        if ((bits & 0xFFu) != 0u)
            shadeTestedOct(frame, depth, bits & 0xFFu, d[0], nearer[0], run, stage);
        if ((bits >> 8) != 0u) {
            run.next();
            shadeTestedOct(frame + 8, depth + 8, bits >> 8, d[1], nearer[1], run, stage);
        }
    }
}
// Lanes j < 8 whose bit j of bits is set, as a mask.
[[gnu::target("avx2,bmi2")]] inline __m256i laneMask8(unsigned bits)
{
    const __m256i lane = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(static_cast<int>(bits)), lane), lane);
}

// span_detail::nearerMask in AVX2 code for n = 1..16 depths d (16 readable):
// the row's last stored values come through a lane-masked load, so no word
// past the row is read and none is copied aside first.
[[gnu::target("avx2,bmi2"), gnu::always_inline]] inline unsigned nearerMaskWide(const float* d, const float* z, int n)
{
    const __m256i count = _mm256_set1_epi32(n);
    const __m256i low = _mm256_cmpgt_epi32(count, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    unsigned mask = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(d), _mm256_maskload_ps(z, low), _CMP_LT_OS)));
    if (n > 8) {
        const __m256i high = _mm256_cmpgt_epi32(count, _mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15));
        mask |= static_cast<unsigned>(_mm256_movemask_ps(
                    _mm256_cmp_ps(_mm256_loadu_ps(d + 8), _mm256_maskload_ps(z + 8, high), _CMP_LT_OS)))
                << 8;
    }
    return _bzhi_u32(mask, static_cast<unsigned>(n));
}

// The depths of a tail of n = 4..15 pixels into d and which of them pass.
template <class Depth>
[[gnu::target("avx2,bmi2")]] inline unsigned testTailWide(Depth& mode, float* d, const float* depth, int n)
{
    if constexpr (requires { mode.nextDepthsWide(d, n); }) {
        mode.nextDepthsWide(d, n);
    } else {
        // Lanes past the tail are compared (never stored): defined values.
        _mm_storeu_ps(d + 4, _mm_setzero_ps());
        _mm256_storeu_ps(d + 8, _mm256_setzero_ps());
        mode.nextDepths(d, n);
    }
    return nearerMaskWide(d, depth, n);
}

// A row's tail of n = 4..15 pixels of 32 bits for a stage with an
// eight-pixel form: groups of eight, the last one cut short. A cut group is
// shaded in a scratch copy read and written back through lane masks, so no
// word past the row's end is touched; its depths likewise. The steps dq are
// the tail's own (handed on as scalars), the depths those of nextDepths.
template <class Depth, int K, int V, unsigned Held, class Stage>
[[gnu::target("avx2,bmi2")]] inline void shadeTailWide(uint32_t* frame, float* depth, int n, const __m128i (&q)[V],
                                                       const int32_t (&dq)[4 * V], Depth& mode, const Stage& stage)
{
    alignas(32) float d[16];
    unsigned nearer = (1u << n) - 1u;
    if constexpr (Depth::testsDepth) {
        nearer = testTailWide(mode, d, depth, n);
        if (nearer == 0)
            return;
    }
    __m128i steps[V];
    for (int v = 0; v < V; ++v)
        steps[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(dq + 4 * v));
    RunOcts<K, V, Held> run;
    run.start(q, steps);
    for (int i = 0; i < n; i += 8, run.next()) {
        const unsigned bits = (nearer >> i) & 0xFFu;
        if (bits == 0u)
            continue;
        // One call of the stage for both cases: two would double its inlined code.
        const bool whole = bits == 0xFFu;
        const int count = n - i < 8 ? n - i : 8;
        int* const words = reinterpret_cast<int*>(frame + i);
        alignas(32) uint32_t scratch[8];
        if (!whole)
            _mm256_store_si256(reinterpret_cast<__m256i*>(scratch),
                               _mm256_maskload_epi32(words, laneMask8((1u << count) - 1u)));
        __m256i drawn = _mm256_castps_si256(stage.shade8Lanes(whole ? frame + i : scratch, run.lanes));
        if (!whole) {
            drawn = _mm256_and_si256(drawn, laneMask8(bits));
            _mm256_maskstore_epi32(words, drawn, _mm256_load_si256(reinterpret_cast<const __m256i*>(scratch)));
        }
        if constexpr (Depth::testsDepth)
            _mm256_maskstore_ps(depth + i, drawn, _mm256_load_ps(d + i));
    }
}
#endif

// Kinds that shade tails of two or three pixels as one group cut short:
// measured, it costs fewer instructions with five channels, and with three
// where no depth test comes first (with one, the pixels one by one).
template <class Depth, int K>
inline constexpr bool groupsShortTails = K >= 5 || (K >= 3 && !Depth::testsDepth);

// n pixels of one run or tail (N > 0: the compile-time length 16).
template <int N, bool Wide, class Depth, int K, int V, class Steps, class Pixel, class Stage>
[[gnu::always_inline]] inline void shadeRun(Pixel* frame, float* depth, int n, const __m128i (&q)[V],
                                            const Steps& dq, Depth& mode, const Stage& stage)
{
    constexpr unsigned held = span_detail::heldChannelsOf<Stage>();
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (N > 0 && Wide && shadesOcts<Stage, K, Pixel>) {
        static_assert(N == 16, "runs are 16 pixels");
        shadeRun16Wide<Depth, K, V, held>(frame, depth, q, dq, mode, stage);
        return;
    }
    // Tails of eight or more at 32 bits go eight at a time for the stages of
    // one and three channels. Measured in instructions: shorter tails cost
    // more so; the texture stages (two) have their own tuned groups, and
    // with five channels the compiler keeps the tail out of line, a loss.
    if constexpr (N == 0 && Wide && shadesOcts<Stage, K, Pixel> && sizeof(Pixel) == 4 && (K == 1 || K == 3)) {
        if (n >= 8) {
            shadeTailWide<Depth, K, V, held>(frame, depth, n, q, dq, mode, stage);
            return;
        }
    }
#endif
    if constexpr (N > 0 && Depth::testsDepth) {
        static_assert(N == 16, "runs are 16 pixels");
        shadeTestedRun16<Depth, K, V, held>(frame, depth, q, dq, mode, stage);
        return;
    } else if constexpr (N > 0) {
        n = N;
    } else if (n < 4) {
        static_assert(std::is_same_v<Steps, int32_t[4 * V]>, "tails step one by one");
        if constexpr (groupsShortTails<Depth, K>) {
            if (n > 1) {
                // Two or three pixels of a kind with several channels cost
                // less as one group cut short than shaded one by one; the
                // depths still go one by one.
                alignas(16) float d[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                unsigned bits = (1u << n) - 1u;
                if constexpr (Depth::testsDepth) {
                    bits = 0;
                    for (int i = 0; i < n; ++i) {
                        d[i] = mode.next();
                        bits |= static_cast<unsigned>(d[i] < depth[i]) << i;
                    }
                    if (bits == 0)
                        return;
                }
                RunLanes<K, V, held> run(q, dq);
                shadeGroup<K>(frame, Depth::testsDepth ? depth : nullptr, d, bits, n, run.lanes, stage);
                return;
            }
        }
        // A few pixels cost less one by one than as a group.
        alignas(16) uint32_t qs[4 * V];
        for (int v = 0; v < V; ++v)
            _mm_store_si128(reinterpret_cast<__m128i*>(qs + 4 * v), q[v]);
        std::array<uint32_t, K> qk, dqk;
        for (int k = 0; k < K; ++k) {
            qk[k] = qs[k];
            dqk[k] = ((held >> k) & 1u) ? 0u : static_cast<uint32_t>(dq[k]);
        }
        for (int i = 0; i < n; ++i, span_detail::step<K>(qk, dqk)) {
            if constexpr (Depth::testsDepth) {
                const float z = mode.next();
                if (z < depth[i] && stage(frame[i], qk))
                    depth[i] = z;
            } else {
                stage(frame[i], qk);
            }
        }
        return;
    }
    alignas(16) float d[16];
    unsigned nearer = (1u << n) - 1u;
    if constexpr (Depth::testsDepth) {
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (Wide)
            nearer = testTailWide(mode, d, depth, n);
        else
#endif
        {
            mode.nextDepths(d, n);
            nearer = span_detail::nearerMask(d, depth, n);
        }
        if (nearer == 0)
            return;
    }
    RunLanes<K, V, held> run(q, dq);
    if constexpr (N > 0) {
        // A run without depth test: every group drawn. Left to itself the
        // compiler keeps the larger stages' runs rolled; unrolled, the
        // textured RGB ones lose about 6 % of their instructions.
#pragma GCC unroll 4
        for (int i = 0; i < N; i += 4, run.next())
            shadeGroup<K>(frame + i, nullptr, d + i, 15u, 4, run.lanes, stage);
        return;
    }
    for (int i = 0; i < n; i += 4, run.next())
        shadeGroup<K>(frame + i, Depth::testsDepth ? depth + i : nullptr, d + i, (nearer >> i) & 15u,
                      n - i < 4 ? n - i : 4, run.lanes, stage);
}

// The channel values of a set-up array (padded to whole vectors), four to a
// vector. A group of three channels takes one whole load instead of a load
// and an insert: its padding lane rides along and is never read as a
// channel. The other lanes past K are zero. Built in registers: narrow
// stores read back as one vector would stall.
template <int K, int V>
inline void loadChannels(__m128i (&out)[V], const float* values)
{
    static_assert(kPaddedChannels<K> == 4 * V, "set-up arrays hold whole vectors");
    for (int v = 0; v < V; ++v) {
        const int r = K - 4 * v;
        const float* p = values + 4 * v;
        out[v] = _mm_castps_si128(r >= 3 ? _mm_loadu_ps(p) : _mm_setr_ps(p[0], r > 1 ? p[1] : 0.0f, 0.0f, 0.0f));
    }
}

template <class Depth, int K, class Pixel, class Stage>
constexpr bool fillsQuadRows =
    K > 0 && span_detail::shadesQuads<Stage, K, Pixel> && (!Depth::testsDepth || span_detail::testsRunsAtOnce<Depth>);

#if defined(__x86_64__) || defined(__i386__)
// clampedColumn of the row's left and right edge (lanes 0 and 1) in one
// conversion (AVX2 code only): the same truncation (out-of-range and NaN
// edges give INT32_MIN, clamped to 0, as the scalar conversion does) and the
// same clamp to 0 .. pitch. Returns the start column; end in `end`.
[[gnu::target("avx2,bmi2")]] inline int clampedColumnsWide(__m128 edges, __m128i pitch, int& end)
{
    const __m128i c = _mm_min_epi32(_mm_max_epi32(_mm_cvttps_epi32(edges), _mm_setzero_si128()), pitch);
    end = _mm_extract_epi32(c, 1);
    return _mm_cvtsi128_si32(c);
}
#endif

// Wide: the AVX2 form (fillQuadRowsWide), whose runs of 16 take the stage's
// eight-pixel form where it has one.
// Rows yStart .. yMid-1, then, when yMid < yEnd, turn() (the lower short
// edge starts) and rows yMid .. yEnd-1: both halves of a triangle share
// the call's set-up.
template <class Depth, int K, bool Wide = false, class Pixel, class Stage, class Turn>
void fillQuadRows(const FrameTarget<Pixel>& target, SpanSetup<K>& s, int yStart, int yMid, int yEnd,
                  const Stage& shared, Turn&& turn)
{
    constexpr int V = (K + 3) / 4;
    // A local copy: pixel writes cannot alias it, so its fields stay in registers.
    const Stage stage = shared;
    __m128 dqdx[V], dqdx16[V];
    {
        __m128i a[V], b[V];
        loadChannels<K, V>(a, s.dqdx.data());
        loadChannels<K, V>(b, s.dqdx16.data());
        for (int v = 0; v < V; ++v) {
            dqdx[v] = _mm_castsi128_ps(a[v]);
            dqdx16[v] = _mm_castsi128_ps(b[v]);
        }
    }
    const int pitch = target.pitch;
#if defined(__x86_64__) || defined(__i386__)
    const __m128i pitch4 = _mm_set1_epi32(pitch);
#endif
    Pixel* const frameBase = target.frame;
    float* const depthBase = target.depth;
    // Offset of the current row's first word, one pitch less each row.
    long rowOffset = static_cast<long>(target.lastRow - yStart) * pitch;
    // The left and right edge in lanes 0 and 1, stepped by one addition a
    // row (the same sums as advanceRow's), in s again at the turn and the
    // end: read back from memory as one pair just after two single stores,
    // they would wait on the stores every row.
    __m128 edges = _mm_setr_ps(s.xLeft, s.xRight, 0.0f, 0.0f);
    __m128 slopes = _mm_setr_ps(s.slopeLeft, s.slopeRight, 0.0f, 0.0f);
    const auto storeEdges = [&] {
        s.xLeft = _mm_cvtss_f32(edges);
        s.xRight = _mm_cvtss_f32(_mm_shuffle_ps(edges, edges, 1));
    };
    int stop = yMid;
    for (int y = yStart;; ++y, s.advanceLeftValues(), edges = _mm_add_ps(edges, slopes), rowOffset -= pitch) {
        if (y >= stop) {  // (>=: a range ending before it starts fills nothing)
            storeEdges();
            if (stop == yEnd)
                break;
            stop = yEnd;
            turn();
            edges = _mm_setr_ps(s.xLeft, s.xRight, 0.0f, 0.0f);
            slopes = _mm_setr_ps(s.slopeLeft, s.slopeRight, 0.0f, 0.0f);
        }
        const float xLeft = _mm_cvtss_f32(edges);
        int xs, xe;
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (Wide)
            xs = clampedColumnsWide(edges, pitch4, xe);
        else
#endif
        {
            xs = clampedColumn(xLeft, pitch);
            xe = clampedColumn(_mm_cvtss_f32(_mm_shuffle_ps(edges, edges, 1)), pitch);
        }
        int n = xe - xs;
        if (n <= 0)
            continue;
        Pixel* frame = frameBase + rowOffset + xs;
        float* depth = nullptr;
        if constexpr (Depth::testsDepth)
            depth = depthBase + rowOffset + xs;
        const float p = 1.0f - (xLeft - static_cast<float>(xs));
        float w = s.wLeft + s.dwdx * p;
        __m128 qw[V];
        __m128i q[V], qEnd[V], dq[V];
        {
            __m128i left[V];
            loadChannels<K, V>(left, s.qLeft.data());
            const float t = 65536.0f / w;
            for (int v = 0; v < V; ++v) {
                qw[v] = _mm_add_ps(_mm_castsi128_ps(left[v]), _mm_mul_ps(dqdx[v], _mm_set1_ps(p)));
                q[v] = quad::truncSaturated4(_mm_mul_ps(qw[v], _mm_set1_ps(t)));
            }
        }
        Depth mode;
        mode.startSpan(w, s.dwdx, n);

        while (n > 15) {
            w += s.dwdx16;
            const float t = 65536.0f / w;
            for (int v = 0; v < V; ++v) {
                qw[v] = _mm_add_ps(qw[v], dqdx16[v]);
                qEnd[v] = quad::truncSaturated4(_mm_mul_ps(qw[v], _mm_set1_ps(t)));
                dq[v] = _mm_srai_epi32(_mm_sub_epi32(qEnd[v], q[v]), 4);
            }
            mode.startRun(w);
            shadeRun<16, Wide, Depth, K, V>(frame, depth, 16, q, dq, mode, stage);
            for (int v = 0; v < V; ++v)
                q[v] = qEnd[v];
            frame += 16;
            if constexpr (Depth::testsDepth)
                depth += 16;
            n -= 16;
        }
        if (n == 1) {
            // One pixel takes the values at its centre: no step to work out.
            const int32_t none[4 * V] = {};
            mode.startRun(w + s.dwdx * 1.0f);
            shadeRun<0, Wide, Depth, K, V>(frame, depth, 1, q, none, mode, stage);
        } else if (n > 0) {
            const float fn = static_cast<float>(n);
            const float wEnd = w + s.dwdx * fn;
            const float t = 65536.0f / wEnd;
            // The steps divided four at a time, handed on as scalars.
            alignas(16) int32_t step[4 * V];
            for (int v = 0; v < V; ++v) {
                qEnd[v] = quad::truncSaturated4(
                    _mm_mul_ps(_mm_add_ps(qw[v], _mm_mul_ps(dqdx[v], _mm_set1_ps(fn))), _mm_set1_ps(t)));
                const __m128i span = _mm_sub_epi32(qEnd[v], q[v]);
#if defined(__x86_64__) || defined(__i386__)
                if constexpr (Wide) {
                    _mm_store_si128(reinterpret_cast<__m128i*>(step + 4 * v), divideShort4Wide(span, n));
                    continue;
                }
#endif
                _mm_store_si128(reinterpret_cast<__m128i*>(step + 4 * v), divideShort4(span, n));
            }
            mode.startRun(wEnd);
            shadeRun<0, Wide, Depth, K, V>(frame, depth, n, q, step, mode, stage);
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same filler with everything it calls inlined and encoded for AVX2:
// the same operations (no fused multiply-add), so the same pixels and
// depths, with three-operand forms and fewer register copies.
template <class Depth, int K, class Pixel, class Stage, class Turn>
[[gnu::target("avx2,bmi2"), gnu::flatten]] void fillQuadRowsWide(const FrameTarget<Pixel>& target, SpanSetup<K>& s,
                                                                 int yStart, int yMid, int yEnd, const Stage& shared,
                                                                 Turn&& turn)
{
    fillQuadRows<Depth, K, true>(target, s, yStart, yMid, yEnd, shared, turn);
}
#endif

}  // namespace lit_fill_detail
#endif

// Fills triangle rows yStart .. yMid-1, calls turn() when yMid < yEnd and
// fills rows yMid .. yEnd-1, advancing the edges of s past them, exactly as
// fillSpanRows on each half with turn() between.
template <class Depth, int K, class Pixel, class Stage, class Turn>
void fillLitRows(const FrameTarget<Pixel>& target, SpanSetup<K>& s, int yStart, int yMid, int yEnd,
                 const Stage& shared, Turn&& turn)
{
#if defined(__SSE2__)
    if constexpr (lit_fill_detail::fillsQuadRows<Depth, K, Pixel, Stage>) {
#if defined(__x86_64__) || defined(__i386__)
        if (CpuForms::wide()) {
            lit_fill_detail::fillQuadRowsWide<Depth, K>(target, s, yStart, yMid, yEnd, shared, turn);
            return;
        }
#endif
        lit_fill_detail::fillQuadRows<Depth, K>(target, s, yStart, yMid, yEnd, shared, turn);
        return;
    }
#endif
    if (yStart < yMid)
        fillSpanRows<Depth, K>(target, s, yStart, yMid, shared);
    if (yMid < yEnd) {
        turn();
        fillSpanRows<Depth, K>(target, s, yMid, yEnd, shared);
    }
}

// Fills triangle rows yStart .. yEnd-1 and advances the edges of s past them,
// exactly as fillSpanRows.
template <class Depth, int K, class Pixel, class Stage>
void fillLitRows(const FrameTarget<Pixel>& target, SpanSetup<K>& s, int yStart, int yEnd, const Stage& shared)
{
    fillLitRows<Depth, K>(target, s, yStart, yEnd, yEnd, shared, lit_fill_detail::noTurn);
}
