/*
 * Builds AHX and HVL tune files with makeHvl and parses them with hvl_ParseTune, capturing what
 * the loader prints. The tests check several things: that loaded steps, instruments and header
 * fields match the spec, that version and count limits are enforced, and that compact empty steps
 * are read. They also check that AHX play-list commands are remapped and that malformed or
 * truncated music data is refused with "Invalid file.". A cut name table still loads and plays the
 * same. File-level errors from hvl_LoadTune each have their own message.
 */
#include <gtest/gtest.h>

#include "HvlWriter.h"
#include "ScratchDir.h"
#include "hvl_replay.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds one four-channel position with every channel on track 1, untransposed. Track 1 has four
// rows: note 25 with instrument 1, an empty row, then note 27 with command 0xC and parameter 0x20.
// Track 0 is empty, and "lead" is the only instrument.
HvlTuneSpec basicTune(bool ahx) {
    HvlTuneSpec spec;
    spec.ahx = ahx;
    spec.trackLength = 4;
    spec.positions = {{{1, 0}, {1, 0}, {1, 0}, {1, 0}}};
    spec.tracks = {{}, {{25, 1}, {}, {27, 0, 0xC, 0x20}}};
    HvlInstrumentSpec ins;
    ins.name = "lead";
    spec.instruments = {ins};
    return spec;
}

struct Loaded {
    hvl_tune* tune;
    std::string output;
};

// Initialises the replayer again before each parse and returns the tune together with everything
// the loader printed, so tests can check refusal messages. The rate is always 48000 Hz, and the
// stereo index is 4 unless given.
Loaded load(const std::vector<uint8_t>& bytes, uint32_t stereo = 4) {
    hvl_InitReplayer();
    testing::internal::CaptureStdout();
    hvl_tune* tune = hvl_ParseTune(bytes.data(), static_cast<uint32_t>(bytes.size()), 48000, stereo);
    return {tune, testing::internal::GetCapturedStdout()};
}

// Both formats must give the same tune. Instrument numbers start at 1, so the lone instrument is
// Instruments[1]. Empty output means a well-formed file loads without any message.
TEST(HvlLoadTest, BothFormatsLoadStepsInstrumentsAndNames) {
    for (bool ahx : {false, true}) {
        Loaded l = load(makeHvl(basicTune(ahx)));
        ASSERT_NE(l.tune, nullptr) << ahx << l.output;
        hvl_tune& t = *l.tune;
        EXPECT_STREQ(t.Name, "tune");
        EXPECT_EQ(t.Channels, 4);
        EXPECT_EQ(t.TrackLength, 4);
        EXPECT_EQ(t.Tracks[1][0].note, 25);
        EXPECT_EQ(t.Tracks[1][0].instrument, 1);
        EXPECT_EQ(t.Tracks[1][2].note, 27);
        EXPECT_EQ(t.Tracks[1][2].fx, 0xC);
        EXPECT_EQ(t.Tracks[1][2].fxParam, 0x20);
        ASSERT_EQ(t.InstrumentNr, 1);
        EXPECT_STREQ(t.Instruments[1].name, "lead");
        EXPECT_EQ(t.Instruments[1].volume, 64);
        EXPECT_EQ(t.Tempo, 6);
        EXPECT_EQ(t.GetNewPosition, 1);
        EXPECT_EQ(l.output, "");
        hvl_FreeTune(l.tune);
    }
}

// AHX accepts versions 0 to 2 and refuses 3; HVL accepts 0 and refuses 1. A refusal prints only
// "Invalid file." and returns null, which hvl_FreeTune accepts.
TEST(HvlLoadTest, ForeignVersionsAreInvalid) {
    struct {
        bool ahx;
        uint8_t version;
        bool loads;
    } cases[] = {{true, 0, true}, {true, 2, true}, {true, 3, false}, {false, 0, true}, {false, 1, false}};
    for (const auto& c : cases) {
        HvlTuneSpec spec = basicTune(c.ahx);
        spec.version = c.version;
        Loaded l = load(makeHvl(spec));
        EXPECT_EQ(l.tune != nullptr, c.loads) << c.ahx << " " << int(c.version);
        if (!c.loads) {
            EXPECT_EQ(l.output, "Invalid file.\n");
        }
        hvl_FreeTune(l.tune);
    }
}

