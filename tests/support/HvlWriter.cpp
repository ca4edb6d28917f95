/*
 * Serialises an HvlTuneSpec into module bytes: header, subsong list, position table, track steps,
 * instruments with their play lists, then a name table. put16 writes every two-byte field high
 * byte first. The name table's offset is written as zero and patched into bytes 4 and 5 once
 * everything before it is in place. AHX and HVL differ in header fields, step size and play-list
 * entry size, and spec.ahx picks the layout throughout.
 */
#include "HvlWriter.h"

#include <cstdio>

namespace {

void put8(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value));
}

void put16(std::vector<uint8_t>& out, int value) {
    put8(out, value >> 8);
    put8(out, value);
}

void putStep(std::vector<uint8_t>& out, const HvlTuneSpec& spec, const HvlStepSpec& s) {
    if (spec.ahx) {
        // Three bytes: the note shifted above the instrument's upper two bits, the instrument's
        // lower four bits beside the effect nibble, then the parameter.
        put8(out, s.note << 2 | ((s.instrument >> 4) & 3));
        put8(out, (s.instrument & 15) << 4 | (s.fx & 15));
        put8(out, s.fxParam);
        return;
    }
    bool empty = s.note == 0 && s.instrument == 0 && s.fx == 0 && s.fxParam == 0 && s.fxb == 0 && s.fxbParam == 0;
    // An all-zero step shrinks to the single byte 0x3F; any other step takes five bytes, the two
    // effect numbers sharing one byte.
    if (empty && spec.shortEmptySteps) {
        put8(out, 0x3F);
        return;
    }
    put8(out, s.note);
    put8(out, s.instrument);
    put8(out, (s.fx & 15) << 4 | (s.fxb & 15));
    put8(out, s.fxParam);
    put8(out, s.fxbParam);
}

void putInstrument(std::vector<uint8_t>& out, const HvlTuneSpec& spec, const HvlInstrumentSpec& ins) {
    uint8_t b[22] = {};
    b[0] = ins.volume;
    // filterSpeed is split: bits 0 to 4 go into the top of byte 1 here, and bit 5 becomes the top
    // bit of byte 12; bytes 9 to 11 stay zero.
    b[1] = static_cast<uint8_t>((ins.filterSpeed & 31) << 3 | (ins.waveLength & 7));
    for (int i = 0; i < 7; ++i) b[2 + i] = ins.envelope[i];
    b[12] = static_cast<uint8_t>((ins.filterSpeed & 32) << 2 | (ins.filterLower & 127));
    b[13] = ins.vibratoDelay;
    b[14] = static_cast<uint8_t>((ins.hardCutRelease & 1) << 7 | (ins.hardCutFrames & 7) << 4 | (ins.vibratoDepth & 15));
    b[15] = ins.vibratoSpeed;
    b[16] = ins.squareLower;
    b[17] = ins.squareUpper;
    b[18] = ins.squareSpeed;
    b[19] = ins.filterUpper & 63;
    b[20] = ins.plistSpeed;
    b[21] = static_cast<uint8_t>(ins.plist.size());
    out.insert(out.end(), b, b + 22);
    for (const HvlPlistEntrySpec& e : ins.plist) {
        if (spec.ahx) {
            put8(out, (e.fx[1] & 7) << 5 | (e.fx[0] & 7) << 2 | ((e.waveform >> 1) & 3));
            put8(out, (e.waveform & 1) << 7 | (e.fixed & 1) << 6 | (e.note & 63));
        } else {
            put8(out, e.fx[0] & 15);
            put8(out, (e.fx[1] & 15) << 3 | (e.waveform & 7));
            put8(out, (e.fixed & 1) << 6 | (e.note & 63));
        }
        put8(out, e.fxParam[0]);
        put8(out, e.fxParam[1]);
    }
}

}  // namespace

std::vector<uint8_t> makeHvl(const HvlTuneSpec& spec) {
    std::vector<uint8_t> out;
    if (spec.ahx) {
        out = {'T', 'H', 'X', spec.version};
    } else {
        out = {'H', 'V', 'L', spec.version};
    }
    put16(out, 0);  // name table offset, filled in below
    int positions = static_cast<int>(spec.positions.size());
    // Example: track 0 stored, speedMultiplier 2 and 3 positions give (1 << 13) | 3 = 0x2003; an
    // unstored track 0 also sets the top bit.
    put16(out, (spec.track0Stored ? 0 : 0x8000) | ((spec.speedMultiplier - 1) & 3) << 13 | (positions & 0xFFF));
    if (spec.ahx)
        put16(out, spec.restart);
    else
        put16(out, ((spec.channels - 4) & 63) << 10 | (spec.restart & 0x3FF));
    put8(out, spec.trackLength);
    // The byte holds tracks.size() - 1, the highest track number, whether or not track 0 is
    // stored.
    put8(out, static_cast<int>(spec.tracks.size()) - 1);
    put8(out, static_cast<int>(spec.instruments.size()));
    put8(out, static_cast<int>(spec.subsongs.size()));
    if (!spec.ahx) {
        put8(out, spec.mixGain);
        put8(out, spec.stereo);
    }
    for (uint16_t first : spec.subsongs) put16(out, first);
    int perPosition = spec.ahx ? 4 : spec.channels;
    for (const auto& position : spec.positions)
        for (int c = 0; c < perPosition; ++c) {
            // Channels missing from a position are written as track 0 with no transpose.
            auto entry = c < static_cast<int>(position.size()) ? position[c] : std::pair<uint8_t, int8_t>{0, 0};
            put8(out, entry.first);
            put8(out, entry.second);
        }
    for (size_t t = spec.track0Stored ? 0 : 1; t < spec.tracks.size(); ++t)
        for (int row = 0; row < spec.trackLength; ++row) {
            const auto& track = spec.tracks[t];
            // Rows beyond a track's given steps are written as empty steps, so each stored track
            // has exactly trackLength rows.
            putStep(out, spec, row < static_cast<int>(track.size()) ? track[row] : HvlStepSpec{});
        }
    for (const HvlInstrumentSpec& ins : spec.instruments) putInstrument(out, spec, ins);
    size_t names = out.size();
    out[4] = static_cast<uint8_t>(names >> 8);
    out[5] = static_cast<uint8_t>(names);
    out.insert(out.end(), spec.title.begin(), spec.title.end());
    out.push_back(0);
    for (const HvlInstrumentSpec& ins : spec.instruments) {
        out.insert(out.end(), ins.name.begin(), ins.name.end());
        out.push_back(0);
    }
    return out;
}

bool writeHvl(const std::string& path, const HvlTuneSpec& spec) {
    std::vector<uint8_t> bytes = makeHvl(spec);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs before written is tested, so the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}
