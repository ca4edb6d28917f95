#pragma once
// One decoded MPEG audio frame header, fields in bit-stream order, each
// value right-aligned.
struct AUDIO_HEADER {
    int ID = 0;                  // 1 MPEG-1, 0 MPEG-2 lower sampling frequencies
    int layer = 0;               // 1 layer III, 2 layer II, 3 layer I
    int protection_bit = 0;      // 0: a CRC word follows the header
    int bitrate_index = 0;
    int sampling_frequency = 0;
    int padding_bit = 0;
    int private_bit = 0;
    int mode = 0;                // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int mode_extension = 0;      // 0 whenever mode is 0
    int copyright = 0;
    int original = 0;
    int emphasis = 0;
};