// Patches header counts: the low nibble of byte 6 with byte 7 is the position count, byte 10 the
// track length and byte 12 the instrument count. Each case raises one count past what the loader
// takes. The loader then prints the three counts, comma-separated, before refusing.
TEST(HvlLoadTest, LimitsPrintTheCountsAndRefuse) {
    struct {
        int positions, trackLength, instruments;
        const char* printed;
    } cases[] = {{1001, 4, 1, "1001,4,1\n"}, {1, 65, 1, "1,65,1\n"}, {1, 4, 65, "1,4,65\n"}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = makeHvl(basicTune(false));
        // Masking with 0xF0 keeps the high nibble of byte 6, which the position count does not
        // use.
        bytes[6] = static_cast<uint8_t>((bytes[6] & 0xF0) | (c.positions >> 8));
        bytes[7] = static_cast<uint8_t>(c.positions);
        bytes[10] = static_cast<uint8_t>(c.trackLength);
        bytes[12] = static_cast<uint8_t>(c.instruments);
        Loaded l = load(bytes);
        EXPECT_EQ(l.tune, nullptr);
        EXPECT_EQ(l.output, std::string(c.printed) + "Invalid file.\n");
    }
}

// With track0Stored false, track 0 is absent from the file and loads as 64 empty rows. An empty
// step is the single byte 0x3F and a full step takes five bytes. So track 1 here is 3 + 5 = 8
// bytes, and track 2 starts at track1 + 8.
TEST(HvlLoadTest, TrackZeroNotStoredIsEmptyAndShortStepsTakeOneByte) {
    HvlTuneSpec spec = basicTune(false);
    spec.track0Stored = false;
    spec.tracks = {{}, {{}, {}, {}, {30, 1, 0x1, 5, 0x2, 6}}, {{40}}};
    std::vector<uint8_t> bytes = makeHvl(spec);
    // Header 16 bytes, one position of 4 channels, then track 1: three
    // one-byte empty steps and a five-byte one.
    size_t track1 = 16 + 8;
    EXPECT_EQ(bytes[track1], 0x3F);
    EXPECT_EQ(bytes[track1 + 3], 30);
    EXPECT_EQ(bytes[track1 + 8], 40);  // track 2 starts right after
    Loaded l = load(bytes);
    ASSERT_NE(l.tune, nullptr) << l.output;
    for (int row = 0; row < 64; ++row) EXPECT_EQ(l.tune->Tracks[0][row].note, 0);
    EXPECT_EQ(l.tune->Tracks[1][3].note, 30);
    EXPECT_EQ(l.tune->Tracks[1][3].fx, 1);
    EXPECT_EQ(l.tune->Tracks[1][3].fxb, 2);
    EXPECT_EQ(l.tune->Tracks[1][3].fxbParam, 6);
    EXPECT_EQ(l.tune->Tracks[2][0].note, 40);
    hvl_FreeTune(l.tune);
}

// Entry a fills both command slots with AHX-sensitive values. Entry b checks that commands 5 and 3
// keep their numbers in both formats.
TEST(HvlLoadTest, PlayListEntriesOfBothFormats) {
    for (bool ahx : {false, true}) {
        HvlTuneSpec spec = basicTune(ahx);
        HvlPlistEntrySpec a, b;
        a.note = 37;
        a.waveform = 3;
        a.fixed = 1;
        a.fx[0] = 6;
        a.fx[1] = 7;
        a.fxParam[0] = 0x40;
        a.fxParam[1] = 9;
        b.fx[0] = 5;
        b.fx[1] = 3;
        spec.instruments[0].plist = {a, b};
        spec.instruments[0].plistSpeed = 3;
        Loaded l = load(makeHvl(spec));
        ASSERT_NE(l.tune, nullptr) << l.output;
        const hvl_plist& list = l.tune->Instruments[1].playList;
        ASSERT_EQ(list.length, 2);
        EXPECT_EQ(list.speed, 3);
        EXPECT_EQ(list.entries[0].note, 37);
        EXPECT_EQ(list.entries[0].waveform, 3);
        EXPECT_EQ(list.entries[0].fixed, 1);
        // AHX commands 6 and 7 are 12 and 15; HVL ones stay.
        EXPECT_EQ(list.entries[0].fx[0], ahx ? 12 : 6);
        EXPECT_EQ(list.entries[0].fx[1], ahx ? 15 : 7);
        EXPECT_EQ(list.entries[0].fxParam[0], 0x40);
        EXPECT_EQ(list.entries[1].fx[0], 5);
        EXPECT_EQ(list.entries[1].fx[1], 3);
        hvl_FreeTune(l.tune);
    }
}

