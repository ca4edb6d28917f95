// Inverse MDCT with overlap and polyphase synthesis, each against a plain
// double-precision evaluation of the standard's formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"
#include "MpegTables.h"
#include "Layer3TestKit.h"
#include "PlainPolySynthesis.h"

namespace {

constexpr double pi = std::numbers::pi;

class ImdctTest : public ::testing::TestWithParam<int> {};

TEST_P(ImdctTest, FirstHalfToResSecondHalfToOverlap) {
    const int bt = GetParam();
    MpegDecoder decoder;
    std::mt19937 random(bt);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int k = 0; k < 18; ++k) decoder.xr[0][18 * 2 + k] = k == 0 ? 1.0f : (bt == 2 ? value(random) : 0.0f);
    const std::vector<double> z = imdctDefinition(bt, decoder.xr[0] + 36);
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
    const std::vector<double> z = imdctDefinition(0, decoder.xr[1] + 18);
    decoder.imdct(0, 1, 1);
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(decoder.res[1][i], (i & 1) ? -z[i] : z[i], 1e-5) << i;
    std::memset(decoder.xr, 0, sizeof decoder.xr);
    decoder.imdct(0, 1, 1);
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(decoder.res[1][i], (i & 1) ? -z[18 + i] : z[18 + i], 1e-5) << i;
}

// cos(n pi/64), exactly 0 where it is (a library cosine of pi/2 is not).
double cosine64(int n) {
    n %= 128;
    return n == 32 || n == 96 ? 0.0 : std::cos(n * pi / 64);
}

// The standard's synthesis: 1024-value V shift register, matrixing, window D.
// It gives each sample's unrounded value 32767 y and an error bound for an
// evaluation with the matrixing in double and the window sums in float: the
// products of float window values with matrixing values each rounded once to
// float, summed one by one, stay within (16 + 4) float epsilons of the sum
// of the products' magnitudes (16 additions, the product, the value and the
// window value each rounded once), with margin; the double transform adds
// far less than 1e-13 of the sum of its inputs' magnitudes to each value
// (some hundred double epsilons), which matters only where the values
// cancel.
struct PolyTwin {
    double V[1024] = {};
    double inputs[1024] = {};   // the sum of |S| behind each V
    double unrounded[32] = {};
    double bound[32] = {};
    void slot(const double S[32]) {
        for (int i = 1023; i >= 64; --i) {
            V[i] = V[i - 64];
            inputs[i] = inputs[i - 64];
        }
        double sum = 0.0;
        for (int k = 0; k < 32; ++k) sum += std::abs(S[k]);
        for (int j = 0; j < 64; ++j) {
            V[j] = 0.0;
            inputs[j] = sum;
            for (int k = 0; k < 32; ++k) V[j] += cosine64((16 + j) * (2 * k + 1)) * S[k];
        }
        double U[512], Uinputs[512];
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 32; ++j) {
                U[64 * i + j] = V[128 * i + j];
                U[64 * i + 32 + j] = V[128 * i + 96 + j];
                Uinputs[64 * i + j] = inputs[128 * i + j];
                Uinputs[64 * i + 32 + j] = inputs[128 * i + 96 + j];
            }
        for (int j = 0; j < 32; ++j) {
            double y = 0.0, magnitude = 0.0, transform = 0.0;
            for (int i = 0; i < 16; ++i) {
                const double d = MpegTables::synthesisWindow[j + 32 * i];
                y += U[j + 32 * i] * d;
                magnitude += std::abs(U[j + 32 * i] * d);
                transform += std::abs(d) * Uinputs[j + 32 * i];
            }
            unrounded[j] = 32767.0 * y;
            bound[j] = 32767.0 * (magnitude * 20 * std::numeric_limits<float>::epsilon() + transform * 1e-13);
        }
    }
};

