/*
 * Builds a Layer III MPEG audio stream frame by frame from the spectral values and side
 * information given in each Layer3Frame. add first writes each granule's scale factors and Huffman
 * codes into a separate bit buffer, because their length decides where the main data may start in
 * the bit reservoir. It then writes header and side information and places the main data across
 * this frame's slot and earlier ones. slotBytes, reservoirEnd, slots and paddingRest carry state
 * from frame to frame, so frames must be added in stream order. A failed add leaves all of it and
 * the stream unchanged and its reason in message.
 */
#include "Layer3Writer.h"

#include <algorithm>
#include <cstdlib>

#include "MpegBitWriter.h"
#include "MpegTables.h"

namespace {

bool windowSwitching(const Layer3Channel& c) { return c.blockType != 0; }
bool shortBlock(const Layer3Channel& c) { return c.blockType == 2; }

// Largest magnitude each pair table codes without escape bits.
int tableLimit(int table) {
    static constexpr int limits[16] = {0, 1, 2, 2, 0, 3, 3, 5, 5, 5, 7, 7, 7, 15, 0, 15};
    // Tables from 16 up add linbits escape bits above 15: with 1 linbit the limit is 15 + 2 - 1 =
    // 16.
    return table < 16 ? limits[table] : 15 + (1 << MpegTables::t_linbits[table]) - 1;
}

int smallestTable(int magnitude) {
    // The first table in this order whose limit covers the magnitude is chosen; -1 means none
    // does.
    for (int t : {0, 1, 2, 5, 7, 10, 13, 16, 17, 18, 19, 20, 21, 22, 23})
        if (magnitude <= tableLimit(t)) return t;
    return -1;
}

// The code word of a table entry: its bits right-aligned and its length.
bool codeFor(int table, int x, int y, uint32_t& code, int& length) {
    const uint32_t* words = MpegTables::tables[table];
    for (int i = 0; i < MpegTables::tableSizes[table]; ++i) {
        const uint32_t w = words[i];
        // Each packed entry holds x in bits 4 to 7, y in bits 0 to 3, the code length in bits 8 to
        // 12, and the code left-aligned at the top of the word.
        if (static_cast<int>((w >> 4) & 15) != x || static_cast<int>(w & 15) != y) continue;
        length = static_cast<int>((w >> 8) & 31);
        code = length ? w >> (32 - length) : 0;
        return true;
    }
    return false;
}

// Big values needed: every value above 1 inside them, and the count1
// quadruples after them ending by line 576.
int neededBigValues(const Layer3Channel& c) {
    if (c.bigValues >= 0) return c.bigValues;
    int lastBig = -1, last = -1;
    for (int j = 0; j < 576; ++j) {
        if (std::abs(c.values[j]) > 1) lastBig = j;
        if (c.values[j]) last = j;
    }
    int pairs = (lastBig + 2) / 2;
    while (last >= 2 * pairs && 2 * pairs + (last - 2 * pairs) / 4 * 4 + 4 > 576) ++pairs;
    return pairs;
}

// Region ends (lines) and the table of each region.
bool regions(const Layer3Frame& frame, const Layer3Channel& c, int ends[3], int tables[3]) {
    const int* t_l = MpegTables::t_b8_l[frame.ID & 1][frame.samplingFrequency % 3];
    const int bv = 2 * neededBigValues(c);
    if (!windowSwitching(c)) {
        // t_l holds each long band's last line, hence the + 1; both region ends are cut back to
        // the big-value end, and a region index past 21 reaches 576.
        const int region1 = c.region0Count + c.region1Count + 1;
        ends[0] = std::min(t_l[c.region0Count] + 1, bv);
        ends[1] = std::min(region1 <= 21 ? t_l[region1] + 1 : 576, bv);
    } else {
        // Short and mixed blocks: the first three short bands (36 lines);
        // start and stop blocks: the first eight long bands.
        ends[0] = std::min(shortBlock(c) ? 36 : t_l[7] + 1, bv);
        ends[1] = bv;
    }
    ends[2] = bv;
    for (int r = 0, from = 0; r < 3; from = ends[r++]) {
        int largest = 0;
        for (int j = from; j < ends[r]; ++j) largest = std::max(largest, std::abs(c.values[j]));
        // A given tableSelect is kept even when it is too small, and the check below then rejects
        // it.
        tables[r] = c.tableSelect[r] >= 0 ? c.tableSelect[r] : smallestTable(largest);
        if (tables[r] < 0 || largest > tableLimit(tables[r])) return false;
    }
    return true;
}

}  // namespace