// With ten positions, a restart of 10 loads as 9, the last position. A mix gain of 50 percent
// becomes 50 × 256 / 100 = 128. Pans are checked for eight voices, more than the six channels.
TEST(HvlLoadTest, HeaderFields) {
    HvlTuneSpec spec = basicTune(false);
    spec.positions.assign(10, {{1, 0}});
    spec.restart = 10;
    spec.channels = 6;
    spec.mixGain = 50;
    spec.stereo = 2;
    spec.speedMultiplier = 3;
    Loaded l = load(makeHvl(spec));
    ASSERT_NE(l.tune, nullptr) << l.output;
    EXPECT_EQ(l.tune->Restart, 9);
    EXPECT_EQ(l.tune->PositionNr, 10);
    EXPECT_EQ(l.tune->Channels, 6);
    EXPECT_EQ(l.tune->mixgain, 128);
    EXPECT_EQ(l.tune->SpeedMultiplier, 3);
    // Stereo index 2: left 64, right 193.
    const int pans[8] = {64, 193, 193, 64, 64, 193, 193, 64};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(l.tune->Voices[c].Pan, pans[c]) << c;
        EXPECT_EQ(l.tune->Voices[c].PanMultLeft, panning_left[pans[c]]);
    }
    hvl_FreeTune(l.tune);

    // AHX: the gain comes from the loader's stereo index.
    for (uint32_t stereo : {0u, 4u}) {
        Loaded a = load(makeHvl(basicTune(true)), stereo);
        ASSERT_NE(a.tune, nullptr);
        EXPECT_EQ(a.tune->mixgain, stereo == 0 ? 73 * 256 / 100 : 256);
        EXPECT_EQ(a.tune->Voices[1].Pan, stereo == 0 ? 128 : 255);
        hvl_FreeTune(a.tune);
    }
}

// Byte 8 read this way gives 13 << 2 as 17 channels (13 + 4). Claiming 9 instruments or 40 tracks
// when the file stores fewer makes reading run past the music data.
TEST(HvlLoadTest, MalformedFilesAreInvalid) {
    std::vector<uint8_t> good = makeHvl(basicTune(false));
    auto patched = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    HvlTuneSpec longWave = basicTune(false);
    longWave.instruments[0].waveLength = 6;
    HvlTuneSpec noPositions = basicTune(false);
    noPositions.positions.clear();
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"17 channels", patched(8, 13 << 2)},
        {"stereo index 5", patched(15, 5)},
        {"wave length 6", makeHvl(longWave)},
        {"no positions", makeHvl(noPositions)},
        {"too many instruments for the file", patched(12, 9)},
        {"too many tracks for the file", patched(11, 40)},
    };
    for (const auto& c : cases) {
        Loaded l = load(c.bytes);
        EXPECT_EQ(l.tune, nullptr) << c.what;
        EXPECT_EQ(l.output, "Invalid file.\n") << c.what;
    }
    // Every truncation of a good file of either format inside its music data
    // is refused cleanly; one inside the name table loads.
    for (bool ahx : {false, true}) {
        std::vector<uint8_t> bytes = makeHvl(basicTune(ahx));
        // Bytes 4 and 5 hold the big-endian offset of the name table. Every cut below that offset
        // must be refused, and every cut at or past it must load.
        const size_t nameTable = static_cast<size_t>(bytes[4] << 8 | bytes[5]);
        ASSERT_LT(nameTable, bytes.size());
        for (size_t size = 0; size < bytes.size(); ++size) {
            Loaded l = load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size)));
            EXPECT_EQ(l.tune != nullptr, size >= nameTable) << ahx << " " << size;
            hvl_FreeTune(l.tune);
        }
    }
}

// A tune of three instruments, all of them heard.
HvlTuneSpec namedTune(bool ahx) {
    // Each instrument gets its own wave length and waveform, so the three sound different. Track 1
    // plays instruments 1, 2, 3 and 1 in its four rows.
    HvlTuneSpec spec = basicTune(ahx);
    spec.tracks = {{}, {{25, 1}, {30, 2}, {34, 3}, {27, 1, 0xC, 0x20}}};
    const char* names[] = {"lead", "bass", "drum"};
    spec.instruments.clear();
    for (int i = 0; i < 3; ++i) {
        HvlInstrumentSpec ins;
        ins.name = names[i];
        ins.waveLength = static_cast<uint8_t>(2 + i);
        HvlPlistEntrySpec entry;
        entry.waveform = static_cast<uint8_t>(1 + i);
        ins.plist = {entry};
        spec.instruments.push_back(ins);
    }
    return spec;
}

