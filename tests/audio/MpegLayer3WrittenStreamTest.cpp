// Layer III streams with features encoders never write (mixed blocks,
// intensity stereo of every kind, illegal intensity positions, big values
// over the whole spectrum), written by the test writer and compared sample
// by sample with an independent decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ExternalTool.h"
#include "Layer3Writer.h"
#include "MpegReference.h"
#include "MpegTables.h"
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
            // Drawn kinds: mixed short blocks, and with `mixed` start and
            // stop blocks that carry the flag too.
            c.mixed = s.blockType >= 0 ? s.mixed : own == 4 || (s.mixed && (own == 1 || own == 3));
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

// Independent decoders: mpg123's raw output, and lame's decoder, which
// leaves out the first 529 sample frames.
enum class Reference { mpg123, lame };

// Decodes the stream with the project and with a reference decoder and
// checks every sample; returns the reference's RMS level.
double compareWithReferenceDecoder(const std::vector<uint8_t>& bytes, Reference reference = Reference::mpg123) {
    ScratchDir dir;
    const std::string stream(bytes.begin(), bytes.end());
    dir.write("in.mp3", stream);
    const bool lame = reference == Reference::lame;
    EXPECT_EQ(ExternalTool::run(lame ? "lame --quiet --decode -t in.mp3 ref.raw" : "mpg123 -q --no-gapless -s in.mp3 > ref.raw 2>/dev/null"), 0);
    const DecodedMpeg ours = decodeMpegStream(bytes.data(), bytes.size());
    const std::vector<int16_t> theirs = readRaw16(dir.read("ref.raw"));
    const size_t skip = lame ? 529 * static_cast<size_t>(ours.channels) : 0;
    EXPECT_EQ(ours.pcm.size(), theirs.size() + skip);
    double power = 0;
    for (size_t i = 0; i < std::min(theirs.size(), ours.pcm.size() - std::min(skip, ours.pcm.size())); ++i) {
        if (!withinOutputStage(ours.pcm[i + skip], theirs[i])) {
            ADD_FAILURE() << "sample " << i + skip << " of " << theirs.size() + skip << " (granule "
                          << (i + skip) / (std::max(ours.channels, 1) * 576) << "): " << ours.pcm[i + skip] << " vs " << theirs[i];
            return 0;
        }
        power += static_cast<double>(theirs[i]) * theirs[i];
    }
    return theirs.empty() ? 0 : std::sqrt(power / static_cast<double>(theirs.size()));
}

