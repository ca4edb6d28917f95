// The branch-free conversions of the span engine against the plain forms
// they replace: the reciprocal division of span tails, the saturating
// truncation and the four-wide depth values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "CpuForms.h"
#include "DepthMode.h"
#include "FixedPoint.h"

namespace {

float fromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(DivideShort, EqualsIntegerDivisionForEveryTailLength)
{
    std::vector<int32_t> xs = {0, 1, -1, 14, -14, 15, -15, 16, -16, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};
    std::mt19937 rng(15);
    for (int i = 0; i < 20000; ++i)
        xs.push_back(static_cast<int32_t>(rng()));
    for (int64_t n = 1; n < 16; ++n)
        for (int64_t m = -3; m <= 3; ++m)  // around multiples of n near both ends
            for (int64_t x : {INT32_MAX / n * n + m, INT32_MIN / n * n + m})
                if (x >= INT32_MIN && x <= INT32_MAX)
                    xs.push_back(static_cast<int32_t>(x));
    // Exact multiples all over the range: a quotient computed a hair short
    // of an integer would truncate to the one below.
    for (int32_t n = 2; n < 16; ++n) {
        std::uniform_int_distribution<int32_t> k(INT32_MIN / n, INT32_MAX / n);
        for (int i = 0; i < 2000; ++i)
            xs.push_back(k(rng) * n);
    }
    for (int n = 1; n < 16; ++n)
        for (int32_t x : xs)
            ASSERT_EQ(divideShort(x, n), x / n) << x << " / " << n;
#if defined(__SSE2__)
    xs.resize(xs.size() / 4 * 4);
    for (int n = 1; n < 16; ++n)
        for (size_t i = 0; i < xs.size(); i += 4) {
            alignas(16) int32_t q[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(q), divideShort4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&xs[i])), n));
            for (int j = 0; j < 4; ++j)
                ASSERT_EQ(q[j], xs[i + j] / n) << xs[i + j] << " / " << n << " lane " << j;
#if defined(__x86_64__) || defined(__i386__)
            if (CpuForms::available()) {
                _mm_store_si128(reinterpret_cast<__m128i*>(q),
                                divideShort4Wide(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&xs[i])), n));
                for (int j = 0; j < 4; ++j)
                    ASSERT_EQ(q[j], xs[i + j] / n) << xs[i + j] << " / " << n << " wide lane " << j;
            }
#endif
            int32_t a = 0, b = 0;
            divideShort2(xs[i], xs[i + 1], n, a, b);
            ASSERT_EQ(a, xs[i] / n) << xs[i] << " / " << n;
            ASSERT_EQ(b, xs[i + 1] / n) << xs[i + 1] << " / " << n;
        }
#endif
}

int32_t plainTrunc(float value)
{
    if (value >= -2147483648.0f && value < 2147483648.0f)
        return static_cast<int32_t>(value);
    return value > 0.0f ? INT32_MAX : INT32_MIN;
}

std::vector<float> awkwardFloats()
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v = {0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2147483520.0f, 2147483648.0f, -2147483648.0f,
                            -2147483904.0f, 4294967040.0f, 4294967296.0f, 8388607.5f, 8388608.0f, 1e30f, -1e30f,
                            inf, -inf, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
                            1e-9f, -1e-9f, 65536.0f / 3.0f};
    std::mt19937 rng(23);
    for (int i = 0; i < 50000; ++i)
        v.push_back(fromBits(static_cast<uint32_t>(rng())));
    return v;
}

TEST(TruncSaturated, EqualsThePlainRangeTests)
{
    for (float f : awkwardFloats())
        ASSERT_EQ(truncSaturated(f), plainTrunc(f)) << f;
}

TEST(MediumDepth, RunAtOnceGivesTheValuesOfSingleSteps)
{
    std::mt19937 rng(42);
    const std::vector<float> ws = awkwardFloats();
    for (size_t i = 0; i + 1 < ws.size(); i += 2) {
        const int n = 1 + static_cast<int>(rng() % 16);
        DepthMedium one, many;
        one.startSpan(ws[i], ws[i + 1] * 1e-3f);
        many.startSpan(ws[i], ws[i + 1] * 1e-3f);
        float d[16];
        many.nextDepths(d, n);
        for (int k = 0; k < n; ++k) {
            const float want = one.next();
            ASSERT_EQ(std::memcmp(&d[k], &want, sizeof want), 0) << "w " << ws[i] << " pixel " << k;
        }
        const float wantNext = one.next(), gotNext = many.next();
        ASSERT_EQ(std::memcmp(&gotNext, &wantNext, sizeof gotNext), 0);
    }
}

