#include <gtest/gtest.h>

#include "HvlWriter.h"
#include "hvl_replay.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct TuneDeleter {
    void operator()(hvl_tune* tune) const { hvl_FreeTune(tune); }
};
using Tune = std::unique_ptr<hvl_tune, TuneDeleter>;

Tune loadTune(const HvlTuneSpec& spec) {
    hvl_InitReplayer();
    std::vector<uint8_t> bytes = makeHvl(spec);
    testing::internal::CaptureStdout();
    Tune tune(hvl_ParseTune(bytes.data(), static_cast<uint32_t>(bytes.size()), 48000, 0));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(tune, nullptr) << output;
    return tune;
}

// One channel playing track 1 at position 0 (and track 2 at position 1).
HvlTuneSpec oneVoice(std::vector<HvlStepSpec> track1, std::vector<HvlStepSpec> track2 = {}) {
    HvlTuneSpec spec;
    spec.trackLength = 4;
    spec.positions = {{{1, 0}}, {{2, 0}}};
    spec.tracks = {{}, track1, track2};
    spec.instruments = {HvlInstrumentSpec{}};
    return spec;
}

void frames(hvl_tune* tune, int count) {
    for (int i = 0; i < count; ++i) hvl_play_irq(tune);
}

TEST(HvlReplayTest, F00ProcessesTheSameRowEveryFrame) {
    // EA1 raises the note volume each time the row is processed.
    Tune tune = loadTune(oneVoice({{0, 0, 0xF, 0x00, 0xE, 0xA1}, {}}));
    ASSERT_TRUE(tune);
    frames(tune.get(), 5);
    EXPECT_EQ(tune->NoteNr, 0);
    EXPECT_EQ(tune->PosNr, 0);
    EXPECT_EQ(tune->Voices[0].NoteVolume, 5);
    EXPECT_EQ(tune->SongEndReached, 1);
}

TEST(HvlReplayTest, PatternBreakRows) {
    struct {
        uint8_t param;
        int row;
    } cases[] = {{0x02, 2}, {0x03, 3}, {0x04, 0}, {0x99, 0}};
    for (const auto& c : cases) {
        Tune tune = loadTune(oneVoice({{0, 0, 0xD, c.param}}));
        ASSERT_TRUE(tune);
        frames(tune.get(), 6);  // one row at tempo 6
        EXPECT_EQ(tune->PosNr, 1) << int(c.param);
        EXPECT_EQ(tune->NoteNr, c.row) << int(c.param);
        EXPECT_EQ(tune->SongEndReached, 0);
    }
}

TEST(HvlReplayTest, NoteDelayProcessesTheRowAtOnceAndAgainWhenItEnds) {
    Tune tune = loadTune(oneVoice({{0, 0, 0xE, 0xD2, 0xE, 0xA1}}));
    ASSERT_TRUE(tune);
    std::vector<int> volumes;
    for (int i = 0; i < 6; ++i) {
        hvl_play_irq(tune.get());
        volumes.push_back(tune->Voices[0].NoteVolume);
    }
    EXPECT_EQ(volumes, (std::vector<int>{1, 1, 2, 2, 2, 2}));
}

TEST(HvlReplayTest, SongEnds) {
    {  // a backward B jump
        HvlTuneSpec spec = oneVoice({}, {{0, 0, 0xB, 0x00}});
        Tune tune = loadTune(spec);
        frames(tune.get(), 4 * 6 + 6);
        EXPECT_EQ(tune->SongEndReached, 1);
        EXPECT_EQ(tune->PosNr, 0);
    }
    {  // the last position ends: back to the restart position
        HvlTuneSpec spec = oneVoice({}, {});
        spec.positions = {{{1, 0}}, {{1, 0}}, {{1, 0}}};
        spec.restart = 1;
        Tune tune = loadTune(spec);
        frames(tune.get(), 3 * 4 * 6 - 1);
        EXPECT_EQ(tune->SongEndReached, 0);
        EXPECT_EQ(tune->PosNr, 2);
        frames(tune.get(), 1);
        EXPECT_EQ(tune->SongEndReached, 1);
        EXPECT_EQ(tune->PosNr, 1);
    }
    {  // a forward B past the last position counts as the end
        Tune tune = loadTune(oneVoice({{0, 0, 0xB, 0x07}}));
        frames(tune.get(), 6);
        EXPECT_EQ(tune->SongEndReached, 1);
        EXPECT_EQ(tune->PosNr, 0);
    }
}

