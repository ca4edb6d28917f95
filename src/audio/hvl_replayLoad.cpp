// HVL and AHX tune loading. Both formats are big-endian; every read is
// bounded by the file size.
#include "hvl_replay.h"

#include "PrintableName.h"
#include "WholeFile.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Indexed by the stereo setting 0..4, which build checks before use. For example, setting 2 gives
// a left pan of 64 and a right pan of 193.
constexpr int32_t stereopan_left[5] = {128, 96, 64, 32, 0};
constexpr int32_t stereopan_right[5] = {128, 160, 193, 225, 255};
// AHX files hold no gain, so hvl_load_ahx picks one by stereo setting. Build turns the percentage
// into 256ths: 73 becomes 18688 / 100 = 186.
constexpr int32_t ahxMixGain[5] = {73, 74, 79, 86, 100};

// Bounded reader with a sticky error: a read past the end gives 0 and marks
// the file short.
struct Reader {
    const uint8_t* data;
    uint32_t size;
    uint32_t pos = 0;
    // Once set, bad stays set. Callers check it once after a run of reads, not after each read.
    bool bad = false;

    uint8_t u8() {
        if (pos >= size) {
            bad = true;
            return 0;
        }
        return data[pos++];
    }
    // The high byte is read in its own statement so the two reads happen in file order. For
    // example, bytes 0x12 0x34 give 0x1234.
    uint16_t u16() {
        uint16_t high = u8();
        return static_cast<uint16_t>(high << 8 | u8());
    }
    // A NUL-terminated text of at most 127 characters; true when terminated
    // inside the file.
    bool text(char* out) {
        // `out` must hold 128 bytes. Text past 127 characters is dropped but still skipped up to
        // its NUL, so the next text starts in the right place.
        size_t n = 0;
        while (pos < size && data[pos] != 0) {
            if (n < 127) out[n++] = static_cast<char>(data[pos]);
            ++pos;
        }
        out[n] = 0;
        if (pos >= size) return false;
        ++pos;
        return true;
    }
};

// Fields common to both formats. commonHeader and the per-format loader fill them, then build
// reads them.
struct Header {
    bool ahx;
    uint32_t nameOffset, positions, speedMultiplier, channels, restart;
    uint32_t trackLength, trackNr, instruments, subsongs, mixGain, stereo;
    bool track0Stored;
};

hvl_tune* invalid() {
    puts("Invalid file.");
    return nullptr;
}

// Always consumes 22 bytes; bytes 9 to 11 are read and not kept. filterSpeed takes five bits from
// b[1] and a sixth from bit 7 of b[12]: b[1] = 0xF8 and b[12] = 0x80 give 31 | 32 = 63.
void readInstrumentHeader(Reader& in, hvl_instrument& ins) {
    uint8_t b[22];
    for (uint8_t& byte : b) byte = in.u8();
    ins.volume = b[0];
    ins.filterSpeed = static_cast<uint8_t>(((b[1] >> 3) & 31) | ((b[12] >> 2) & 32));
    // The low three bits allow 6 and 7; build rejects any value above 5.
    ins.waveLength = b[1] & 7;
    ins.envelope.aFrames = b[2];
    ins.envelope.aVolume = b[3];
    ins.envelope.dFrames = b[4];
    ins.envelope.dVolume = b[5];
    ins.envelope.sFrames = b[6];
    ins.envelope.rFrames = b[7];
    ins.envelope.rVolume = b[8];
    ins.filterLowerLimit = b[12] & 127;
    ins.vibratoDelay = b[13];
    // Byte 14 packs three fields: bit 7 is the release flag, bits 4..6 the release frames, bits
    // 0..3 the vibrato depth.
    ins.hardCutReleaseFrames = (b[14] >> 4) & 7;
    ins.hardCutRelease = (b[14] & 128) ? 1 : 0;
    ins.vibratoDepth = b[14] & 15;
    ins.vibratoSpeed = b[15];
    ins.squareLowerLimit = b[16];
    ins.squareUpperLimit = b[17];
    ins.squareSpeed = b[18];
    ins.filterUpperLimit = b[19] & 63;
    ins.playList.speed = b[20];
    ins.playList.length = b[21];
}

