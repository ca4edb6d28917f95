// The hybrid filterbank's inverse MDCT over whole granule sequences of every
// block kind: against the definition in double precision, against the plain
// float matrix product to the bit, and in both code forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"
#include "Layer3TestKit.h"

namespace {

// Block kinds as the granule decoder applies them per subband: mixed blocks
// are long in subbands 0 and 1 and short above.
enum Kind { longKind, startKind, shortKind, stopKind, mixedKind };
const char* const kindNames[] = {"long", "start", "short", "stop", "mixed"};
int blockTypeOf(Kind kind, int sb) {
    if (kind == mixedKind) return sb < 2 ? 0 : 2;
    return kind == longKind ? 0 : kind == startKind ? 1 : kind == shortKind ? 2 : 3;
}

// The plain float matrix product over the decoder's kernel tables, every
// sum in k order from zero: what the transform must equal to the bit.
std::vector<float> plainProduct(int type, const float* X) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    std::vector<float> z(36, 0.0f);
    if (type != 2) {
        for (int i = 0; i < 36; ++i) {
            float x = 0.0f;
            for (int k = 0; k < 18; ++k) x += X[k] * t.imdctLong[i][k];
            z[i] = x * t.win[type][i];
        }
        return z;
    }
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 12; ++i) {
            float y = 0.0f;
            for (int k = 0; k < 6; ++k) y += X[6 * w + k] * t.imdctShort[i][k];
            z[6 + 6 * w + i] += y * t.shortWindow[i];
        }
    return z;
}

// Random spectra with some subbands silent, partly silent and full-scale.
void randomGranule(MpegDecoder& decoder, std::mt19937& random) {
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int sb = 0; sb < 32; ++sb) {
        const int pattern = static_cast<int>(random() % 5);
        for (int k = 0; k < 18; ++k) {
            float v = value(random);
            if (pattern == 0 || (pattern == 1 && k % 3 != 0)) v = 0.0f;
            if (pattern == 2) v *= 3000.0f;
            decoder.xr[0][18 * sb + k] = v;
        }
    }
}

class ImdctKindTest : public ::testing::TestWithParam<Kind> {};

// Three granules of the kind: each output is the first half of this
// granule's windowed transform plus the second half of the previous one,
// odd samples of odd subbands negated.
TEST_P(ImdctKindTest, GranulesMatchTheDefinitionAndThePlainProduct) {
    const Kind kind = GetParam();
    for (const bool wide : {false, true}) {
        if (wide && !Layer3Form::wideAvailable()) continue;
        Layer3Form form(wide);
        MpegDecoder decoder;
        std::mt19937 random(kind * 7 + 1);
        std::vector<std::vector<double>> previous(32, std::vector<double>(36, 0.0));
        std::vector<std::vector<float>> previousPlain(32, std::vector<float>(36, 0.0f));
        for (int granule = 0; granule < 3; ++granule) {
            randomGranule(decoder, random);
            for (int sb = 0; sb < 32; ++sb) {
                const int type = blockTypeOf(kind, sb);
                const float* X = decoder.xr[0] + 18 * sb;
                const std::vector<double> z = imdctDefinition(type, X);
                const std::vector<float> plain = plainProduct(type, X);
                // Each sum of 18 products rounds at most 19 times to float,
                // each by 2^-24 of the running magnitude, bounded by sum |X|;
                // windowing and the overlap-add add two more.
                double magnitude = 0.0;
                for (int k = 0; k < 18; ++k) magnitude += std::fabs(X[k]);
                double before = 0.0;
                for (double v : previous[sb]) before = std::max(before, std::fabs(v));
                const double tolerance = 24.0 * std::ldexp(magnitude + before, -24) + 1e-30;
                decoder.imdct(type, sb, 0);
                for (int i = 0; i < 18; ++i) {
                    const double sign = (sb & 1) && (i & 1) ? -1.0 : 1.0;
                    const std::string where = std::string(kindNames[kind]) + (wide ? " wide" : " plain") +
                                              " granule " + std::to_string(granule) + " sb " + std::to_string(sb) +
                                              " i " + std::to_string(i);
                    ASSERT_NEAR(decoder.res[sb][i], sign * (z[i] + previous[sb][18 + i]), tolerance) << where;
                    const float exact = static_cast<float>(sign) * (plain[i] + previousPlain[sb][18 + i]);
                    ASSERT_EQ(decoder.res[sb][i], exact) << where;
                    ASSERT_EQ(decoder.s[0][sb][i], plain[18 + i]) << where;
                }
                previous[sb] = z;
                previousPlain[sb] = plain;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImdctKindTest, ::testing::Values(longKind, startKind, shortKind, stopKind, mixedKind),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(kindNames[info.param]); });

// A silent subband after a loud one gives the overlap and clears it.
TEST(MpegImdct, SilentSubbandGivesTheOverlapThenNothing) {
    for (const int type : {0, 1, 2, 3}) {
        MpegDecoder decoder;
        for (int k = 0; k < 18; ++k) decoder.xr[0][18 * 3 + k] = 0.25f * static_cast<float>(k % 5) - 0.5f;
        const std::vector<double> z = imdctDefinition(type, decoder.xr[0] + 54);
        decoder.imdct(type, 3, 0);
        std::memset(decoder.xr, 0, sizeof decoder.xr);
        decoder.imdct(type, 3, 0);
        for (int i = 0; i < 18; ++i) {
            EXPECT_NEAR(decoder.res[3][i], (i & 1) ? -z[18 + i] : z[18 + i], 1e-5) << type << " " << i;
            EXPECT_EQ(decoder.s[0][3][i], 0.0f);
        }
        decoder.imdct(type, 3, 0);
        for (int i = 0; i < 18; ++i) EXPECT_EQ(decoder.res[3][i], 0.0f);
    }
}

}  // namespace
