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