TEST(HvlReplayTest, PeriodIndexIsHeldInTheTable) {
    struct {
        uint8_t note;
        int8_t transpose;
        int period;
    } cases[] = {{60, 5, 113}, {1, -5, 113}, {1, 0, 3424}, {13, 0, 1712}, {13, 12, 856}};
    for (const auto& c : cases) {
        HvlTuneSpec spec = oneVoice({{c.note, 1}});
        spec.positions = {{{1, c.transpose}}};
        HvlPlistEntrySpec relative;
        relative.note = 1;  // plays the row's note
        spec.instruments[0].plist = {relative};
        Tune tune = loadTune(spec);
        frames(tune.get(), 1);
        EXPECT_EQ(tune->Voices[0].AudioPeriod, c.period) << int(c.note) << " " << int(c.transpose);
    }
}

TEST(HvlReplayTest, SlidesStayWithinThePeriodRange) {
    // Slide up and down hard, with transposes that push the index out.
    for (uint8_t fx : {0x1, 0x2}) {
        HvlTuneSpec spec = oneVoice({{30, 1, fx, 0xFF}, {0, 0, fx, 0xFF}, {0, 0, fx, 0xFF}, {0, 0, fx, 0xFF}});
        Tune tune = loadTune(spec);
        for (int i = 0; i < 40; ++i) {
            hvl_play_irq(tune.get());
            EXPECT_GE(tune->Voices[0].AudioPeriod, 113);
            EXPECT_LE(tune->Voices[0].AudioPeriod, 3424);
        }
        EXPECT_EQ(tune->Voices[0].AudioPeriod, fx == 1 ? 113 : 3424);
    }
}

TEST(HvlReplayTest, EnvelopeSteps) {
    HvlTuneSpec spec = oneVoice({{25, 1}});
    // attack 4 frames to 64, decay 2 frames to 32, sustain 2, release 4 to 0
    uint8_t envelope[7] = {4, 64, 2, 32, 2, 4, 0};
    std::copy(envelope, envelope + 7, spec.instruments[0].envelope);
    Tune tune = loadTune(spec);
    hvl_voice& v = tune->Voices[0];
    std::vector<int> volumes;
    for (int i = 0; i < 13; ++i) {
        hvl_play_irq(tune.get());
        volumes.push_back(v.ADSRVolume);
    }
    EXPECT_EQ(v.ADSR.aVolume, 4096);
    EXPECT_EQ(v.ADSR.dVolume, -4096);
    EXPECT_EQ(v.ADSR.rVolume, -2048);
    EXPECT_EQ(volumes, (std::vector<int>{4096, 8192, 12288, 16384, 12288, 8192, 8192, 8192, 6144, 4096, 2048, 0, 0}));

    // Frame counts of 0 give no delta and skip their phase.
    uint8_t zero[7] = {0, 64, 0, 32, 0, 0, 0};
    std::copy(zero, zero + 7, spec.instruments[0].envelope);
    Tune still = loadTune(spec);
    frames(still.get(), 3);
    EXPECT_EQ(still->Voices[0].ADSR.aVolume, 0);
    EXPECT_EQ(still->Voices[0].ADSRVolume, 0);
}

TEST(HvlReplayTest, AudioVolumeFormula) {
    HvlTuneSpec spec = oneVoice({{25, 1, 0xC, 40}});
    // One attack frame to 48, then held there.
    uint8_t envelope[7] = {1, 48, 0, 48, 10, 0, 48};
    std::copy(envelope, envelope + 7, spec.instruments[0].envelope);
    Tune tune = loadTune(spec);
    frames(tune.get(), 1);
    hvl_voice& v = tune->Voices[0];
    v.SubVolume = 50;
    v.TrackMasterVolume = 60;
    frames(tune.get(), 1);
    // ((((40 x 48) >> 6) x 50 >> 6) x 60) >> 6
    EXPECT_EQ(v.AudioVolume, ((((40 * 48) >> 6) * 50 >> 6) * 60) >> 6);
    EXPECT_EQ(v.VoiceVolume, v.AudioVolume);
}

TEST(HvlReplayTest, SquareModulationTurnsAtItsLimits) {
    HvlTuneSpec spec = oneVoice({{25, 1}});
    HvlInstrumentSpec& ins = spec.instruments[0];
    ins.waveLength = 5;  // limits used as they stand
    ins.squareLower = 4;
    ins.squareUpper = 7;
    ins.squareSpeed = 1;
    HvlPlistEntrySpec square;
    square.waveform = 3;  // square
    square.fx[0] = 4;     // toggle square modulation
    square.fxParam[0] = 0;
    ins.plist = {square};
    spec.trackLength = 64;
    Tune tune = loadTune(spec);
    std::vector<int> positions;
    for (int i = 0; i < 14; ++i) {
        hvl_play_irq(tune.get());
        positions.push_back(tune->Voices[0].SquarePos);
    }
    // Slides in from 0 to the lower limit, then bounces between 4 and 7.
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 5, 6, 7, 6}));
}

