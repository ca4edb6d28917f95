// Inverse MDCT with overlap and polyphase synthesis, each against a plain
// double-precision evaluation of the standard's formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"
#include "MpegTables.h"
#include "PlainPolySynthesis.h"

namespace {

constexpr double pi = std::numbers::pi;

double windowOf(int bt, int i) {
    const double longWin = std::sin(pi / 36 * (i + 0.5));
    if (bt == 0) return longWin;
    if (bt == 1) return i < 18 ? longWin : i < 24 ? 1.0 : i < 30 ? std::sin(pi / 12 * (i - 18 + 0.5)) : 0.0;
    return i < 6 ? 0.0 : i < 12 ? std::sin(pi / 12 * (i - 6 + 0.5)) : i < 18 ? 1.0 : longWin;
}

// The 36 windowed outputs of one subband's inverse transform.
std::vector<double> windowedTransform(int bt, const float* X) {
    std::vector<double> z(36, 0.0);
    if (bt != 2) {
        for (int i = 0; i < 36; ++i) {
            double x = 0.0;
            for (int k = 0; k < 18; ++k) x += X[k] * std::cos(pi / 72 * (2 * i + 19) * (2 * k + 1));
            z[i] = x * windowOf(bt, i);
        }
    } else {
        for (int w = 0; w < 3; ++w)
            for (int i = 0; i < 12; ++i) {
                double y = 0.0;
                for (int k = 0; k < 6; ++k) y += X[6 * w + k] * std::cos(pi / 24 * (2 * i + 7) * (2 * k + 1));
                z[6 + 6 * w + i] += y * std::sin(pi / 12 * (i + 0.5));
            }
    }
    return z;
}

class ImdctTest : public ::testing::TestWithParam<int> {};

TEST_P(ImdctTest, FirstHalfToResSecondHalfToOverlap) {
    const int bt = GetParam();
    MpegDecoder decoder;
    std::mt19937 random(bt);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int k = 0; k < 18; ++k) decoder.xr[0][18 * 2 + k] = k == 0 ? 1.0f : (bt == 2 ? value(random) : 0.0f);
    const std::vector<double> z = windowedTransform(bt, decoder.xr[0] + 36);
    decoder.imdct(bt, 2, 0);
    for (int i = 0; i < 18; ++i) {
        EXPECT_NEAR(decoder.res[2][i], z[i], 1e-5) << i;
        EXPECT_NEAR(decoder.s[0][2][i], z[18 + i], 1e-5) << i;
    }
    std::memset(decoder.xr, 0, sizeof decoder.xr);
    decoder.imdct(bt, 2, 0);
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(decoder.res[2][i], z[18 + i], 1e-5) << "overlap " << i;
}

INSTANTIATE_TEST_SUITE_P(BlockTypes, ImdctTest, ::testing::Values(0, 1, 2, 3));

TEST(MpegSynthesis, OddSubbandNegatesOddSamplesOverlapIncluded) {
    MpegDecoder decoder;
    decoder.xr[1][18] = 1.0f;
    decoder.xr[1][20] = -0.5f;
    const std::vector<double> z = windowedTransform(0, decoder.xr[1] + 18);
    decoder.imdct(0, 1, 1);
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(decoder.res[1][i], (i & 1) ? -z[i] : z[i], 1e-5) << i;
    std::memset(decoder.xr, 0, sizeof decoder.xr);
    decoder.imdct(0, 1, 1);
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(decoder.res[1][i], (i & 1) ? -z[18 + i] : z[18 + i], 1e-5) << i;
}

// The standard's synthesis: 1024-value V shift register, matrixing, window D.
struct PolyTwin {
    double V[1024] = {};
    void slot(const double S[32], int out[32]) {
        for (int i = 1023; i >= 64; --i) V[i] = V[i - 64];
        for (int j = 0; j < 64; ++j) {
            V[j] = 0.0;
            for (int k = 0; k < 32; ++k) V[j] += std::cos((16 + j) * (2 * k + 1) * pi / 64) * S[k];
        }
        double U[512];
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 32; ++j) {
                U[64 * i + j] = V[128 * i + j];
                U[64 * i + 32 + j] = V[128 * i + 96 + j];
            }
        for (int j = 0; j < 32; ++j) {
            double y = 0.0;
            for (int i = 0; i < 16; ++i) y += U[j + 32 * i] * MpegTables::synthesisWindow[j + 32 * i];
            const double scaled = std::trunc(32767.0 * y);
            out[j] = static_cast<int>(std::clamp(scaled, -32768.0, 32767.0));
        }
    }
};

// Runs slots of random subband samples through poly and the twin.
void compareWithTwin(double amplitude, int nch, int* clippedHigh, int* clippedLow) {
    MpegDecoder decoder;
    decoder.nch = nch;
    PolyTwin twin[2];
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-amplitude, amplitude);
    for (int slot = 0; slot < 40; ++slot) {
        for (int ch = 0; ch < nch; ++ch) {
            double S[32];
            for (int k = 0; k < 32; ++k) {
                S[k] = value(random) / (1 + k / 4);
                decoder.res[k][slot % 18] = static_cast<float>(S[k]);
            }
            int expected[32];
            twin[ch].slot(S, expected);
            decoder.poly(ch, slot % 18);
            for (int j = 0; j < 32; ++j) {
                const int got = decoder.sample_buffer[(32 * (slot % 18) + j) * nch + ch];
                ASSERT_NEAR(got, expected[j], 1) << "slot " << slot << " ch " << ch << " sample " << j;
                if (got == 32767) ++*clippedHigh;
                if (got == -32768) ++*clippedLow;
            }
        }
    }
}

