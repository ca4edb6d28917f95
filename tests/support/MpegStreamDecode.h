#pragma once
// Decodes a whole MPEG audio stream in memory the way the player's front end
// does (header, CRC word, frame decoder, until a header failure) and
// collects every PCM block. Shared by the decoder tests, the benchmark and
// the fuzz entry.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedMpeg {
    std::vector<int16_t> pcm;     // interleaved when stereo
    int channels = 0;             // of the last block; 0 when none came
    bool channelsChanged = false; // blocks of different channel counts came
    int blocks = 0;
    int frames = 0;
    int endCode = 0;              // the header search result that ended it
};

DecodedMpeg decodeMpegStream(const uint8_t* bytes, size_t size, bool downmix = false);

// Fuzz entry: decodes arbitrary bytes, at most maxFrames frames of them;
// always returns 0.
int mpegDecoderFuzzOne(const uint8_t* bytes, size_t size, int maxFrames = INT_MAX);