const int* Layer3Writer::longBands(int ID, int samplingFrequency) { return MpegTables::t_b8_l[ID & 1][samplingFrequency % 3]; }
const int* Layer3Writer::shortBands(int ID, int samplingFrequency) { return MpegTables::t_b8_s[ID & 1][samplingFrequency % 3]; }

bool Layer3Writer::fail(const std::string& text) {
    message = text;
    return false;
}

void Layer3Writer::scalefactorWidths(const Layer3Frame& frame, int gr, int ch, int longWidth[22], int shortWidth[13]) {
    const Layer3Channel& c = frame.granule[gr][ch];
    // -1 marks a band whose scale factor is not sent; writeScalefactors skips it.
    std::fill(longWidth, longWidth + 22, -1);
    std::fill(shortWidth, shortWidth + 13, -1);
    if (frame.ID == 1) {
        const int slen1 = MpegTables::t_slen1[c.scalefacCompress & 15], slen2 = MpegTables::t_slen2[c.scalefacCompress & 15];
        if (shortBlock(c)) {
            if (c.mixed) std::fill(longWidth, longWidth + 8, slen1);
            for (int b = c.mixed ? 3 : 0; b < 12; ++b) shortWidth[b] = b < 6 ? slen1 : slen2;
        } else {
            static constexpr int groupStart[5] = {0, 6, 11, 16, 21};
            // In granule 1 a group whose scfsi bit is set reuses granule 0's factors and stays -1;
            // band 21 is never sent.
            for (int g = 0; g < 4; ++g)
                if (gr == 0 || !frame.scfsi[ch][g])
                    std::fill(longWidth + groupStart[g], longWidth + groupStart[g + 1], g < 2 ? slen1 : slen2);
        }
        return;
    }
    // Widths and band counts of the lower sampling frequencies.
    int slen[4] = {};
    int rule = 0;
    // For the right channel of joint stereo with intensity stereo on, half of scalefacCompress
    // selects the widths, split by other rules.
    const bool intensity = (frame.modeExtension & 1) && frame.mode == 1 && ch == 1;
    if (intensity) {
        const int isc = c.scalefacCompress >> 1;
        if (isc < 180) {
            slen[0] = isc / 36, slen[1] = isc % 36 / 6, slen[2] = isc % 6;
        } else if (isc < 244) {
            const int t = isc - 180;
            slen[0] = t % 64 / 16, slen[1] = t % 16 / 4, slen[2] = t % 4, rule = 1;
        } else {
            const int t = isc - 244;
            slen[0] = t / 3, slen[1] = t % 3, rule = 2;
        }
    } else {
        const int v = c.scalefacCompress;
        if (v < 400) {
            // Example: 100 gives widths 1, 1, 1 and 0 under rule 0.
            slen[0] = v / 16 / 5, slen[1] = v / 16 % 5, slen[2] = v % 16 / 4, slen[3] = v % 4;
        } else if (v < 500) {
            const int t = v - 400;
            slen[0] = t / 4 / 5, slen[1] = t / 4 % 5, slen[2] = t % 4, rule = 1;
        } else {
            const int t = v - 500;
            slen[0] = t / 3, slen[1] = t % 3, rule = 2;
        }
    }
    const int kind = shortBlock(c) ? (c.mixed ? 2 : 1) : 0;
    int nr[4];
    // The table gives each group's band count for this split, rule and block kind; short-block
    // counts are in windows, three per band, hence the / 3 below.
    for (int g = 0; g < 4; ++g) nr[g] = MpegTables::spooky_table[intensity][rule][kind][g];
    if (kind == 0) {
        for (int g = 0, b = 0; g < 4; ++g)
            for (int i = 0; i < nr[g]; ++i) longWidth[b++] = slen[g];
        return;
    }
    int b = 0;
    // Mixed blocks: six long bands come out of group 0's count, and the short bands start at band
    // 3.
    if (kind == 2) {
        std::fill(longWidth, longWidth + 6, slen[0]);
        nr[0] -= 6;
        b = 3;
    }
    for (int g = 0; g < 4; ++g)
        for (int i = 0; i < nr[g] / 3; ++i) shortWidth[b++] = slen[g];
}

