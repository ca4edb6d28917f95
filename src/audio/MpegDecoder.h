#pragma once
// MPEG audio layer II and III decoder: one stream at a time, decoded from a
// whole file in memory that the caller owns and keeps alive while decoding.
//
// The state keeps the names the decoder's design uses (readPosition, data,
// append, s, res, ...) so the stages can be followed and tested one by one.
// Per frame the caller runs gethdr, getcrc when protection_bit is 0, then
// layer2_frame or layer3_frame; each frame decoder hands every finished PCM
// block to printout, which passes it to the sink. Not thread-safe; one
// decoder per thread.
#include <cstdint>
#include <functional>
#include <string>

#include "AUDIO_HEADER.h"
#include "SIDE_INFO.h"

class MpegDecoder {
public:
    // Receives each PCM block: samples 16-bit, interleaved left, right when
    // nch is 2, 576 sample frames long. Valid only during the call.
    using PcmSink = std::function<void(const int16_t* samples, int frames, int nch)>;

    // gethdr results.
    static constexpr int headerOk = 0;
    static constexpr int headerEnd = 1;        // the input block is used up
    static constexpr int headerMpeg25 = 2;
    static constexpr int headerLayer1 = 4;
    static constexpr int headerFreeFormat = 16;

    static constexpr int ringSize = 4096;
    static constexpr int maxFill = 2048;       // spill area behind the ring

    MpegDecoder();

    // Stream set-up: the input block (not owned), then the reset of every
    // stream state. initialise_decoder builds the shared tables once per
    // process, however often it is called (MpegFormulaTables: premultiply,
    // imdct_init, calculate_t43 and the rest).
    void setInput(const uint8_t* bytes, int size);
    void initialise_globals();
    static void initialise_decoder();
    void setPcmSink(PcmSink sink) { pcmSink = std::move(sink); }
    // The instructions poly runs on: each form gives the same samples.
    // The best the processor has is the default; tests pick lower ones to
    // check them too (a form the processor lacks gives the best it has).
    // Returns the previous form.
    enum class SynthesisForm { plain, sse2, avx2 };
    static SynthesisForm setSynthesisForm(SynthesisForm form);
    // Whether the layer III inverse transform and requantisation take their
    // AVX2 form where the CPU has it (the same operations, the same
    // samples); tests turn it off to check the base form as well. Returns
    // the previous setting.
    static bool setWideLayer3(bool on);
    static bool wideLayer3();

    // Input layer.
    unsigned getbits(int n);   // defined below: inlined into the frame loops
    int fillbfr(unsigned n);
    int gethdr(AUDIO_HEADER* header);
    void parse_header(AUDIO_HEADER* header);
    void getcrc();
    void report_header_error(int code) const;
    void show_header(const AUDIO_HEADER* header);
    void dump(const int* lengths) const;

    // Synthesis.
    void imdct(int block_type, int sb, int ch);
    void poly(int ch, int i);
    void printout();

    // Layer II.
    int layer2_frame(AUDIO_HEADER* header, int unused);
    static unsigned convert_samplecode(unsigned code, unsigned levels, unsigned short out[3]);
    static float requantize_sample(unsigned short s, unsigned short levels, float scale, float offset, float factor);

    // Layer III.
    void getinfo(AUDIO_HEADER* header, SIDE_INFO* info);
    int decode_scalefactors(SIDE_INFO* info, AUDIO_HEADER* header, int gr, int ch);
    int huffman_decode(int table, int* x, int* y);
    int decode_huffman_data(SIDE_INFO* info, int gr, int ch, int part2_length);
    void requantize_mono(int gr, int ch, SIDE_INFO* info, AUDIO_HEADER* header);
    void requantize_ms(int gr, SIDE_INFO* info, AUDIO_HEADER* header);
    // bound[0..2]: the first intensity-coded line within each short window
    // (as t_s[b] + 1); bound[3]: the first intensity-coded line of a long
    // block or of the long part of a mixed block.
    int find_isbound(int* bound, int gr, SIDE_INFO* info, AUDIO_HEADER* header);
    void requantize_downmix(int gr, SIDE_INFO* info, AUDIO_HEADER* header);
    // Butterflies across the subband boundaries below `subbands`: all of
    // them for long blocks, the one inside the long part of a mixed block.
    void alias_reduction(int ch, int subbands = 32);
    int layer3_frame(AUDIO_HEADER* header, int unused);
    // Transform and synthesis of one granule of one channel from xr.
    void synthesiseGranule(int gr, int ch);