// An AHX entry takes 4 bytes and an HVL entry 5, the same sizes build skips while counting. AHX
// effect codes 6 and 7 become 12 and 15.
void readPlayListEntry(Reader& in, bool ahx, hvl_plsentry& e) {
    if (ahx) {
        uint8_t b0 = in.u8(), b1 = in.u8();
        auto remap = [](int fx) { return fx == 6 ? 12 : fx == 7 ? 15 : fx; };
        e.fx[0] = static_cast<int8_t>(remap((b0 >> 2) & 7));
        e.fx[1] = static_cast<int8_t>(remap(b0 >> 5));
        // Two bits come from b0 and the third from bit 7 of b1. For example, b0 = 0x01 and b1 =
        // 0x80 give 3, a square wave.
        e.waveform = static_cast<uint8_t>(((b0 & 3) << 1) | (b1 >> 7));
        e.fixed = (b1 >> 6) & 1;
        e.note = b1 & 63;
    } else {
        uint8_t b0 = in.u8(), b1 = in.u8(), b2 = in.u8();
        e.fx[0] = static_cast<int8_t>(b0 & 15);
        e.fx[1] = static_cast<int8_t>((b1 >> 3) & 15);
        e.waveform = b1 & 7;
        e.fixed = (b2 >> 6) & 1;
        e.note = b2 & 63;
    }
    e.fxParam[0] = static_cast<int8_t>(in.u8());
    e.fxParam[1] = static_cast<int8_t>(in.u8());
}

// The step is zeroed first, so the one-byte empty HVL form leaves no note, no instrument and no
// effects. AHX steps always take 3 bytes; HVL steps take 1 or 5.
void readStep(Reader& in, bool ahx, hvl_step& step) {
    step = hvl_step{};
    if (ahx) {
        uint8_t b0 = in.u8(), b1 = in.u8(), b2 = in.u8();
        step.note = b0 >> 2;
        step.instrument = static_cast<uint8_t>(((b0 & 3) << 4) | (b1 >> 4));
        step.fx = b1 & 15;
        step.fxParam = b2;
        return;
    }
    // 0x3F marks an empty step of one byte.
    if (in.pos < in.size && in.data[in.pos] == 0x3F) {
        ++in.pos;
        return;
    }
    step.note = in.u8();
    step.instrument = in.u8();
    uint8_t fx = in.u8();
    step.fx = fx >> 4;
    step.fxb = fx & 15;
    step.fxParam = in.u8();
    step.fxbParam = in.u8();
}