// Sets poly's form for one scope.
class ScopedForm {
public:
    explicit ScopedForm(MpegDecoder::SynthesisForm form) : previous(MpegDecoder::setSynthesisForm(form)) {}
    ~ScopedForm() { MpegDecoder::setSynthesisForm(previous); }
    // Whether the processor runs the form (a lower one takes its place where not).
    static bool available(MpegDecoder::SynthesisForm form) {
        const MpegDecoder::SynthesisForm previous = MpegDecoder::setSynthesisForm(form);
        return MpegDecoder::setSynthesisForm(previous) == form;
    }

private:
    MpegDecoder::SynthesisForm previous;
};

constexpr MpegDecoder::SynthesisForm allForms[] = {MpegDecoder::SynthesisForm::plain, MpegDecoder::SynthesisForm::sse2,
                                                   MpegDecoder::SynthesisForm::avx2};

// Checks samples against the twin's: the float evaluation lies within the
// bound of the exact value, so the sample is between the samples of the
// bound's two ends; where both give the same sample (nearly everywhere) it
// must be that one. Counts those and the clipped samples.
struct TwinCheck {
    int exact = 0, near = 0, clippedHigh = 0, clippedLow = 0;
    void sample(int got, const PolyTwin& twin, int j, const std::string& where) {
        const auto toSample = [](double y) { return static_cast<int>(std::clamp(std::trunc(y), -32768.0, 32767.0)); };
        const int lowest = toSample(twin.unrounded[j] - twin.bound[j]);
        const int highest = toSample(twin.unrounded[j] + twin.bound[j]);
        ++(lowest == highest ? exact : near);
        ASSERT_TRUE(got >= lowest && got <= highest)
            << where << " sample " << j << ": " << got << " for exact " << twin.unrounded[j] << " +- " << twin.bound[j];
        clippedHigh += got == 32767;
        clippedLow += got == -32768;
    }
};