TEST(HvlReplayTest, FilterModulationTurnsAtItsLimitsAndStaysInTheTable) {
    HvlTuneSpec spec = oneVoice({{25, 1}});
    HvlInstrumentSpec& ins = spec.instruments[0];
    ins.filterLower = 30;
    ins.filterUpper = 34;
    ins.filterSpeed = 4;  // one step per frame
    HvlPlistEntrySpec entry;
    entry.waveform = 1;
    entry.fx[0] = 4;
    entry.fxParam[0] = 0x10;  // filter modulation on
    ins.plist = {entry};
    spec.trackLength = 64;
    Tune tune = loadTune(spec);
    std::vector<int> positions;
    for (int i = 0; i < 10; ++i) {
        hvl_play_irq(tune.get());
        positions.push_back(tune->Voices[0].FilterPos);
    }
    EXPECT_EQ(positions, (std::vector<int>{33, 34, 33, 32, 31, 30, 31, 32, 33, 34}));

    // Play-list filter positions outside 1..63 pick the nearest set.
    for (uint8_t position : {0x7F, 0x40, 0xFF}) {
        HvlPlistEntrySpec wild;
        wild.waveform = 1;
        wild.fx[0] = 0;
        wild.fxParam[0] = position;
        ins.plist = {wild};
        ins.filterSpeed = 0;
        Tune t = loadTune(spec);
        frames(t.get(), 2);
        const int8_t* source = t->Voices[0].AudioSource;
        EXPECT_GE(source, waves);
        EXPECT_LT(source + 640, waves + hvlWavesSize);
    }
}

// Ring modulation from the play list: a relative ring note counts from the
// row's note and transpose like the voice's own period (5 + 25 - 1 + 2 = 31,
// period 604) and follows the row's slide; a fixed one (5, period 2712)
// ignores both. Both follow the play-list slide and the vibrato.
TEST(HvlReplayTest, RingPeriodRelativeAndFixed) {
    struct {
        uint8_t param;
        int base;
        bool followsSlide;
    } cases[] = {{128 + 5, 604, true}, {5, 2712, false}};
    for (const auto& c : cases) {
        HvlTuneSpec spec = oneVoice({{25, 1, 0x1, 2}, {0, 0, 0x1, 2}, {0, 0, 0x1, 2}, {0, 0, 0x1, 2}});
        spec.positions = {{{1, 2}}};
        HvlInstrumentSpec& ins = spec.instruments[0];
        ins.vibratoDepth = 3;
        ins.vibratoSpeed = 5;
        HvlPlistEntrySpec entry;
        entry.waveform = 1;
        entry.fx[0] = 7;  // ring modulation with the triangle
        entry.fxParam[0] = c.param;
        entry.fx[1] = 1;  // play-list slide
        entry.fxParam[1] = 3;
        ins.plist = {entry};
        Tune tune = loadTune(spec);
        const hvl_voice& v = tune->Voices[0];
        for (int frame = 0; frame < 10; ++frame) {
            hvl_play_irq(tune.get());
            ASSERT_NE(v.RingAudioSource, nullptr) << int(c.param);
            const int expected = c.base + (c.followsSlide ? v.PeriodSlidePeriod : 0) + v.PeriodPerfSlidePeriod + v.VibratoPeriod;
            EXPECT_EQ(v.RingAudioPeriod, std::clamp(expected, 113, 3424)) << int(c.param) << " frame " << frame;
        }
        // Every term was in play.
        EXPECT_NE(v.PeriodSlidePeriod, 0);
        EXPECT_NE(v.PeriodPerfSlidePeriod, 0);
        EXPECT_NE(v.VibratoPeriod, 0);
        EXPECT_EQ(v.RingDelta, static_cast<uint32_t>((232449441792.0 / v.RingAudioPeriod) / 48000));
    }
}

TEST(HvlReplayTest, UnknownNumbersAreHarmless) {
    // Waveform 6 keeps the current waveform; instrument 9 of 1 is no instrument.
    HvlTuneSpec spec = oneVoice({{25, 1}, {26, 9}});
    HvlPlistEntrySpec saw, bad;
    saw.waveform = 2;
    bad.waveform = 6;
    spec.instruments[0].plist = {saw, bad};
    Tune tune = loadTune(spec);
    frames(tune.get(), 3);
    EXPECT_EQ(tune->Voices[0].Waveform, 1);
    frames(tune.get(), 6);
    EXPECT_EQ(tune->Voices[0].Instrument, &tune->Instruments[1]);
    EXPECT_EQ(tune->Voices[0].TrackPeriod, 26);
    // Subsong start positions past the count play from position 0.
    spec.subsongs = {7};
    Tune sub = loadTune(spec);
    EXPECT_EQ(hvl_InitSubsong(sub.get(), 1), 1);
    EXPECT_EQ(sub->PosNr, 0);
    EXPECT_EQ(hvl_InitSubsong(sub.get(), 2), 0);
}

}  // namespace