hvl_tune* build(const uint8_t* buffer, uint32_t length, const Header& h, uint32_t frequency) {
    // Rows fit the 64 columns of Tracks. trackNr is a single byte, so tracks 0..255 fit its 256
    // rows.
    if (h.positions > 1000 || h.trackLength > 64 || h.instruments > 64) {
        std::printf("%d,%d,%d\n", static_cast<int>(h.positions), static_cast<int>(h.trackLength),
                    static_cast<int>(h.instruments));
        return invalid();
    }
    // No positions would leave no restart position; more than 16 channels
    // exceed the voices; a stereo index past the pan tables has no pan.
    if (h.positions == 0 || h.channels > 16 || h.stereo > 4) return invalid();

    // Tracks and Voices make hvl_tune large, so a failed allocation returns null instead of
    // throwing.
    hvl_tune* ht = new (std::nothrow) hvl_tune();
    if (ht == nullptr) {
        puts("Out of memory!");
        return nullptr;
    }
    ht->Frequency = frequency;
    ht->FreqF = static_cast<double>(frequency);
    // These offsets point into the unfiltered set. Square is -1 because each voice builds its own
    // square wave.
    ht->WaveformTab[0] = hvlUnfiltered + hvlTriangles;
    ht->WaveformTab[1] = hvlUnfiltered + hvlSawtooths;
    ht->WaveformTab[2] = -1;
    ht->WaveformTab[3] = hvlUnfiltered + hvlNoise;
    ht->PositionNr = static_cast<uint16_t>(h.positions);
    // positions is non-zero here. For example, restart 12 with 10 positions becomes 9.
    ht->Restart = static_cast<uint16_t>(h.restart >= h.positions ? h.positions - 1 : h.restart);
    ht->SpeedMultiplier = static_cast<uint8_t>(h.speedMultiplier);
    ht->TrackLength = static_cast<uint8_t>(h.trackLength);
    ht->TrackNr = static_cast<uint8_t>(h.trackNr);
    ht->InstrumentNr = static_cast<uint8_t>(h.instruments);
    ht->SubsongNr = static_cast<uint8_t>(h.subsongs);
    ht->Channels = static_cast<uint8_t>(h.channels);
    ht->defstereo = static_cast<int32_t>(h.stereo);
    ht->defpanleft = stereopan_left[h.stereo];
    ht->defpanright = stereopan_right[h.stereo];
    ht->mixgain = static_cast<int32_t>(h.mixGain * 256 / 100);

    Reader in{buffer, length};
    // The subsong table follows the header: at byte 14 for AHX, and at byte 16 for HVL, whose
    // header adds the gain and stereo bytes.
    in.pos = h.ahx ? 14 : 16;
    ht->Subsongs.resize(h.subsongs);
    for (uint16_t& first : ht->Subsongs) first = in.u16();

    // An AHX position always stores four track and transpose pairs; an HVL position stores one
    // pair per channel.
    uint32_t perPosition = h.ahx ? 4 : h.channels;
    ht->Positions.resize(h.positions);
    for (hvl_position& position : ht->Positions) {
        for (uint32_t c = 0; c < perPosition; ++c) {
            position.track[c] = in.u8();
            position.transpose[c] = static_cast<int8_t>(in.u8());
        }
    }

    // When track 0 is not stored it keeps its zeroed steps. Tracks 1 through trackNr follow in
    // order.
    for (uint32_t t = h.track0Stored ? 0 : 1; t <= h.trackNr; ++t)
        for (uint32_t row = 0; row < h.trackLength; ++row) readStep(in, h.ahx, ht->Tracks[t][row]);
    // Checked here so the instrument pass starts from a position inside the file.
    if (in.bad) {
        hvl_FreeTune(ht);
        return invalid();
    }

    // Instruments: the headers first fix how many play-list entries follow.
    ht->Instruments.assign(h.instruments + 1, hvl_instrument{});
    std::vector<uint32_t> entryStart(h.instruments + 1, 0);
    // A first pass on a copy counts play-list entries, so PlayListEntries is sized once. Growing
    // it later would move the entries and leave each instrument's pointer dangling.
    Reader scan = in;
    uint32_t totalEntries = 0;
    for (uint32_t i = 1; i <= h.instruments; ++i) {
        readInstrumentHeader(scan, ht->Instruments[i]);
        entryStart[i] = totalEntries;
        uint32_t entries = static_cast<uint32_t>(ht->Instruments[i].playList.length);
        totalEntries += entries;
        // At most 255 entries of 5 bytes each, so the sum cannot wrap. Running past the file, or a
        // wave length above 5, rejects the tune.
        scan.pos += entries * (h.ahx ? 4 : 5);
        if (scan.pos > length) scan.bad = true;
        if (ht->Instruments[i].waveLength > 5) scan.bad = true;
        if (scan.bad) break;
    }
    if (scan.bad) {
        hvl_FreeTune(ht);
        return invalid();
    }
    ht->PlayListEntries.assign(totalEntries, hvl_plsentry{});
    for (uint32_t i = 1; i <= h.instruments; ++i) {
        hvl_instrument& ins = ht->Instruments[i];
        readInstrumentHeader(in, ins);
        // With no entries at all, every length is 0, so nothing is indexed and the pointer stays
        // null.
        ins.playList.entries = totalEntries != 0 ? &ht->PlayListEntries[entryStart[i]] : nullptr;
        for (int16_t e = 0; e < ins.playList.length; ++e) readPlayListEntry(in, h.ahx, ins.playList.entries[e]);
    }

    if (in.bad) {
        hvl_FreeTune(ht);
        return invalid();
    }
    // Many tunes end inside their name table; the music is whole, so they
    // play, with a cut or missing name left empty.
    Reader names{buffer, length};
    names.pos = h.nameOffset;
    bool named = names.text(ht->Name);
    if (!named) ht->Name[0] = 0;
    for (uint32_t i = 1; i <= h.instruments && named; ++i) {
        named = names.text(ht->Instruments[i].name);
        if (!named) ht->Instruments[i].name[0] = 0;
    }

    // Pans by channel, playback state and voices as for subsong 0.
    hvl_InitSubsong(ht, 0);
    return ht;
}

uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Bytes 4–5 give the name offset. In the flags word, bit 15 set means track 0 is not stored, bits
// 13–14 hold the speed multiplier minus one, and bits 0–11 hold the position count. For example,
// 0x2010 means track 0 is stored, the multiplier is 2 and there are 16 positions.
Header commonHeader(const uint8_t* buffer, bool ahx) {
    Header h{};
    h.ahx = ahx;
    h.nameOffset = be16(buffer + 4);
    uint16_t flags = be16(buffer + 6);
    h.track0Stored = (flags & 0x8000) == 0;
    h.speedMultiplier = ((flags >> 13) & 3) + 1;
    h.positions = flags & 0xFFF;
    h.trackLength = buffer[10];
    h.trackNr = buffer[11];
    h.instruments = buffer[12];
    h.subsongs = buffer[13];
    return h;
}

}  // namespace

hvl_tune* hvl_load_ahx(const uint8_t* buffer, uint32_t length, uint32_t defaultStereo, uint32_t frequency) {
    // Fourteen bytes cover every fixed header read that follows.
    if (buffer == nullptr || length < 14) return invalid();
    Header h = commonHeader(buffer, true);
    h.restart = be16(buffer + 8);
    h.channels = 4;
    h.stereo = defaultStereo;
    // A stereo setting above 4 gets gain 0 here, and build then rejects that setting.
    h.mixGain = defaultStereo <= 4 ? static_cast<uint32_t>(ahxMixGain[defaultStereo]) : 0;
    return build(buffer, length, h, frequency);
}

hvl_tune* hvl_load_hvl(const uint8_t* buffer, uint32_t length, uint32_t frequency) {
    if (buffer == nullptr || length < 16) return invalid();
    Header h = commonHeader(buffer, false);
    // The top six bits of byte 8 hold the channel count minus 4: 0x08 gives 6. The largest value,
    // 67, fails build's limit of 16.
    h.channels = (buffer[8] >> 2) + 4u;
    h.restart = be16(buffer + 8) & 0x3FF;
    h.mixGain = buffer[14];
    h.stereo = buffer[15];
    return build(buffer, length, h, frequency);
}

hvl_tune* hvl_ParseTune(const uint8_t* buffer, uint32_t length, uint32_t frequency, uint32_t defaultStereo) {
    // "THX" with a version byte below 3 is read as AHX, and "HVL" with a zero byte as HVL;
    // anything else is invalid.
    if (buffer != nullptr && length >= 4) {
        if (buffer[0] == 'T' && buffer[1] == 'H' && buffer[2] == 'X' && buffer[3] < 3)
            return hvl_load_ahx(buffer, length, defaultStereo, frequency);
        if (buffer[0] == 'H' && buffer[1] == 'V' && buffer[2] == 'L' && buffer[3] == 0)
            return hvl_load_hvl(buffer, length, frequency);
    }
    return invalid();
}

hvl_tune* hvl_LoadTune(const char* name, uint32_t frequency, uint32_t defaultStereo) {
    std::vector<uint8_t> bytes;
    // A null name is read as an empty path. Each failure status prints its own line and returns
    // null.
    switch (WholeFile::read(name != nullptr ? name : "", bytes)) {
    case WholeFile::Status::Read:
        break;
    case WholeFile::Status::Missing:
        std::printf("Unable to find '%s'\n", PrintableName::of(name).c_str());
        return nullptr;
    case WholeFile::Status::Directory:
    case WholeFile::Status::NotRegular:
        puts("Bad file!");
        return nullptr;
    case WholeFile::Status::CannotOpen:
        puts("Can't open file");
        return nullptr;
    case WholeFile::Status::ShortRead:
        puts("Unable to read from file!");
        return nullptr;
    }
    // Sizes are passed on as uint32_t, so a larger file is rejected.
    if (bytes.size() > 0xFFFFFFFFu) return invalid();
    return hvl_ParseTune(bytes.data(), static_cast<uint32_t>(bytes.size()), frequency, defaultStereo);
}

// Each instrument's play-list pointer points into the same tune's PlayListEntries, so both are
// freed together.
void hvl_FreeTune(hvl_tune* tune) {
    delete tune;
}