class Layer3WrittenStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(Layer3WrittenStreamTest, MatchesTheReferenceDecoder) {
    REQUIRE_EXTERNAL_TOOL("mpg123");
    const std::vector<uint8_t> bytes = writeStream(GetParam());
    ASSERT_FALSE(bytes.empty());
    EXPECT_GT(compareWithReferenceDecoder(bytes), 300.0) << "the stream should not be near silence";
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
        // Start and stop blocks with the mixed-block flag: their two lowest
        // subbands take the long window. Alone, and among every other kind.
        StreamCase{"MixedFlagStartMono", {1, 0, 14, 3, 0, 1, true}, false, 480},
        StreamCase{"MixedFlagStopStereo", {1, 0, 14, 0, 0, 3, true}, false, 480},
        StreamCase{"MixedFlagEveryBlockMono", {1, 1, 14, 3, 0, -1, true, 12}, false, 400},
        StreamCase{"MixedFlagEveryBlockJoint", {1, 0, 14, 1, -1, -1, true, 12}, false, 400},
        StreamCase{"Mpeg2MixedFlagEveryBlockStereo", {0, 0, 14, 0, 0, -1, true, 12}, false, 500, -1, 2.0},
        // Every block kind in turn, with and without mid/side.
        StreamCase{"EveryBlockStereo", {1, 0, 14, 0, 0, -1, false, 12}, false, 400},
        StreamCase{"EveryBlockJoint", {1, 2, 14, 1, -1, -1, false, 12}, false, 400},
        StreamCase{"Mpeg2EveryBlockJointAt22k", {0, 0, 14, 1, -1, -1, false, 12}, false, 576, 288, 1.0},
        StreamCase{"Mpeg2EveryBlockStereoAt24k", {0, 1, 14, 0, 0, -1, false, 12}, false, 500, -1, 2.0}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// MPEG-1 intensity stereo whose right channel reaches the second-highest
// band (long band 20, short band 11 in every window): the highest band,
// alone above the bound, takes the band below's scale factor as its
// position, unlike at the lower sampling frequencies (the conformance test).
TEST(Layer3WrittenStream, Mpeg1HighestBandAloneTakesTheBandBelowsPosition) {
    REQUIRE_EXTERNAL_TOOL("mpg123");
    const int* t_l = Layer3Writer::longBands(1, 0);
    const int* t_s = Layer3Writer::shortBands(1, 0);
    for (const bool shortBlocks : {false, true}) {
        std::mt19937 random(3);
        Layer3Writer writer;
        for (int n = 0; n < 6; ++n) {
            Layer3Frame f;
            f.mode = 1, f.modeExtension = 1;
            for (auto& granule : f.granule) {
                Layer3Channel& left = granule[0];
                Layer3Channel& right = granule[1];
                left.blockType = right.blockType = shortBlocks ? 2 : 0;
                fill(left, random, 0, 576, 8.0);
                if (shortBlocks) {
                    fill(right, random, 0, 3 * (t_s[11] + 1), 4.0);
                    for (int w = 0; w < 3; ++w) right.values[shortLines(t_s, 11, w).second - 1] = 1;
                } else {
                    fill(right, random, 0, t_l[20] + 1, 4.0);
                    right.values[t_l[20]] = 1;
                }
                // Widths 4 and 3: positions 1..6, all legal.
                right.scalefacCompress = 15;
                for (int b = 0; b < 21; ++b) right.scalefacL[b] = 1 + b % 6;
                for (int b = 0; b < 12; ++b)
                    for (int w = 0; w < 3; ++w) right.scalefacS[b][w] = 1 + (b + w) % 6;
            }
            ASSERT_TRUE(writer.add(f)) << writer.error();
        }
        EXPECT_GT(compareWithReferenceDecoder(writer.bytes()), 300.0) << shortBlocks;
    }
}

// Streams whose frames differ as real ones do: the bit rate (and with it
// the frame length), mid/side on and off (no intensity stereo), how far the spectrum reaches on
// each channel (none, a few lines, all 576 as big values), block kinds,
// region splits, scale-factor widths over the whole range, stuffing bits
// after the count1 codes, and main data reaching back over several frames
// or starting late behind ancillary bytes.
struct VaryingCase {
    const char* name;
    int ID;
    int samplingFrequency;
    int mode;
    int blockKinds;    // 0 long only; 1 long, start and stop; 2 every kind
    unsigned seed;
    int frames = 40;
    // Frame lengths chosen so that the main data passes multiples of 4096
    // bytes (the decoder's ring) by one byte.
    bool steerWraps = false;
};

void varyChannel(Layer3Channel& c, const VaryingCase& v, std::mt19937& random, int shrink) {
    static constexpr int spans[] = {576, 576, 0, 12, 60, 200, 400, 520};
    int lines = spans[random() % 8];
    if (lines && lines < 576) lines += static_cast<int>(random() % 40);
    lines >>= shrink;
    static constexpr double peaks[] = {0.4, 1.0, 3.0, 12.0};
    fill(c, random, 0, lines, peaks[random() % 4]);
    // Small escape values in 13 bits each: reads that reach far past the
    // byte they start in (such as across the end of the decoder's ring) and
    // whose last bits matter.
    const bool escapes = v.steerWraps && lines > 0;
    for (int j = 0; escapes && j < 24; ++j) c.values[j] = (random() % 2 ? 1 : -1) * (15 + static_cast<int>(random() % 64));
    int lastBig = -1;
    for (int j = 0; j < 576; ++j)
        if (std::abs(c.values[j]) > 1) lastBig = j;
    // Big values over the whole spectrum, or over more pairs than needed,
    // or (-1) just enough.
    const unsigned bigKind = random() % 4;
    c.bigValues = bigKind == 0 ? 288 : bigKind == 1 ? (lastBig + 2) / 2 + static_cast<int>(random() % (289 - (lastBig + 2) / 2)) : -1;
    // No count1 quadruple starting at line 574 with values (the reference
    // drops it whole; see QuadrupleAtTheEnd).
    if (c.bigValues > 0 && c.bigValues % 2 && (c.values[574] || c.values[575])) ++c.bigValues;
    const unsigned pick = random();
    c.region0Count = static_cast<int>(pick % 16);
    c.region1Count = static_cast<int>(pick / 16 % 8);
    c.scalefacScale = static_cast<int>(pick / 128 % 2);
    c.count1Table = static_cast<int>(pick / 256 % 2);
    if (v.ID) c.preflag = static_cast<int>(pick / 512 % 2);
    if (pick / 1024 % 3 == 0) {
        c.tableSelect[0] = 24 + static_cast<int>(pick / 4096 % 8);
        c.tableSelect[1] = 16 + static_cast<int>(pick / 32768 % 8);
        c.tableSelect[2] = 24 + static_cast<int>(pick / 262144 % 8);
    }
    if (escapes) c.region0Count = 4, c.tableSelect[0] = 31;
    c.globalGain = escapes ? 160 : 150 + static_cast<int>(random() % 40);
    c.scalefacCompress = static_cast<int>(random() % (v.ID ? 16 : 512));
    for (int& gain : c.subblockGain) gain = static_cast<int>(random() % 4);
    c.stuffing = random() % 4 == 0 ? static_cast<int>(random() % 60) : 0;
    if (shrink > 4) {
        c.scalefacCompress = c.stuffing = 0;
        c.bigValues = c.tableSelect[0] = c.tableSelect[1] = c.tableSelect[2] = -1;
    }
}

// A frame drawn again after its main data did not fit is drawn smaller
// (`shrink` halving its lines each time).
Layer3Frame varyingFrame(const VaryingCase& v, std::mt19937& random, int shrink) {
    Layer3Frame f;
    f.ID = v.ID, f.samplingFrequency = v.samplingFrequency, f.mode = v.mode;
    // Mostly the higher rates; a low one now and then makes the following
    // frames reach back over several frames for their main data.
    f.bitrateIndex = random() % 4 ? 9 + static_cast<int>(random() % 6) : 1 + static_cast<int>(random() % 8);
    f.modeExtension = v.mode == 1 ? 2 * static_cast<int>(random() % 2) : 0;
    f.gap = random() % 3 == 0 ? static_cast<int>(random() % 300) : 0;
    for (auto& granule : f.granule) {
        const unsigned kind = random() % 5;
        for (Layer3Channel& c : granule) {
            const unsigned own = v.mode == 1 ? kind : random() % 5;
            const int type = v.blockKinds == 0 ? 0 : v.blockKinds == 1 ? static_cast<int>(own % 4 == 2 ? 0 : own % 4) : own == 4 ? 2 : static_cast<int>(own);
            c.blockType = type;
            c.mixed = v.blockKinds == 2 && own == 4;
            varyChannel(c, v, random, shrink);
        }
    }
    if (v.ID)
        for (int ch = 0; ch < 2; ++ch)
            for (int g = 0; g < 4; ++g)
                f.scfsi[ch][g] = f.granule[0][ch].blockType != 2 && f.granule[1][ch].blockType != 2 && random() % 2;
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

struct WrittenStream {
    std::vector<uint8_t> bytes;
    int mostFramesBack = 0;
    // Frames whose main data starts one byte before a multiple of 4096
    // bytes that the previous frame's main data passed by one.
    int closeWraps = 0;
};

// Bit rate and padding of a frame that passes the next multiple of 4096
// main-data bytes by exactly one (true), or that leaves a room the smallest
// frames (with and without padding) can fill to that; unchanged while the
// multiple is far.
bool steer(const Layer3Writer& writer, Layer3Frame& frame) {
    const int target = 4097 - static_cast<int>(writer.mainDataBytes() % 4096);
    auto slot = [&](int rate, int padding) {
        Layer3Frame f = frame;
        f.bitrateIndex = rate, f.padding = padding;
        return writer.slotOf(f);
    };
    // Sums of the smallest frames' slots (s and s + 1) reach every count
    // from (s - 1) s on, and some below.
    const int small = slot(1, 0);
    auto fillable = [small](int rest) {
        for (int n = 0; n * small <= rest; ++n)
            if (rest - n * small <= n) return true;
        return false;
    };
    if (target > 1400) return false;
    for (int rate = 14; rate >= 1; --rate)
        for (int padding = 0; padding < 2; ++padding)
            if (const int rest = target - slot(rate, padding); rest == 0 || (rest > 0 && fillable(rest))) {
                frame.bitrateIndex = rate, frame.padding = padding;
                return rest == 0;
            }
    return false;
}

WrittenStream writeVaryingStream(const VaryingCase& v) {
    std::mt19937 random(v.seed);
    Layer3Writer writer;
    WrittenStream out;
    bool wrappedByOne = false;
    for (int n = 0; n < v.frames; ++n) {
        for (int shrink = 0;; ++shrink) {
            Layer3Frame f = varyingFrame(v, random, shrink);
            if (v.steerWraps) {
                // The frame that wraps carries no main data of its own, so
                // the next one can start before the ring's end.
                if (steer(writer, f))
                    for (auto& granule : f.granule)
                        for (Layer3Channel& c : granule) c = Layer3Channel{};
                // After a wrap by one byte the decoder's ring holds the rest of
                // the front from an earlier pass until the next fill: this
                // frame's main data starts in the ring's last byte with an
                // escape value, whose 13 further bits reach past the front's
                // first byte.
                if (wrappedByOne && shrink < 4) {
                    f.mainDataBegin = 2;
                    Layer3Channel& c = f.granule[0][0];
                    c.scalefacCompress = 0;
                    std::fill(std::begin(c.scalefacL), std::end(c.scalefacL), 0);
                    std::fill(&c.scalefacS[0][0], &c.scalefacS[0][0] + 39, 0);
                }
            }
            if (writer.add(f)) break;
            if (shrink == 12) {
                ADD_FAILURE() << v.name << " frame " << n << ": " << writer.error();
                return {};
            }
        }
        if (wrappedByOne && writer.mainDataBegin() == 2) ++out.closeWraps;
        const long long after = writer.mainDataBytes();
        wrappedByOne = after % 4096 == 1;
        out.mostFramesBack = std::max(out.mostFramesBack, writer.framesBack());
    }
    out.bytes = writer.bytes();
    return out;
}

class Layer3VaryingStreamTest : public ::testing::TestWithParam<VaryingCase> {};

TEST_P(Layer3VaryingStreamTest, MatchesTheReferenceDecoder) {
    const VaryingCase& c = GetParam();
    REQUIRE_EXTERNAL_TOOL(c.steerWraps ? "lame" : "mpg123");
    const WrittenStream stream = writeVaryingStream(c);
    ASSERT_FALSE(stream.bytes.empty());
    EXPECT_GT(compareWithReferenceDecoder(stream.bytes, c.steerWraps ? Reference::lame : Reference::mpg123), 100.0)
        << "the stream should not be near silence";
    EXPECT_GE(stream.mostFramesBack, 2) << "main data should reach back over several frames";
    if (c.steerWraps) {
        EXPECT_GE(stream.closeWraps, 1);
    }
}

// Intensity stereo is left to the fixed-shape streams above: at the lower
// sampling frequencies mpg123 takes other positions as illegal than the
// largest value of each field.
INSTANTIATE_TEST_SUITE_P(
    Streams, Layer3VaryingStreamTest,
    ::testing::Values(
        VaryingCase{"Mpeg2JointLongAt22k", 0, 0, 1, 0, 1},
        VaryingCase{"Mpeg2JointAt22k", 0, 0, 1, 2, 2},
        VaryingCase{"Mpeg2JointAt24k", 0, 1, 1, 1, 3},
        VaryingCase{"Mpeg2JointAt16k", 0, 2, 1, 2, 4},
        VaryingCase{"Mpeg2StereoAt16k", 0, 2, 0, 2, 5},
        VaryingCase{"Mpeg1Joint", 1, 0, 1, 2, 6},
        VaryingCase{"Mpeg1JointAt32k", 1, 2, 1, 1, 7},
        // mpg123 decodes some of the 3-byte frames this steering needs
        // differently from both lame's decoder and ours (the values decoded
        // here are the written ones), so lame is the reference.
        VaryingCase{"Mpeg2RingWrapsAt22k", 0, 0, 1, 1, 8, 60, true}),
    [](const ::testing::TestParamInfo<VaryingCase>& info) { return info.param.name; });

// A count1 quadruple that starts at line 574 carries lines 574 and 575 (its
// last two values fall past the spectrum): the stream decodes as the same
// spectrum coded with those lines as big values. mpg123 drops such a
// quadruple whole.
TEST(Layer3WrittenStream, QuadrupleAtTheEnd) {
    auto decode = [](int bigValues, bool lastLines) {
        std::mt19937 random(5);
        Layer3Writer writer;
        for (int n = 0; n < 4; ++n) {
            Layer3Frame f;
            f.ID = 0, f.mode = 1, f.modeExtension = 2;
            for (Layer3Channel& c : f.granule[0]) {
                fill(c, random, 0, 500, 3.0);
                c.values[574] = lastLines ? 1 : 0, c.values[575] = lastLines ? -1 : 0;
                c.bigValues = bigValues;
            }
            EXPECT_TRUE(writer.add(f)) << writer.error();
        }
        return decodeMpegStream(writer.bytes().data(), writer.bytes().size()).pcm;
    };
    const std::vector<int16_t> quadruple = decode(287, true);
    ASSERT_EQ(quadruple.size(), 4u * 1152);
    EXPECT_EQ(quadruple, decode(288, true));
    EXPECT_NE(quadruple, decode(287, false));
}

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