// Sets poly's form for one scope.
class SynthesisForm {
public:
    explicit SynthesisForm(bool wide) : previous(MpegDecoder::setWideSynthesis(wide)) {}
    ~SynthesisForm() { MpegDecoder::setWideSynthesis(previous); }
    static bool wideAvailable() {
        const bool previous = MpegDecoder::setWideSynthesis(true);
        return MpegDecoder::setWideSynthesis(previous);
    }

private:
    bool previous;
};

TEST(MpegSynthesis, PolyMatchesTheStandardSynthesis) {
    for (bool wide : {false, true}) {
        SynthesisForm form(wide);
        int high = 0, low = 0;
        compareWithTwin(0.05, 2, &high, &low);
        compareWithTwin(0.08, 1, &high, &low);
        EXPECT_EQ(high + low, 0);
    }
}

TEST(MpegSynthesis, FullScaleClipsToTheSixteenBitRange) {
    for (bool wide : {false, true}) {
        SynthesisForm form(wide);
        int high = 0, low = 0;
        compareWithTwin(20.0, 2, &high, &low);
        EXPECT_GT(high, 0);
        EXPECT_GT(low, 0);
    }
}

// Blocks of random spectra (loud and quiet slots, runs of silent subbands,
// some clipping) through poly in one form; the blocks of both channels.
std::vector<int16_t> synthesiseRandomBlocks(bool wide, int blocks, std::vector<int16_t>* plain) {
    SynthesisForm form(wide);
    MpegDecoder decoder;
    decoder.nch = 2;
    PlainPolySynthesis twin[2];
    std::mt19937 random(29);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::uniform_int_distribution<int> loudness(0, 9);
    std::vector<int16_t> out;
    for (int b = 0; b < blocks; ++b) {
        for (int ch = 0; ch < 2; ++ch) {
            for (int i = 0; i < 18; ++i) {
                const int level = loudness(random);
                const float amplitude = level == 9 ? 1.5f : 0.4f / static_cast<float>(1 << level);
                const int silentFrom = 8 + static_cast<int>(random() % 25);
                float S[32];
                for (int k = 0; k < 32; ++k) {
                    S[k] = k < silentFrom ? amplitude * value(random) / (1 + k / 8) : 0.0f;
                    decoder.res[k][i] = S[k];
                }
                decoder.poly(ch, i);
                if (plain != nullptr) {
                    int16_t reference[64];
                    twin[ch].slot(S, reference + ch, 2);
                    for (int j = 0; j < 32; ++j) plain->push_back(reference[2 * j + ch]);
                }
            }
            for (int n = 0; n < 576; ++n) out.push_back(decoder.sample_buffer[2 * n + ch]);
        }
    }
    return out;
}

// The matrixing computes 33 rows and folds the others from them, which
// gives the plain product's values only if the table holds the symmetries
// exactly.
TEST(MpegSynthesis, MatrixingTableHoldsTheFoldedRowsExactly) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    for (int k = 0; k < 32; ++k) {
        for (int d = 1; d < 16; ++d) {
            ASSERT_EQ(t.matrixing[16 + d][k], -t.matrixing[16 - d][k]) << d << " " << k;
            ASSERT_EQ(t.matrixing[48 + d][k], t.matrixing[48 - d][k]) << d << " " << k;
        }
        ASSERT_EQ(t.matrixing[32][k], -t.matrixing[0][k]) << k;
    }
}

// The matrixing runs the plain product's sums in the same order, so the
// samples are the same, in both forms.
TEST(MpegSynthesis, PolyGivesThePlainMatrixProductsSamples) {
    for (bool wide : {false, true}) {
        std::vector<int16_t> plain;
        const std::vector<int16_t> fast = synthesiseRandomBlocks(wide, 60, &plain);
        ASSERT_EQ(fast.size(), plain.size());
        size_t loud = 0;
        for (size_t n = 0; n < fast.size(); ++n) {
            ASSERT_EQ(fast[n], plain[n]) << "wide " << wide << " sample " << n;
            loud += std::abs(plain[n]) > 2000;
        }
        EXPECT_GT(loud, fast.size() / 20);
    }
}

TEST(MpegSynthesis, WideFormGivesTheSameSamplesAsTheBaseForm) {
    if (!SynthesisForm::wideAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
    EXPECT_EQ(synthesiseRandomBlocks(true, 40, nullptr), synthesiseRandomBlocks(false, 40, nullptr));
}

TEST(MpegSynthesis, RightChannelLandsInOddEntries) {
    MpegDecoder decoder;
    decoder.nch = 2;
    for (int slot = 0; slot < 18; ++slot) {
        for (int k = 0; k < 32; ++k) decoder.res[k][slot] = 0.0f;
        decoder.poly(0, slot);
        for (int k = 0; k < 32; ++k) decoder.res[k][slot] = 0.2f * std::sin(0.3f * (k + slot));
        decoder.poly(1, slot);
    }
    int nonZeroRight = 0;
    for (int n = 0; n < 576; ++n) {
        EXPECT_EQ(decoder.sample_buffer[2 * n], 0) << n;
        nonZeroRight += decoder.sample_buffer[2 * n + 1] != 0;
    }
    EXPECT_GT(nonZeroRight, 400);
}

TEST(MpegSynthesis, SilenceInSilenceOut) {
    MpegDecoder decoder;
    decoder.nch = 1;
    for (int sb = 0; sb < 32; ++sb) decoder.imdct(sb & 1 ? 2 : 0, sb, 0);
    for (int slot = 0; slot < 18; ++slot) decoder.poly(0, slot);
    for (int n = 0; n < 576; ++n) ASSERT_EQ(decoder.sample_buffer[n], 0) << n;
}

}  // namespace