int Layer3Writer::writeScalefactors(MpegBitWriter& bits, const Layer3Frame& frame, int gr, int ch) {
    const Layer3Channel& c = frame.granule[gr][ch];
    int longWidth[22], shortWidth[13];
    scalefactorWidths(frame, gr, ch, longWidth, shortWidth);
    const size_t start = bits.bitCount();
    bool fits = true;
    auto put = [&](int value, int width) {
        // A value outside its field is still written but makes the result -1; a width of 0 admits
        // only 0.
        if (value < 0 || value >= (1 << width)) fits = false;
        bits.put(static_cast<uint32_t>(value), width);
    };
    // Long bands first, then short bands with their three windows.
    for (int b = 0; b < 22; ++b)
        if (longWidth[b] >= 0) put(c.scalefacL[b], longWidth[b]);
    for (int b = 0; b < 13; ++b)
        if (shortWidth[b] >= 0)
            for (int w = 0; w < 3; ++w) put(c.scalefacS[b][w], shortWidth[b]);
    if (!fits) return -1;
    return static_cast<int>(bits.bitCount() - start);
}

bool Layer3Writer::writeHuffman(MpegBitWriter& bits, const Layer3Frame& frame, const Layer3Channel& c) {
    int ends[3], tables[3];
    if (!regions(frame, c, ends, tables)) return fail("value too large for its table");
    const int r0 = ends[0], r1 = ends[1], bv = ends[2];
    for (int j = 0; j < bv; j += 2) {
        const int table = tables[j < r0 ? 0 : j < r1 ? 1 : 2];
        const int linbits = MpegTables::t_linbits[table];
        const int x = c.values[j], y = c.values[j + 1];
        uint32_t code = 0;
        int length = 0;
        // Magnitudes above 15 are coded as 15 in the table with the excess in linbits, and each
        // nonzero value is followed by its sign bit, 1 for negative.
        if (!codeFor(table, std::min(std::abs(x), 15), std::min(std::abs(y), 15), code, length)) return fail("no code word");
        bits.put(code, length);
        for (int v : {x, y}) {
            if (std::abs(v) >= 15 && linbits > 0) bits.put(static_cast<uint32_t>(std::abs(v) - 15), linbits);
            if (v != 0) bits.put(v < 0 ? 1 : 0, 1);
        }
    }
    // A quadruple starting at 574 reaches two lines past the spectrum,
    // which stay 0.
    auto value = [&c](int j) { return j < 576 ? c.values[j] : 0; };
    int last = 575;
    while (last >= bv && c.values[last] == 0) --last;
    const int quadTable = 32 + (c.count1Table & 1);
    int j = bv;
    for (; j <= last; j += 4) {
        int q = 0;
        for (int i = 0; i < 4; ++i) {
            if (std::abs(value(j + i)) > 1) return fail("count1 value above 1");
            // The first line of a quadruple sets bit 8 and the fourth sets bit 1: values 1, 0, -1,
            // 0 give q = 10 and two sign bits.
            if (value(j + i)) q |= 8 >> i;
        }
        uint32_t code = 0;
        int length = 0;
        if (!codeFor(quadTable, q, 0, code, length)) return fail("no code word");
        bits.put(code, length);
        for (int i = 0; i < 4; ++i)
            if (value(j + i)) bits.put(value(j + i) < 0 ? 1 : 0, 1);
    }
    uint32_t zero = 0;
    int zeroLength = 0;
    if (!codeFor(quadTable, 0, 0, zero, zeroLength)) return fail("no code word");
    int left = c.stuffing;
    // The stuffing bits go out as extra all-zero quadruple codes while lines remain; only once
    // these reach 576 are the bits left written one at a time.
    for (; j < 576 && left >= zeroLength; j += 4, left -= zeroLength) bits.put(zero, zeroLength);
    if (j >= 576)
        for (; left > 0; --left) bits.put(left % 3 == 0 ? 1 : 0, 1);
    return true;
}

