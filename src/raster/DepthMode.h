#pragma once
// Depth policies of the span filler. A depth value is 65536 · z as a float,
// smaller meaning nearer; a depth-testing mode draws a pixel only where its
// value is strictly below the stored one, and stores it where the pixel stage
// actually wrote the pixel.
//  DepthMedium: one value per pixel from a running w (w of the span's first
//               pixel plus dwdx per pixel), 65536 / w truncated to an
//               unsigned integer (quotients of 2^32 or more saturate).
//  DepthLow:    one value per perspective run, 65536 / w at the run's end
//               (the span's end for the tail), not truncated.
//  DepthSort:   no depth buffer access at all.
// The filler calls startSpan(w, dwdx) at a span's first pixel,
// startRun(wEnd) before each run or tail, and next() once per pixel.
#include <cstdint>

// 65536 / w cut to an unsigned 32-bit integer, back as float.
inline float depthValue(float w)
{
    const float q = 65536.0f / w;
    if (q >= 0.0f && q < 2147483648.0f)
        return static_cast<float>(static_cast<int32_t>(q));
    if (q >= 0.0f && q < 4294967296.0f)
        return static_cast<float>(static_cast<uint32_t>(q));
    return q < 0.0f ? 0.0f : 4294967295.0f;
}

struct DepthMedium {
    static constexpr bool testsDepth = true;
    float wPix = 0.0f;
    float dwdx = 0.0f;

    void startSpan(float w, float stepX)
    {
        wPix = w;
        dwdx = stepX;
    }
    void startRun(float) {}
    float next()
    {
        const float d = depthValue(wPix);
        wPix += dwdx;
        return d;
    }
};

struct DepthLow {
    static constexpr bool testsDepth = true;
    float runDepth = 0.0f;

    void startSpan(float, float) {}
    void startRun(float wEnd) { runDepth = 65536.0f / wEnd; }
    float next() const { return runDepth; }
};

struct DepthSort {
    static constexpr bool testsDepth = false;

    void startSpan(float, float) {}
    void startRun(float) {}
    float next() const { return 0.0f; }
};