// One frame at 48000 Hz is 960 stereo samples of 16 bits, 3840 bytes. Left starts at offset 0 and
// right at offset 2, each advancing 4 bytes per sample.
std::vector<int8_t> decodeFrames(hvl_tune* tune, int frames) {
    std::vector<int8_t> out(static_cast<size_t>(frames) * 3840);
    for (int f = 0; f < frames; ++f) hvl_DecodeFrame(tune, &out[static_cast<size_t>(f) * 3840], &out[static_cast<size_t>(f) * 3840 + 2], 4);
    return out;
}

TEST(HvlLoadTest, ACutNameTableLoadsWithTheCutNamesEmptyAndPlaysTheSame) {
    for (bool ahx : {false, true}) {
        const std::vector<uint8_t> full = makeHvl(namedTune(ahx));
        const size_t table = static_cast<size_t>(full[4] << 8 | full[5]);
        // "tune", "lead", "bass", "drum", each NUL-terminated, end the file.
        ASSERT_EQ(full.size(), table + 20);
        Loaded whole = load(full);
        ASSERT_NE(whole.tune, nullptr) << whole.output;
        const std::vector<int8_t> heard = decodeFrames(whole.tune, 60);
        // This guards against a silent reference, so matching later outputs shows the music really
        // played.
        ASSERT_NE(std::count(heard.begin(), heard.end(), 0), static_cast<long>(heard.size()));
        hvl_FreeTune(whole.tune);
        // The file is truncated at the table and the offset's high byte is set to 0x7F, so the
        // offset lies far past the end.
        std::vector<uint8_t> pastTheEnd = full;
        pastTheEnd.resize(table);
        pastTheEnd[4] = 0x7F;
        struct {
            const char* what;
            std::vector<uint8_t> bytes;
            const char* names[4];
        } cases[] = {
            {"whole", full, {"tune", "lead", "bass", "drum"}},
            {"cut after the second name", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(table + 10)), {"tune", "lead", "", ""}},
            {"cut inside the third name", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(table + 12)), {"tune", "lead", "", ""}},
            {"last name unterminated", std::vector<uint8_t>(full.begin(), full.end() - 1), {"tune", "lead", "bass", ""}},
            {"no name table", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(table)), {"", "", "", ""}},
            {"name table past the end", pastTheEnd, {"", "", "", ""}},
        };
        for (const auto& c : cases) {
            Loaded l = load(c.bytes);
            ASSERT_NE(l.tune, nullptr) << ahx << " " << c.what;
            EXPECT_EQ(l.output, "") << c.what;
            EXPECT_STREQ(l.tune->Name, c.names[0]) << c.what;
            for (int i = 1; i <= 3; ++i) EXPECT_STREQ(l.tune->Instruments[i].name, c.names[i]) << c.what << " " << i;
            EXPECT_EQ(decodeFrames(l.tune, 60), heard) << ahx << " " << c.what;
            hvl_FreeTune(l.tune);
        }
        // Cut music data is still refused.
        Loaded cut = load(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(table - 1)));
        EXPECT_EQ(cut.tune, nullptr) << ahx;
        EXPECT_EQ(cut.output, "Invalid file.\n");
    }
}

// A missing file, a directory and a name differing only in case each take their own path.
// hvl_FreeTune must accept null.
TEST(HvlLoadTest, FileErrorsHaveTheirMessages) {
    ScratchDir scratch;
    testing::internal::CaptureStdout();
    EXPECT_EQ(hvl_LoadTune("missing.hvl", 48000, 4), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to find 'missing.hvl'\n");
    scratch.makeDir("folder");
    testing::internal::CaptureStdout();
    EXPECT_EQ(hvl_LoadTune("folder", 48000, 4), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad file!\n");
    ASSERT_TRUE(writeHvl("Tune.HVL", basicTune(false)));
    hvl_tune* tune = hvl_LoadTune("tune.hvl", 48000, 4);  // case-insensitive like the file layer
    EXPECT_NE(tune, nullptr);
    hvl_FreeTune(tune);
    hvl_FreeTune(nullptr);
}

}  // namespace
