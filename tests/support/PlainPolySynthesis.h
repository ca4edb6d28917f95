#pragma once
// The decoder's polyphase synthesis as it was before the fast matrixing: a
// 64 x 32 cosine matrix product in float, summed in k order, then the window
// sums. The fast forms are compared with it sample by sample.
#include <cstdint>

class PlainPolySynthesis {
public:
    // One time slot of 32 subband samples to 32 PCM samples, written every
    // stride-th entry of out.
    void slot(const float S[32], int16_t* out, int stride);

private:
    float history[1024] = {};
    int start = 0;
};