    // Options.
    int A_DOWNMIX = 0;
    int A_QUIET = 0;
    int A_DUMP_BINARY = 0;
    int output = 1;
    std::string infile;   // shown by show_header

    // Input block.
    const uint8_t* inBuffer = nullptr;
    int filesize = 0;
    unsigned readPosition = 0;

    // Staging buffer of header, CRC and side information; 4 bytes of slack
    // so the 32-bit window read never leaves it.
    uint8_t _buffer[36] = {};
    int _bptr = 0;

    // Main-data ring: bytes 0..4095, a mirror of bytes 0..7 at 4096..4103,
    // and the spill of a fill that runs past the end.
    uint8_t buffer[ringSize + maxFill] = {};
    int append = 0;
    int data = 0;   // bit index, modulo 32768

    // Synthesis state.
    float xr[2][576] = {};
    float s[2][32][18] = {};
    float res[32][18] = {};
    int16_t sample_buffer[1152] = {};
    int nch = 0;

    // Layer III state. Scale factors are [gr][ch][band] (MPEG-2 uses
    // granule 0); is holds the quantised values in bit-stream order, with
    // two entries for the tail of a count1 quadruple starting at 574.
    SIDE_INFO info;
    int scalefac_l[2][2][22] = {};
    int scalefac_s[2][2][13][3] = {};
    int is_max[21] = {};
    int intensity_scale = 0;
    int is[2][578] = {};
    int non_zero[2] = {};
    int no_of_imdcts[2] = {};
    const int* t_l;   // last line of each band at the current sampling frequency
    const int* t_s;
    int f_bdirty = 1;
    int bclean_bytes = 0;

private:
    unsigned stagingBits(int n);
    float longFactor(const SIDE_INFO* info, int gr, int ch, int band, bool preemphasis) const;
    float shortFactor(const SIDE_INFO* info, int gr, int ch, int band, int window) const;
    const uint16_t* reorderTable(const AUDIO_HEADER* header) const;
    // The intensity position of long band `band` (window -1) or of short
    // band `band` in `window`, with its illegal value (MPEG-2), for a bound
    // (first intensity-coded line) of `bound`.
    void intensityPosition(int gr, int band, int window, int bound, const AUDIO_HEADER* header, int& pos,
                           int& isMax) const;
    void stereoLine(int line, int out, float f0, float f1, bool ms, bool intensity, int pos, int isMax,
                    const AUDIO_HEADER* header);
    int stereoShortBands(int gr, int firstBand, int j, int n, const int* bound, bool ms, SIDE_INFO* info,
                         const AUDIO_HEADER* header);
    bool copyInput(uint8_t* to, unsigned n);

    // Polyphase history: the last 16 matrixing results (64 values each) of
    // each channel, newest at historyStart; aligned for whole-vector loads.
    alignas(64) float history[2][1024] = {};
    int historyStart[2] = {};
    // Matrixing done ahead for the next slots of one channel, with the
    // inputs it was done for; ahead: the channel, the first slot and the
    // number of slots.
    float aheadInput[4][32] = {};
    float aheadOutput[4][64] = {};
    int ahead[3] = {-1, 0, 0};

    bool layer2NoTableReported = false;
    bool headerShown = false;   // the first show_header names the file size
    PcmSink pcmSink;
};

inline unsigned MpegDecoder::getbits(int n) {
    if (n <= 0) return 0;
    const int byte = data >> 3;
    uint32_t word = static_cast<uint32_t>(buffer[byte]) << 24 | static_cast<uint32_t>(buffer[byte + 1]) << 16 |
                    static_cast<uint32_t>(buffer[byte + 2]) << 8 | buffer[byte + 3];
    word <<= data & 7;
    data = (data + n) & 32767;
    return word >> (32 - n);
}