// w just inside and just outside the ends of a binade of exponent lowest to
// highest, with a step of whole, half and odd fractions of the unit in the
// last place, either sign: the cases where a shortcut over the chain of
// additions would first go wrong.
struct EdgeStep {
    float w, step;
};
EdgeStep edgeStep(std::mt19937& rng, int lowest, int highest)
{
    static const float fractions[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.4999f, 0.5001f, 1.0f / 3.0f};
    std::uniform_int_distribution<int> exponent(lowest, highest), offset(-40, 40), units(0, 3000);
    const float base = std::ldexp(1.0f, exponent(rng));
    const float u = base * 0x1p-23f;
    const float w = rng() & 1 ? 2.0f * base + static_cast<float>(offset(rng)) * u
                              : base + static_cast<float>(offset(rng)) * u * (rng() % 4 == 0 ? 1e4f : 1.0f);
    const float step = (static_cast<float>(units(rng) % (rng() & 1 ? 4 : 3000)) + fractions[rng() % std::size(fractions)]) * u;
    return {w, rng() & 1 ? -step : step};
}

// Runs asked for at once follow the chain of roundings on such steps.
TEST(MediumDepth, RunAtOnceFollowsTheRoundingChainAtBinadeEdgesAndTies)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> lengths(1, 16);
    int shortcuts = 0;
    for (int i = 0; i < 60000; ++i) {
        const auto [w, step] = edgeStep(rng, -12, 6);
        const int n = lengths(rng);
        DepthMedium one, many;
        one.startSpan(w, step);
        many.startSpan(w, step);
        float d[16];
        many.nextDepths(d, n);
        for (int k = 0; k < n; ++k) {
            const float want = one.next();
            ASSERT_EQ(d[k], want) << "w " << w << " step " << step << " pixel " << k;
        }
        ASSERT_EQ(many.wPix, one.wPix) << "w " << w << " step " << step << " n " << n;
        float r = 0.0f;
        if (evenStep(w, step, n, r)) {
            float chain = w;
            for (int k = 1; k <= n; ++k) {
                chain += step;
                ASSERT_EQ(chain, w + static_cast<float>(k) * r) << "w " << w << " step " << step << " k " << k;
            }
            ++shortcuts;
        }
    }
    // Both ways are taken often.
    EXPECT_GT(shortcuts, 10000);
    EXPECT_LT(shortcuts, 50000);
}

// Cases worked out by hand in the binade [1, 2), unit u = 2^-23: the last
// value must keep |r| + u inside the binade on both sides, a step halfway
// between two multiples of u never counts as even, and w outside the
// handled range never does either.
TEST(MediumDepth, EvenStepCasesByHand)
{
    constexpr float u = 0x1p-23f;
    struct Case {
        float w, step;
        int n;
        bool even;
        float r;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.5f, 0x1p-20f, 16, true, 0x1p-20f},      // an exact multiple of u
        {1.5f, 0.75f * u, 16, true, u},             // rounds up to u
        {1.5f, 0.25f * u, 16, true, 0.0f},          // rounds to no change at all
        {1.5f, 0.5f * u, 16, false, 0.0f},          // a tie
        {1.5f, -1.5f * u, 16, false, 0.0f},         // a tie below
        {1.5f, -1.25f * u, 16, true, -u},           // rounds to -u
        {2.0f - 20 * u, u, 17, true, u},            // ends at 2 - 3u: 2u of room left
        {2.0f - 20 * u, u, 18, false, u},           // ends at 2 - 2u: touches 2
        {1.0f + 2 * u, -u, 0, true, -u},            // 1 + 2u - 2u stays at 1
        {1.0f + 2 * u, -u, 1, false, -u},           // 1 + u - 2u leaves
        {1.0f + 1000 * u, -10 * u, 98, true, -10 * u},   // ends at 1 + 20u, room 11u
        {1.0f + 1000 * u, -10 * u, 99, false, -10 * u},  // ends at 1 + 10u, room 11u short
        {2.0f - u, u, 8, false, u},                 // the first step leaves the binade
        {1.0f, -u, 8, false, -u},                   // likewise downwards (into the finer binade)
        {1.5f, 0.125f, 2, true, 0.125f},            // large steps: ends at 1.75, room 0.125 + u
        {1.5f, 0.125f, 3, false, 0.125f},           // ends at 1.875: no room
        {-1.5f, u, 16, false, u},                   // negative w
        {0x1p-101f, 0x1p-130f, 16, false, 0.0f},    // below the handled exponents
        {1.5f, nan, 16, false, 0.0f},
        {1.5f, std::numeric_limits<float>::infinity(), 16, false, 0.0f},
    };
    for (const Case& c : cases) {
        float r = -7.0f;
        const bool even = evenStep(c.w, c.step, c.n, r);
        EXPECT_EQ(even, c.even) << "w " << c.w << " step " << c.step / u << " u, n " << c.n;
        if (c.even) {
            EXPECT_EQ(r, c.r) << "w " << c.w << " step " << c.step / u << " u, n " << c.n;
        }
    }
}

