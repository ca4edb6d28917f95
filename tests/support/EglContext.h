#pragma once
// An OpenGL (compatibility profile) context on Mesa's software renderer with
// no display: an EGL surfaceless platform display, a context made current
// without a surface, and a framebuffer object of width × height RGBA8 colour
// plus a 24-bit depth buffer bound for drawing and reading. For tests and
// benchmarks that compare against real OpenGL pixels.
// If no context can be made, valid() is false and error() says why (tests
// then skip). Create at most one per thread; it is current on the creating
// thread for its whole life. Destruction releases the context; the EGL
// display stays initialised for the process (a later context reuses it).
#include <cstdint>
#include <string>
#include <vector>

class EglContext {
public:
    EglContext(int width, int height);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool valid() const { return ok; }
    const std::string& error() const { return message; }
    int width() const { return w; }
    int height() const { return h; }
    // GL_RENDERER of the context ("llvmpipe ..."), empty when invalid.
    std::string renderer() const;

    // The colour buffer as RGBA bytes, width × height, rows bottom first
    // (OpenGL's order). Empty when invalid.
    std::vector<uint8_t> readPixels() const;

private:
    void* display = nullptr;
    void* context = nullptr;
    unsigned framebuffer = 0;
    unsigned colourBuffer = 0;
    unsigned depthBuffer = 0;
    int w = 0;
    int h = 0;
    bool ok = false;
    std::string message;
};
