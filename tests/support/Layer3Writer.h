#pragma once
// A small layer III encoder back end for the decoder tests: it writes frames
// from quantised values and side information chosen by the test, so streams
// can carry what encoders never write (mixed blocks, intensity stereo in
// every form, illegal intensity positions, big values over the whole
// spectrum). Scale-factor widths, region ends and code words follow the
// standard and its tables; the main data of each frame goes into the bit
// reservoir as early as main_data_begin allows.
#include <cstdint>
#include <string>
#include <vector>

struct Layer3Channel {
    int globalGain = 170;
    int scalefacCompress = 0;   // 4 bits (MPEG-1) or 9 bits (MPEG-2)
    int blockType = 0;          // 0 without window switching; 1, 2 or 3 with it
    bool mixed = false;
    int tableSelect[3] = {-1, -1, -1};   // -1: the smallest table that holds the region
    int subblockGain[3] = {};
    int region0Count = 7;
    int region1Count = 7;
    int preflag = 0;            // MPEG-1 only
    int scalefacScale = 0;
    int count1Table = 0;
    int scalefacL[22] = {};
    int scalefacS[13][3] = {};
    // Quantised values in bit-stream order (short bands band by band,
    // window by window).
    int values[576] = {};
    // Pairs coded as big values; -1: just enough for every value above 1.
    int bigValues = -1;
    // Bits after the count1 codes, counted in part2_3_length: zero
    // quadruples while they stay below line 576 (whole codes only), then
    // filler bits the decoder must skip.
    int stuffing = 0;
};

struct Layer3Frame {
    int ID = 1;
    int samplingFrequency = 0;
    int bitrateIndex = 14;
    int mode = 0;
    int modeExtension = 0;
    int scfsi[2][4] = {};
    Layer3Channel granule[2][2];   // [gr][ch]; MPEG-2 uses granule 0
    // Ancillary bytes left before this frame's main data, as far as the
    // reservoir and the frame's own slot allow; the main data then starts
    // later than it could (a smaller main_data_begin).
    int gap = 0;
    // main_data_begin itself when not -1; the frame fails when its main
    // data cannot start there.
    int mainDataBegin = -1;
    // The padding bit; -1: as encoders set it.
    int padding = -1;
};

class Layer3Writer {
public:
    // Appends a frame; false (with error() set) when a value cannot be coded
    // with its table or the main data does not fit in the reservoir.
    bool add(const Layer3Frame& frame);
    const std::vector<uint8_t>& bytes() const { return stream; }
    const std::string& error() const { return message; }
    // The last frame's main_data_begin, and how many earlier frames' slots
    // its main data starts back in.
    int mainDataBegin() const { return lastBegin; }
    int framesBack() const { return lastFramesBack; }
    // Main-data bytes of all frames so far: where a decoder that keeps
    // every frame's main data in order stands.
    long long mainDataBytes() const { return slotBytes; }
    // Main-data bytes the frame would carry as the next one (its length
    // less header and side information, with the padding it would get).
    int slotOf(const Layer3Frame& frame) const;

    // Short band table row and long band table row of a frame (last line of
    // each band), for tests that place values band by band.
    static const int* longBands(int ID, int samplingFrequency);
    static const int* shortBands(int ID, int samplingFrequency);
    // Width in bits of each scale factor the frame carries for a granule and
    // channel: long band b, short band b (all three windows); -1 where none
    // is sent (taken from granule 0, or outside the block's bands).
    static void scalefactorWidths(const Layer3Frame& frame, int gr, int ch, int longWidth[22], int shortWidth[13]);

private:
    struct FrameLength {
        int bytes, sideBytes, padding;
        int fs;
        int rest;   // padding remainder before this frame's padding is taken
    };
    FrameLength frameLength(const Layer3Frame& frame) const;
    bool fail(const std::string& text);
    // Main data of one granule and channel appended to bits; its part 2
    // and 3 length in bits, -1 on failure.
    int writeGranule(class MpegBitWriter& bits, const Layer3Frame& frame, int gr, int ch);
    int writeScalefactors(class MpegBitWriter& bits, const Layer3Frame& frame, int gr, int ch);
    bool writeHuffman(class MpegBitWriter& bits, const Layer3Frame& frame, const Layer3Channel& c);

    std::vector<uint8_t> stream;
    // Stream offset and size of every frame's main-data slot, in order.
    std::vector<std::pair<size_t, int>> slots;
    long long reservoirEnd = 0;   // first free byte of the main-data sequence
    long long slotBytes = 0;      // main-data bytes of all frames so far
    int paddingRest = 0;
    int lastBegin = 0;
    int lastFramesBack = 0;
    std::string message;
};