// A span told its length up front gives the values of single steps however
// its pixels are asked for: runs of any length, single pixels, and w on both
// sides of 2^-14 (where quotients near 2^30 and beyond need the range rules).
TEST(MediumDepth, SpanOfKnownLengthGivesTheValuesOfSingleSteps)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> lengths(1, 300);
    int spansAtOnce = 0, wholeCuts = 0;
    for (int i = 0; i < 20000; ++i) {
        const auto [w, step] = edgeStep(rng, -22, 8);
        const int pixels = lengths(rng);
        DepthMedium one, span;
        one.startSpan(w, step);
        span.startSpan(w, step, pixels);
        spansAtOnce += span.even;
        wholeCuts += span.wholeCut;
        for (int done = 0; done < pixels;) {
            const int n = std::min(pixels - done, 1 + static_cast<int>(rng() % 16));
            float d[16];
            if (n == 1 && (rng() & 1))
                d[0] = span.next();
            else
                span.nextDepths(d, n);
            for (int k = 0; k < n; ++k) {
                const float want = one.next();
                ASSERT_EQ(std::memcmp(&d[k], &want, sizeof want), 0)
                    << "w " << w << " step " << step << " pixel " << done + k;
            }
            done += n;
        }
        ASSERT_EQ(span.wPix, one.wPix) << "w " << w << " step " << step << " pixels " << pixels;
    }
    EXPECT_GT(spansAtOnce, 2000);
    EXPECT_GT(wholeCuts, 1000);
    EXPECT_GT(spansAtOnce - wholeCuts, 1000);
}

#if defined(__SSE2__)
// Runs of 16 asked for as four vectors give the values of single steps, on
// spans told their length (the chain taken whole or not, cut with or without
// the range rules) and on spans that are not (judged run by run).
TEST(MediumDepth, RunsOfSixteenAsVectorsGiveTheValuesOfSingleSteps)
{
    std::mt19937 rng(19);
    std::uniform_int_distribution<int> runs(1, 12);
    int spansAtOnce = 0, wholeCuts = 0;
    for (int i = 0; i < 20000; ++i) {
        const auto [w, step] = edgeStep(rng, -22, 8);
        const int count = runs(rng);
        DepthMedium one, span;
        one.startSpan(w, step);
        span.startSpan(w, step, rng() % 4 == 0 ? 0 : 16 * count);
        spansAtOnce += span.even;
        wholeCuts += span.wholeCut;
        for (int run = 0; run < count; ++run) {
            __m128 v[4];
            span.nextDepths16(v);
            alignas(16) float d[16];
            for (int j = 0; j < 4; ++j)
                _mm_store_ps(d + 4 * j, v[j]);
            for (int k = 0; k < 16; ++k) {
                const float want = one.next();
                ASSERT_EQ(std::memcmp(&d[k], &want, sizeof want), 0)
                    << "w " << w << " step " << step << " pixel " << 16 * run + k;
            }
        }
        ASSERT_EQ(span.wPix, one.wPix) << "w " << w << " step " << step << " runs " << count;
    }
    EXPECT_GT(spansAtOnce, 2000);
    EXPECT_GT(wholeCuts, 1000);
    EXPECT_GT(spansAtOnce - wholeCuts, 1000);
}
#endif

}  // namespace
