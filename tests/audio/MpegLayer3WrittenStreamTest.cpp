// Layer III streams with features encoders never write (mixed blocks,
// intensity stereo of every kind, illegal intensity positions, big values
// over the whole spectrum), written by the test writer and compared sample
// by sample with an independent decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ExternalTool.h"
#include "Layer3Writer.h"
#include "MpegReference.h"
#include "ScratchDir.h"

namespace {

// Random quantised values on bit-stream lines [from, to), largest near
// `from` and falling towards `to`.
void fill(Layer3Channel& c, std::mt19937& random, int from, int to, double peak) {
    for (int j = from; j < to; ++j) {
        const double fall = 1.0 - static_cast<double>(j - from) / (to - from);
        std::normal_distribution<double> value(0.0, 0.6 + peak * fall * fall);
        c.values[j] = static_cast<int>(std::lround(value(random)));
    }
}

// Lines of short band b, window w in bit-stream order.
std::pair<int, int> shortLines(const int* t_s, int b, int w) {
    const int start = b ? t_s[b - 1] + 1 : 0, width = t_s[b] - start + 1;
    return {3 * start + w * width, 3 * start + (w + 1) * width};
}

struct Shape {
    int ID = 1;
    int samplingFrequency = 0;
    int bitrateIndex = 14;
    int mode = 0;
    int modeExtension = 0;
    int blockType = 0;
    bool mixed = false;
    int frames = 6;
};

Layer3Frame plainFrame(const Shape& s, std::mt19937& random, int lines, double peak = 6.0) {
    Layer3Frame f;
    f.ID = s.ID, f.samplingFrequency = s.samplingFrequency, f.bitrateIndex = s.bitrateIndex;
    // Negative block type and mode extension: chosen anew for every frame
    // and granule (one block type for both channels of joint stereo).
    f.mode = s.mode, f.modeExtension = s.modeExtension >= 0 ? s.modeExtension : 2 * static_cast<int>(random() % 2);
    for (auto& granule : f.granule) {
        const unsigned kind = random() % 5;
        for (Layer3Channel& c : granule) {
            const unsigned own = s.mode == 1 ? kind : random() % 5;
            c.blockType = s.blockType >= 0 ? s.blockType : own == 4 ? 2 : static_cast<int>(own);
            c.mixed = s.blockType >= 0 ? s.mixed : own == 4;
            c.scalefacCompress = static_cast<int>(random() % (s.ID ? 16 : 512));
            c.subblockGain[1] = 1;
            fill(c, random, 0, lines, peak);
            // Side information varies from granule to granule: region
            // splits, escape tables, count1 table, scale-factor steps.
            const unsigned pick = random();
            c.region0Count = static_cast<int>(pick % 16);
            c.region1Count = static_cast<int>(pick / 16 % 8);
            c.scalefacScale = static_cast<int>(pick / 128 % 2);
            c.count1Table = static_cast<int>(pick / 256 % 2);
            if (s.ID) c.preflag = static_cast<int>(pick / 512 % 2);
            if (pick / 1024 % 2) {
                c.tableSelect[0] = 27 + static_cast<int>(pick / 2048 % 5);
                c.tableSelect[1] = 21 + static_cast<int>(pick / 16384 % 3);
                if (lines > 8) c.values[lines / 8] = 40 + static_cast<int>(pick % 50);   // an escape value
            }
        }
    }
    // Granule 1 may take groups of long-block scale factors from granule 0.
    if (s.ID && s.blockType < 0)
        for (int ch = 0; ch < 2; ++ch)
            for (int g = 0; g < 4; ++g)
                f.scfsi[ch][g] = f.granule[0][ch].blockType != 2 && f.granule[1][ch].blockType != 2 && random() % 2;
    // Scale factors anywhere in their fields' range.
    for (int gr = 0; gr < 2; ++gr) {
        for (int ch = 0; ch < 2; ++ch) {
            Layer3Channel& c = f.granule[gr][ch];
            int longWidth[22], shortWidth[13];
            Layer3Writer::scalefactorWidths(f, gr, ch, longWidth, shortWidth);
            for (int b = 0; b < 22; ++b) c.scalefacL[b] = longWidth[b] > 0 ? static_cast<int>(random() % (1u << longWidth[b])) : 0;
            for (int b = 0; b < 13; ++b)
                for (int w = 0; w < 3; ++w)
                    c.scalefacS[b][w] = shortWidth[b] > 0 ? static_cast<int>(random() % (1u << shortWidth[b])) : 0;
        }
    }
    return f;
}

// Joint stereo with intensity: the right channel's values end at a bound
// (per window for short blocks) and its scale factors above it are
// positions, cycling through every legal one and the illegal one.
Layer3Frame intensityFrame(const Shape& s, std::mt19937& random, int frameIndex) {
    Layer3Frame f = plainFrame(s, random, 0);
    const int* t_l = Layer3Writer::longBands(s.ID, s.samplingFrequency);
    const int* t_s = Layer3Writer::shortBands(s.ID, s.samplingFrequency);
    // MPEG-1: positions 0..6 legal, 7 illegal; MPEG-2 with widths 3: 0..6
    // legal, 7 (the largest value) illegal.
    const int positions = 8;
    for (int gr = 0; gr < (s.ID ? 2 : 1); ++gr) {
        Layer3Channel& left = f.granule[gr][0];
        Layer3Channel& right = f.granule[gr][1];
        right.scalefacCompress = s.ID ? 15 : 2 * (3 * 36 + 3 * 6 + 3) + (frameIndex & 1);
        const int salt = 7 * frameIndex + 3 * gr;
        if (s.blockType != 2) {
            // Bands below the bound carry both channels; a silent right
            // channel makes the whole granule intensity-coded, and a left
            // channel ending below the bound leaves the right one longer.
            const int boundBand = salt % 5 == 4 ? 0 : 4 + 3 * (salt % 4);
            fill(left, random, 0, salt % 3 == 2 && boundBand > 6 ? t_l[boundBand - 4] : 400 + 176 * (salt % 2), 14.0);
            if (boundBand) fill(right, random, 0, t_l[boundBand] + 1, 10.0);
            for (int b = 0; b < 21; ++b) right.scalefacL[b] = (b + salt) % positions;
            if (s.mixed) {
                // Mixed block: the long part stays stereo, the short part starts
                // intensity in each window at its own band.
                for (int j = 36; j < 576; ++j) right.values[j] = 0;
            }
        } else {
            fill(left, random, 0, salt % 2 ? 576 : 3 * (t_s[10] + 1), 14.0);
            for (int w = 0; w < 3; ++w) {
                // Each window its own bound; some windows without right values.
                const int boundBand = (4 * w + salt) % 9 == 8 ? 0 : (s.mixed ? 3 : 1) + (4 * w + salt) % 9;
                for (int b = s.mixed ? 3 : 0; b < boundBand; ++b) {
                    const auto [from, to] = shortLines(t_s, b, w);
                    fill(right, random, from, to, 6.0);
                    right.values[to - 1] = 1;   // the band is surely non-zero
                }
            }
            // The long part of a mixed block is intensity-coded when no
            // window has right values, and only then.
            if (s.mixed) fill(right, random, 0, salt % 4 == 3 ? 18 : salt % 4 == 1 ? 10 : 36, 8.0);
            if (s.mixed && salt % 4 == 3)
                for (int j = 36; j < 576; ++j) right.values[j] = 0;
            for (int b = 0; b < 12; ++b)
                for (int w = 0; w < 3; ++w) right.scalefacS[b][w] = (b + 3 * w + salt) % positions;
            for (int b = 0; b < 8; ++b) right.scalefacL[b] = 0;
        }
    }
    return f;
}

struct StreamCase {
    const char* name;
    Shape shape;
    bool intensity;
    int lines;   // non-intensity: lines carrying values
    int bigValues = -1;
    double peak = 6.0;
};

// The stream of a case; empty (with a test failure) when the writer fails.
std::vector<uint8_t> writeStream(const StreamCase& c) {
    std::mt19937 random(1234);
    Layer3Writer writer;
    for (int n = 0; n < c.shape.frames; ++n) {
        Layer3Frame f = c.intensity ? intensityFrame(c.shape, random, n) : plainFrame(c.shape, random, c.lines, c.peak);
        if (c.bigValues >= 0)
            for (auto& granule : f.granule)
                for (Layer3Channel& ch : granule) ch.bigValues = c.bigValues;
        if (!writer.add(f)) {
            ADD_FAILURE() << c.name << " frame " << n << ": " << writer.error();
            return {};
        }
    }
    return writer.bytes();
}

class Layer3WrittenStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(Layer3WrittenStreamTest, MatchesTheReferenceDecoder) {
    REQUIRE_EXTERNAL_TOOL("mpg123");
    const StreamCase& c = GetParam();
    const std::vector<uint8_t> bytes = writeStream(c);
    ASSERT_FALSE(bytes.empty());
    ScratchDir dir;
    const std::string stream(bytes.begin(), bytes.end());
    dir.write("in.mp3", stream);
    ASSERT_EQ(ExternalTool::run("mpg123 -q --no-gapless -s in.mp3 > ref.raw 2>/dev/null"), 0);
    const DecodedMpeg ours = decodeMpegStream(bytes.data(), bytes.size());
    const std::vector<int16_t> theirs = readRaw16(dir.read("ref.raw"));
    ASSERT_EQ(ours.pcm.size(), theirs.size());
    double power = 0;
    for (size_t i = 0; i < theirs.size(); ++i) {
        ASSERT_TRUE(withinOutputStage(ours.pcm[i], theirs[i]))
            << "sample " << i << " of " << theirs.size() << ": " << ours.pcm[i] << " vs " << theirs[i];
        power += static_cast<double>(theirs[i]) * theirs[i];
    }
    EXPECT_GT(std::sqrt(power / static_cast<double>(theirs.size())), 300.0) << "the stream should not be near silence";
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Layer3WrittenStreamTest,
    ::testing::Values(
        StreamCase{"LongStereo", {1, 0, 14, 0, 0, 0, false}, false, 480},
        StreamCase{"ShortStereo", {1, 0, 14, 0, 0, 2, false}, false, 480},
        StreamCase{"MixedStereo", {1, 0, 14, 0, 0, 2, true}, false, 480},
        StreamCase{"MixedMidSide", {1, 1, 14, 1, 2, 2, true}, false, 360},
        StreamCase{"IntensityLong", {1, 0, 14, 1, 1, 0, false}, true, 0},
        StreamCase{"MidSideIntensityLong", {1, 0, 14, 1, 3, 0, false}, true, 0},
        StreamCase{"IntensityLongAt32k", {1, 2, 14, 1, 1, 0, false}, true, 0},
        StreamCase{"IntensityShort", {1, 0, 14, 1, 1, 2, false}, true, 0},
        StreamCase{"MidSideIntensityShortAt32k", {1, 2, 14, 1, 3, 2, false}, true, 0},
        StreamCase{"IntensityMixed", {1, 1, 14, 1, 1, 2, true}, true, 0},
        StreamCase{"MidSideIntensityMixed", {1, 0, 14, 1, 3, 2, true}, true, 0},
        StreamCase{"Mpeg2MidSideFullRange", {0, 0, 14, 1, 2, 0, false, 6}, false, 576, 288, 0.5},
        StreamCase{"Mpeg2IntensityLong", {0, 0, 14, 1, 1, 0, false}, true, 0},
        StreamCase{"Mpeg2MidSideIntensityLong", {0, 1, 14, 1, 3, 0, false}, true, 0},
        StreamCase{"Mpeg2IntensityShort", {0, 2, 14, 1, 1, 2, false}, true, 0},
        // MPEG-2 mixed blocks with intensity stereo are left out: the
        // reference takes their positions from other slots than the
        // standard's order (long bands 0..5, then short bands from 3) and
        // differs by a few LSB even where every position is illegal.
        StreamCase{"Mpeg2MixedStereo", {0, 0, 14, 0, 0, 2, true}, false, 300},
        // Every block kind in turn, with and without mid/side.
        StreamCase{"EveryBlockStereo", {1, 0, 14, 0, 0, -1, false, 12}, false, 400},
        StreamCase{"EveryBlockJoint", {1, 2, 14, 1, -1, -1, false, 12}, false, 400},
        StreamCase{"Mpeg2EveryBlockJointAt22k", {0, 0, 14, 1, -1, -1, false, 12}, false, 576, 288, 1.0},
        StreamCase{"Mpeg2EveryBlockStereoAt24k", {0, 1, 14, 0, 0, -1, false, 12}, false, 500, -1, 2.0}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// Damaged streams with mixed blocks and intensity stereo (bounds, positions
// and band counts from corrupt side information) decode within the buffers.
TEST(Layer3WrittenStream, DamagedStreamsDecodeSafely) {
    std::mt19937 random(77);
    for (const StreamCase& c : {StreamCase{"IntensityMixed", {1, 1, 14, 1, 3, 2, true}, true, 0},
                                StreamCase{"Mpeg2IntensityShort", {0, 2, 14, 1, 1, 2, false}, true, 0},
                                StreamCase{"Mpeg2IntensityMixed", {0, 0, 14, 1, 3, 2, true}, true, 0}}) {
        const std::vector<uint8_t> clean = writeStream(c);
        ASSERT_FALSE(clean.empty());
        for (int trial = 0; trial < 100; ++trial) {
            std::vector<uint8_t> bytes = clean;
            for (int k = 0; k <= trial % 8; ++k) bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
            mpegDecoderFuzzOne(bytes.data(), bytes.size());
        }
    }
}

}  // namespace