int Layer3Writer::writeGranule(MpegBitWriter& bits, const Layer3Frame& frame, int gr, int ch) {
    const int part2 = writeScalefactors(bits, frame, gr, ch);
    if (part2 < 0) return fail("scale factor too wide for its field"), -1;
    const size_t start = bits.bitCount();
    if (!writeHuffman(bits, frame, frame.granule[gr][ch])) return -1;
    return part2 + static_cast<int>(bits.bitCount() - start);
}

Layer3Writer::FrameLength Layer3Writer::frameLength(const Layer3Frame& frame) const {
    const bool mpeg1 = frame.ID == 1;
    const int channels = frame.mode == 3 ? 1 : 2;
    const int rate = MpegTables::t_bitrate[frame.ID][2][frame.bitrateIndex];
    const int fs = MpegTables::t_sampling_frequency[frame.ID][frame.samplingFrequency];
    // Padding as encoders set it: a byte whenever the fractional frame
    // lengths add up to one.
    const int numerator = rate * (mpeg1 ? 144000 : 72000);
    FrameLength length;
    length.fs = fs;
    length.rest = paddingRest + numerator % fs;
    length.padding = frame.padding >= 0 ? frame.padding : length.rest >= fs ? 1 : 0;
    length.bytes = numerator / fs + length.padding;
    // Four header bytes plus the side information: 17 or 32 bytes in MPEG-1, 9 or 17 otherwise,
    // for one or two channels.
    length.sideBytes = 4 + (mpeg1 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17));
    return length;
}

int Layer3Writer::slotOf(const Layer3Frame& frame) const {
    const FrameLength length = frameLength(frame);
    return length.bytes - length.sideBytes;
}