// Slots of subband samples through poly and the twin. fill: how the caller
// hands them over: 0 slot by slot, 1 a whole block before its slots are
// synthesised (as the frame decoders do), 2 a whole block, then slot 5 and
// slot 9 changed after the slots before them are done.
void compareWithTwin(double amplitude, int nch, int fill, TwinCheck* check, unsigned seed = 7) {
    auto decoder = std::make_unique<MpegDecoder>();
    decoder->nch = nch;
    PolyTwin twin[2];
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-amplitude, amplitude);
    double S[2][18][32];
    for (int block = 0; block < 3; ++block) {
        for (int ch = 0; ch < nch; ++ch) {
            for (int i = 0; i < 18; ++i)
                for (int k = 0; k < 32; ++k) S[ch][i][k] = static_cast<float>(value(random) / (1 + k / 4));
            for (int i = 0; i < 18; ++i) {
                if (fill == 0 || i == 0)
                    for (int f = fill == 0 ? i : 0; f <= (fill == 0 ? i : 17); ++f)
                        for (int k = 0; k < 32; ++k) decoder->res[k][f] = static_cast<float>(S[ch][f][k]);
                if (fill == 2 && (i == 5 || i == 9))
                    for (int k = 0; k < 32; ++k) decoder->res[k][i] = static_cast<float>(S[ch][i][k] *= -0.5);
                twin[ch].slot(S[ch][i]);
                decoder->poly(ch, i);
                for (int j = 0; j < 32; ++j) {
                    check->sample(decoder->sample_buffer[(32 * i + j) * nch + ch], twin[ch], j,
                                  "block " + std::to_string(block) + " slot " + std::to_string(i) + " ch " +
                                      std::to_string(ch));
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

class PolyFormTest : public ::testing::TestWithParam<MpegDecoder::SynthesisForm> {
protected:
    void SetUp() override {
        if (!ScopedForm::available(GetParam())) GTEST_SKIP() << "the processor lacks this form";
    }
};

TEST_P(PolyFormTest, MatchesTheStandardSynthesisHoweverResIsFilled) {
    ScopedForm form(GetParam());
    for (int fill : {0, 1, 2}) {
        TwinCheck check;
        compareWithTwin(0.05, 2, fill, &check);
        compareWithTwin(0.08, 1, fill, &check);
        if (HasFatalFailure()) return;
        EXPECT_EQ(check.clippedHigh + check.clippedLow, 0);
        // Nearly all samples are far enough from a step to be held to equality.
        EXPECT_GT(check.exact, 20 * check.near) << "fill " << fill;
    }
}

TEST_P(PolyFormTest, FullScaleClipsToTheSixteenBitRange) {
    ScopedForm form(GetParam());
    TwinCheck check;
    compareWithTwin(20.0, 2, 1, &check);
    EXPECT_GT(check.clippedHigh, 0);
    EXPECT_GT(check.clippedLow, 0);
}

// Inputs random draws rarely make: one subband alone at full scale (each of
// the 32), every subband at once with equal or alternating signs, values
// far below and far above the 16-bit range.
TEST_P(PolyFormTest, ExtremeSubbandInputsMatchTheStandardSynthesis) {
    ScopedForm form(GetParam());
    struct Case {
        std::string name;
        std::function<double(int k, int i)> value;
    };
    std::vector<Case> cases;
    for (int sb = 0; sb < 32; ++sb)
        cases.push_back({"subband " + std::to_string(sb) + " alone",
                         [sb](int k, int i) { return k == sb ? (i % 3 == 0 ? 1.0 : i % 3 == 1 ? -1.0 : 0.37) : 0.0; }});
    cases.push_back({"all equal", [](int, int i) { return i % 2 ? 0.9 : -0.9; }});
    cases.push_back({"alternating", [](int k, int) { return k % 2 ? 0.7 : -0.7; }});
    cases.push_back({"ramp", [](int k, int i) { return (k - 15.5) / 16 * (i % 4 - 1.5); }});
    cases.push_back({"tiny", [](int k, int i) { return 1e-30 * std::sin(k * 7.0 + i); }});
    cases.push_back({"huge", [](int k, int i) { return 1e30 * std::sin(k * 7.0 + i); }});
    for (const Case& c : cases) {
        auto decoder = std::make_unique<MpegDecoder>();
        decoder->nch = 1;
        PolyTwin twin;
        TwinCheck check;
        double S[18][32];
        for (int i = 0; i < 18; ++i)
            for (int k = 0; k < 32; ++k) decoder->res[k][i] = static_cast<float>(S[i][k] = static_cast<float>(c.value(k, i)));
        for (int i = 0; i < 18; ++i) {
            twin.slot(S[i]);
            decoder->poly(0, i);
            for (int j = 0; j < 32; ++j) check.sample(decoder->sample_buffer[32 * i + j], twin, j, c.name);
            if (HasFatalFailure()) return;
        }
    }
}

// A broken stream's NaN becomes the lowest sample, in every form, for the
// slot and for the history it stays in.
TEST_P(PolyFormTest, NotANumberGivesTheLowestSample) {
    ScopedForm form(GetParam());
    for (int nch : {1, 2}) {
        auto decoder = std::make_unique<MpegDecoder>();
        decoder->nch = nch;
        for (int i = 0; i < 18; ++i)
            for (int k = 0; k < 32; ++k) decoder->res[k][i] = i == 3 && k == 30 ? std::nanf("") : 0.1f;
        for (int ch = 0; ch < nch; ++ch)
            for (int i = 0; i < 18; ++i) decoder->poly(ch, i);
        // Only the middle output of a slot whose window reads the broken
        // slot's V[16], which is 0 whatever the input, escapes.
        for (int ch = 0; ch < nch; ++ch)
            for (int i = 3; i < 18; ++i)
                for (int j = 0; j < 32; ++j) {
                    if (j != 16 || (i - 3) % 2 == 1) {
                        ASSERT_EQ(decoder->sample_buffer[(32 * i + j) * nch + ch], -32768) << nch << " " << i << " " << j;
                    }
                }
    }
}

TEST_P(PolyFormTest, RightChannelLandsInOddEntries) {
    ScopedForm form(GetParam());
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

std::string formName(const ::testing::TestParamInfo<MpegDecoder::SynthesisForm>& info) {
    return info.param == MpegDecoder::SynthesisForm::plain  ? "plain"
           : info.param == MpegDecoder::SynthesisForm::sse2 ? "sse2"
                                                            : "avx2";
}

INSTANTIATE_TEST_SUITE_P(Forms, PolyFormTest, ::testing::ValuesIn(allForms), formName);

// Blocks of random spectra (loud and quiet slots, runs of silent subbands,
// some clipping) through poly in one form, each block in res before its
// slots are synthesised; the blocks of both channels. plain, when given,
// receives the samples of the float matrix product the decoder used before.
std::vector<int16_t> synthesiseRandomBlocks(MpegDecoder::SynthesisForm which, int blocks,
                                            std::vector<int16_t>* plain) {
    ScopedForm form(which);
    auto decoder = std::make_unique<MpegDecoder>();
    decoder->nch = 2;
    PlainPolySynthesis twin[2];
    std::mt19937 random(29);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::uniform_int_distribution<int> loudness(0, 9);
    std::vector<int16_t> out;
    for (int b = 0; b < blocks; ++b) {
        for (int ch = 0; ch < 2; ++ch) {
            float S[18][32];
            for (int i = 0; i < 18; ++i) {
                const int level = loudness(random);
                const float amplitude = level == 9 ? 1.5f : 0.4f / static_cast<float>(1 << level);
                const int silentFrom = 8 + static_cast<int>(random() % 25);
                for (int k = 0; k < 32; ++k) S[i][k] = k < silentFrom ? amplitude * value(random) / (1 + k / 8) : 0.0f;
                if (i % 7 == 6) std::fill(S[i], S[i] + 32, 0.0f);   // silent slots among loud ones
                for (int k = 0; k < 32; ++k) decoder->res[k][i] = S[i][k];
            }
            for (int i = 0; i < 18; ++i) {
                decoder->poly(ch, i);
                if (plain != nullptr) {
                    int16_t reference[64];
                    twin[ch].slot(S[i], reference + ch, 2);
                    for (int j = 0; j < 32; ++j) plain->push_back(reference[2 * j + ch]);
                }
            }
            for (int n = 0; n < 576; ++n) out.push_back(decoder->sample_buffer[2 * n + ch]);
        }
    }
    return out;
}

// The transform rounds differently from the float matrix product the
// decoder used before: a sample may move by one where the exact value lies
// next to a step, and nowhere by more.
TEST(MpegSynthesis, PolyStaysWithinOneOfThePlainMatrixProduct) {
    std::vector<int16_t> plain;
    const std::vector<int16_t> fast = synthesiseRandomBlocks(MpegDecoder::SynthesisForm::plain, 60, &plain);
    ASSERT_EQ(fast.size(), plain.size());
    size_t loud = 0, differ = 0;
    for (size_t n = 0; n < fast.size(); ++n) {
        ASSERT_NEAR(fast[n], plain[n], 1) << "sample " << n;
        loud += std::abs(plain[n]) > 2000;
        differ += fast[n] != plain[n];
    }
    EXPECT_GT(loud, fast.size() / 20);
    // A fault in the transform would move most loud samples, not a few.
    EXPECT_LT(differ, fast.size() / 100) << differ << " of " << fast.size();
}

// Every form runs the same operations in each lane: the same samples.
TEST(MpegSynthesis, AllFormsGiveTheSameSamples) {
    const std::vector<int16_t> plain = synthesiseRandomBlocks(MpegDecoder::SynthesisForm::plain, 40, nullptr);
    for (MpegDecoder::SynthesisForm form : allForms) {
        if (!ScopedForm::available(form)) continue;
        EXPECT_EQ(synthesiseRandomBlocks(form, 40, nullptr), plain) << static_cast<int>(form);
    }
}

TEST(MpegSynthesis, SilenceInSilenceOut) {
    MpegDecoder decoder;
    decoder.nch = 1;
    for (int sb = 0; sb < 32; ++sb) decoder.imdct(sb & 1 ? 2 : 0, sb, 0);
    for (int slot = 0; slot < 18; ++slot) decoder.poly(0, slot);
    for (int n = 0; n < 576; ++n) ASSERT_EQ(decoder.sample_buffer[n], 0) << n;
}

}  // namespace
