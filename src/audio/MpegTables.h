#pragma once
// The MPEG audio standard's numeric tables, as data. MpegTables.cpp is
// written by tools/mpegtables from the standard's table files; do not edit
// it by hand. Tables defined by a formula live in MpegFormulaTables.
#include <cstdint>

namespace MpegTables {

// [ID][sampling_frequency] in Hz; index 3 is reserved and never reaches here.
extern const int t_sampling_frequency[2][3];
// [ID][3 - layer][bitrate_index] in kbit/s; index 0 (free format) holds 0.
extern const int16_t t_bitrate[2][3][15];

// Layer III.
extern const uint8_t t_slen1[16];
extern const uint8_t t_slen2[16];
// [intensity right channel][rule][block kind 0 long, 1 short, 2 mixed][group]
extern const uint8_t spooky_table[2][3][3][4];
extern const int t_pretab[22];
// Last line of each scale-factor band: [ID][sampling_frequency][band].
extern const int t_b8_l[2][3][22];
extern const int t_b8_s[2][3][13];
extern const int t_linbits[32];
// Alias-reduction butterflies.
extern const float cs[8];
extern const float ca[8];

// Huffman code words, one 32-bit word per code, sorted ascending: the code
// left-aligned from bit 31, its length in bits 12..8, x (or the count1
// quadruple vwxy) in bits 7..4, y in bits 3..0.
extern const uint32_t* const tables[34];
extern const int tableSizes[34];
// Index of the last word of a table whose code is not above prefix k << 28.
extern const uint8_t h_cue[34][16];

// Polyphase synthesis window D[i], i = 0..511.
extern const float synthesisWindow[512];

// Layer II allocation tables: bits per subband and quantisation class per
// subband and allocation code (0: nothing transmitted).
extern const int t_nbal0[27];
extern const uint8_t t_alloc0[27][16];
extern const int t_nbal1[30];
extern const uint8_t t_alloc1[30][16];
extern const int t_nbal2[8];
extern const uint8_t t_alloc2[8][16];
extern const int t_nbal3[12];
extern const uint8_t t_alloc3[12][16];
extern const int t_nbalMPG2[30];
extern const uint8_t t_allocMPG2[30][16];
// Indexed by quantisation class 1..17; entry 0 unused.
extern const int t_nlevels[18];
extern const uint8_t t_grouping[18];
extern const int t_bpc[18];
extern const double t_c[18];
extern const double t_d[18];
extern const double t_scalefactor[64];

}  // namespace MpegTables