bool Layer3Writer::add(const Layer3Frame& frame) {
    const bool mpeg1 = frame.ID == 1;
    const int channels = frame.mode == 3 ? 1 : 2;
    const int granules = mpeg1 ? 2 : 1;

    // Main data first: its length decides main_data_begin.
    MpegBitWriter main;
    int length[2][2] = {};
    for (int gr = 0; gr < granules; ++gr)
        for (int ch = 0; ch < channels; ++ch)
            if ((length[gr][ch] = writeGranule(main, frame, gr, ch)) < 0) return false;

    const FrameLength frameSize = frameLength(frame);
    const int padding = frameSize.padding, frameBytes = frameSize.bytes, sideBytes = frameSize.sideBytes;
    const int slot = frameBytes - sideBytes;
    // main_data_begin has 9 bits in MPEG-1 and 8 otherwise, so main data starts at most 511 or 255
    // bytes before this frame's slot.
    const long long earliest = slotBytes - (mpeg1 ? 511 : 255);
    const long long mainBytes = static_cast<long long>(main.bytes.size());
    // Positions count in main-data bytes over all slots: slotBytes is where this frame's slot
    // starts, and reservoirEnd is where the previous main data ended.
    long long begin = std::max(reservoirEnd, earliest);
    if (begin + mainBytes > slotBytes + slot)
        return fail("main data does not fit: " + std::to_string(mainBytes) + " bytes, " +
                    std::to_string(slotBytes + slot - begin) + " free");
    // gap moves the start later, stopping at this slot's start or at the last start where the data
    // still fits; it never moves the start earlier.
    begin = std::max(begin, std::min(begin + frame.gap, std::min(slotBytes, slotBytes + slot - mainBytes)));
    if (frame.mainDataBegin >= 0) {
        const long long wanted = slotBytes - frame.mainDataBegin;
        if (wanted < std::max(reservoirEnd, earliest)) return fail("main_data_begin reaches used bytes");
        if (wanted + mainBytes > slotBytes + slot) return fail("main_data_begin too small for the main data");
        begin = wanted;
    }

    MpegBitWriter side;
    putHeader(side, {frame.ID, 1, 1, frame.bitrateIndex, frame.samplingFrequency, padding, frame.mode, frame.modeExtension});
    // main_data_begin is how many slot bytes before this frame's slot the main data starts.
    side.put(static_cast<uint32_t>(slotBytes - begin), mpeg1 ? 9 : 8);
    side.put(0, mpeg1 ? (channels == 1 ? 5 : 3) : (channels == 1 ? 1 : 2));
    if (mpeg1)
        for (int ch = 0; ch < channels; ++ch)
            for (int g = 0; g < 4; ++g) side.put(static_cast<uint32_t>(frame.scfsi[ch][g]), 1);
    for (int gr = 0; gr < granules; ++gr) {
        for (int ch = 0; ch < channels; ++ch) {
            const Layer3Channel& c = frame.granule[gr][ch];
            side.put(static_cast<uint32_t>(length[gr][ch]), 12);
            side.put(static_cast<uint32_t>(neededBigValues(c)), 9);
            side.put(static_cast<uint32_t>(c.globalGain), 8);
            side.put(static_cast<uint32_t>(c.scalefacCompress), mpeg1 ? 4 : 9);
            side.put(windowSwitching(c) ? 1 : 0, 1);
            int ends[3], tables[3];
            // Called again only for the table numbers; writeGranule has already passed the same
            // check.
            regions(frame, c, ends, tables);
            if (windowSwitching(c)) {
                side.put(static_cast<uint32_t>(c.blockType), 2);
                side.put(c.mixed ? 1 : 0, 1);
                for (int r = 0; r < 2; ++r) side.put(static_cast<uint32_t>(tables[r]), 5);
                for (int w = 0; w < 3; ++w) side.put(static_cast<uint32_t>(c.subblockGain[w]), 3);
            } else {
                for (int r = 0; r < 3; ++r) side.put(static_cast<uint32_t>(tables[r]), 5);
                side.put(static_cast<uint32_t>(c.region0Count), 4);
                side.put(static_cast<uint32_t>(c.region1Count), 3);
            }
            if (mpeg1) side.put(static_cast<uint32_t>(c.preflag), 1);
            side.put(static_cast<uint32_t>(c.scalefacScale), 1);
            side.put(static_cast<uint32_t>(c.count1Table), 1);
        }
    }
    // The side information must fill exactly the length frameLength assumed, or the slot offsets
    // would be wrong.
    if (static_cast<int>(side.bytes.size()) != sideBytes) return fail("side information length");

    const size_t frameStart = stream.size();
    stream.insert(stream.end(), side.bytes.begin(), side.bytes.end());
    // The frame is zero-filled to its full length, and its slot is recorded as a stream offset and
    // a size for place.
    stream.resize(frameStart + frameBytes, 0);
    slots.emplace_back(frameStart + sideBytes, slot);
    // Bytes of the main-data sequence to their places in the slots of this
    // and earlier frames.
    auto place = [&](long long at, uint8_t byte) {
        // Walks the slots back from the newest, subtracting each size until it finds the one that
        // holds the position at.
        long long base = slotBytes + slot;
        for (auto s = slots.rbegin(); s != slots.rend(); ++s) {
            base -= s->second;
            if (at >= base) {
                stream[s->first + static_cast<size_t>(at - base)] = byte;
                return;
            }
        }
    };
    // Ancillary bytes that a decoder reading them as main data would notice.
    for (long long at = reservoirEnd; at < begin; ++at) place(at, static_cast<uint8_t>(0x5A ^ (at * 37)));
    for (long long i = 0; i < mainBytes; ++i) place(begin + i, main.bytes[static_cast<size_t>(i)]);
    lastBegin = static_cast<int>(slotBytes - begin);
    lastFramesBack = 0;
    // Counts how many earlier slots the main data reaches into: 0 when it starts in this frame's
    // slot.
    for (long long base = slotBytes; base > begin && lastFramesBack + 1 < static_cast<int>(slots.size()); ++lastFramesBack)
        base -= slots[slots.size() - 2 - lastFramesBack].second;
    slotBytes += slot;
    reservoirEnd = begin + mainBytes;
    // With automatic padding the remainder carries over, less fs whenever a byte was padded; a
    // forced padding leaves it as it was.
    if (frame.padding < 0) paddingRest = frameSize.rest - padding * frameSize.fs;
    return true;
}
