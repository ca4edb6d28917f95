// The 16- and 32-bit Medium and Sort mappers of seven shadings (28 kinds;
// not the Low, 8-bit, sprite or 2D transparent ones) beside Mesa's llvmpipe
// (one rasterizer thread, LP_NUM_THREADS=1) drawing the same kind of work
// into a matching target:
//  plain       texture replaced           <-> GL_REPLACE
//  transparent texture blended 119/255,   <-> constant-alpha blend, alpha
//              texel 0 a hole                 test on a texture hole
//  flat        one colour                 <-> GL_FLAT, one colour
//  Gouraud     intensity times colour     <-> smooth colour array
//  RGB Gouraud three light channels       <-> smooth colour array
//  tex Gouraud texture times intensity    <-> GL_MODULATE, colour array
//  tex RGB     texture times RGB light    <-> GL_MODULATE, colour array
// at 16 bits (Mesa into RGB565, 16-bit textures) and 32 bits (RGBA8), with
// the depth test (Medium: depth cleared every frame; Mesa GL_LESS on a
// perspective depth that orders as ours) and without (Sort: no depth buffer
// touched on either side), on ~10 and ~10,000 pixel triangles of a 640×480
// frame. The scene is a camera-space mesh: Mesa transforms, clips and
// projects it; our side is timed both with the clipper and projection
// (Clipping3d, as the player draws) and on the already projected triangles.
// Frames of the three sides alternate in one process; each sample is the
// process CPU time of a batch of frames (Mesa's rasterizer thread counted,
// other load on the machine not); ratios are Mesa's time over ours, the
// median of the rounds (each side warmed up first, the first round
// discarded). A last table sets the 32-bit textured fill without
// depth test beside a plain affine one-pass texture loop written here.
// Usage: raster_bench [rounds] [filter] [small|large] (default 11 rounds;
// filter: only the rows whose name contains that text, e.g. "tex RGB 32";
// the third argument times only that size, for profiling).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "BenchTiming.h"
#include "Clipping3d.h"
#include "FrameFill.h"
#include "EglContext.h"
#include "TColourMapareFMedium.h"
#include "TColourMapareFMedium16.h"
#include "TColourMapareFSort.h"
#include "TColourMapareFSort16.h"
#include "TGMapareFMedium.h"
#include "TGMapareFMedium16.h"
#include "TGMapareFSort.h"
#include "TGMapareFSort16.h"
#include "TGRGBMapareFMedium.h"
#include "TGRGBMapareFMedium16.h"
#include "TGRGBMapareFSort.h"
#include "TGRGBMapareFSort16.h"
#include "TMapareData.h"
#include "TMapareFMedium.h"
#include "TMapareFMedium16.h"
#include "TMapareFSort.h"
#include "TMapareFSort16.h"
#include "TPolytri.h"
#include "TTMapareFMedium.h"
#include "TTMapareFMedium16.h"
#include "TTMapareFSort.h"
#include "TTMapareFSort16.h"
#include "TUVGMapareFMedium.h"
#include "TUVGMapareFMedium16.h"
#include "TUVGMapareFSort.h"
#include "TUVGMapareFSort16.h"
#include "TUVGRGBMapareFMedium.h"
#include "TUVGRGBMapareFMedium16.h"
#include "TUVGRGBMapareFSort.h"
#include "TUVGRGBMapareFSort16.h"

#ifdef PLAYER_HAVE_EGL
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kTex = 64;
constexpr float kNear = 1.0f, kFar = 40.0f;
constexpr float kClearDepth = 65536.0f * kFar;

enum class Kind { Plain, Transparent, Flat, Gouraud, RgbGouraud, TexGouraud, TexRgb };
constexpr std::array<Kind, 7> kKinds = {Kind::Plain,      Kind::Transparent, Kind::Flat,  Kind::Gouraud,
                                        Kind::RgbGouraud, Kind::TexGouraud,  Kind::TexRgb};
const char* kindName(Kind k)
{
    static const char* names[] = {"plain", "transparent", "flat", "Gouraud", "RGB Gouraud", "tex Gouraud", "tex RGB"};
    return names[static_cast<int>(k)];
}
bool textured(Kind k) { return k == Kind::Plain || k == Kind::Transparent || k == Kind::TexGouraud || k == Kind::TexRgb; }

// The clipper's channel set of a kind (channels, kind; see Clipping3d.h).
std::array<int, 2> clipChannels(Kind k)
{
    switch (k) {
    case Kind::Flat: return {0, 4};
    case Kind::Gouraud: return {1, 3};
    case Kind::RgbGouraud: return {3, 1};
    case Kind::TexGouraud: return {3, 2};
    case Kind::TexRgb: return {5, 5};
    default: return {2, -1};
    }
}

double medianOrZero(const std::vector<double>& v) { return v.empty() ? 0.0 : median(v); }

// A camera-space mesh of separate triangles, all in view, each projecting
// to about `area` pixels, with every per-corner value any kind reads.
struct Scene {
    std::vector<float> x, y, z, intensity, red, green, blue;  // per vertex
    std::vector<int> c0, c1, c2, colour;                      // per triangle
    // Per triangle and corner: u, v in texels (plain kinds) and in texture
    // widths (lit kinds).
    std::array<std::vector<float>, 3> uTexel, vTexel, uUnit, vUnit;
    double pixels = 0;  // summed projected area
    int triangles = 0;

    Scene(double area, int count, unsigned seed) : triangles(count)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f), angle(0.0f, 6.2831853f), depth(4.0f, 36.0f);
        const float radius = std::sqrt(static_cast<float>(area) * 4.0f / (3.0f * std::sqrt(3.0f)));
        for (int t = 0; t < count; ++t) {
            const float cx = radius + 1 + unit(rng) * (kWidth - 2 * radius - 2);
            const float cy = radius + 1 + unit(rng) * (kHeight - 2 * radius - 2);
            const float cz = depth(rng), a0 = angle(rng), tu = unit(rng) * kTex, tv = unit(rng) * kTex;
            float sx[3], sy[3];
            for (int k = 0; k < 3; ++k) {
                const float a = a0 + 2.0943951f * static_cast<float>(k);
                sx[k] = cx + radius * std::cos(a);
                sy[k] = cy + radius * std::sin(a);
                const float pz = cz * (0.9f + 0.2f * unit(rng));
                x.push_back((sx[k] - kWidth / 2.0f) * pz / kWidth);
                y.push_back((sy[k] - kHeight / 2.0f) * pz / kHeight);
                z.push_back(pz);
                intensity.push_back(0.3f + 0.7f * unit(rng));
                red.push_back(0.2f + 0.8f * unit(rng));
                green.push_back(0.2f + 0.8f * unit(rng));
                blue.push_back(0.2f + 0.8f * unit(rng));
                uTexel[k].push_back(tu + sx[k] - cx);
                vTexel[k].push_back(tv + sy[k] - cy);
                uUnit[k].push_back(uTexel[k].back() / kTex);
                vUnit[k].push_back(vTexel[k].back() / kTex);
            }
            c0.push_back(3 * t), c1.push_back(3 * t + 1), c2.push_back(3 * t + 2);
            colour.push_back(static_cast<int>(rng() & 0xFFFFFF));
            pixels += std::fabs((sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0])) / 2;
        }
    }

    void bind(Clipping3d& clip, bool texelCoordinates)
    {
        clip.vertexX = x.data(), clip.vertexY = y.data(), clip.vertexZ = z.data();
        clip.corner0 = c0.data(), clip.corner1 = c1.data(), clip.corner2 = c2.data();
        auto& u = texelCoordinates ? uTexel : uUnit;
        auto& v = texelCoordinates ? vTexel : vUnit;
        clip.cornerU0 = u[0].data(), clip.cornerV0 = v[0].data();
        clip.cornerU1 = u[1].data(), clip.cornerV1 = v[1].data();
        clip.cornerU2 = u[2].data(), clip.cornerV2 = v[2].data();
        clip.vertexIntensity = intensity.data();
        clip.vertexRed = red.data(), clip.vertexGreen = green.data(), clip.vertexBlue = blue.data();
        clip.triangleColour = colour.data();
    }
};

template <class Pixel>
std::vector<Pixel> makeTexture(bool holes)
{
    std::vector<Pixel> texels(kTex * kTex);
    std::mt19937 rng(99);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<Pixel>((rng() | 1) & (sizeof(Pixel) == 4 ? 0xFFFFFFu : 0xFFFFu));
    if (holes)
        for (size_t i = 0; i < texels.size(); i += 5)
            texels[i] = 0;
    return texels;
}

// Our side of one kind: a frame with the clipper and projection, or from
// the triangles projected once before timing.
class OurSide {
public:
    virtual ~OurSide() = default;
    virtual void frameClipped() = 0;
    virtual void frameProjected() = 0;
    // Whether a frame from the projected set draws what the clipper's frame
    // draws (the timed sides do the same work).
    virtual bool sidesAgree() = 0;
};

template <class Mapper, class Pixel, bool TestsDepth>
class MapperSide : public OurSide {
public:
    MapperSide(Scene& scene, Kind kind) : scene(scene), channels(clipChannels(kind))
    {
        frame.assign(static_cast<size_t>(kWidth) * kHeight, 0);
        depth.assign(frame.size(), kClearDepth);
        texels = makeTexture<Pixel>(kind == Kind::Transparent);
        clip.init(kWidth, kHeight, kNear, 1000.0f);
        scene.bind(clip, !lit);
        Mapper& m = *Mapper::getInstance();
        m.frameBuffer = frame.data();
        m.zBuffer = TestsDepth ? depth.data() : nullptr;
        m.pitch = kWidth;
        m.lastRow = kHeight - 1;
        if constexpr (requires { m.textureWidth; })
            m.textureWidth = kTex;
        if constexpr (requires { m.textureHeight; })
            m.textureHeight = kTex;
        if constexpr (requires { m.lightRed; })
            m.lightRed = m.lightGreen = m.lightBlue = sizeof(Pixel) == 4 && kind == Kind::Gouraud ? 40.0f : 0.9f;
        if constexpr (requires { m.colourRed; }) {
            const bool wide = sizeof(Pixel) == 4;
            m.colourRed = wide ? 180.0f : 22.5f, m.colourGreen = wide ? 120.0f : 30.0f;
            m.colourBlue = wide ? 60.0f : 7.5f;
        }
        if constexpr (requires { m.colour; })
            m.colour = static_cast<Pixel>(sizeof(Pixel) == 4 ? 0x00C08040u : 0xC408u);
        triangle.texels = texels.data();
        for (int c = 0; c < Clipping3d::kChannels; ++c)
            recordValues[c] = record.channelList->getObject(c)->data;
        // The projected set: the single piece the clipper makes of each.
        for (int t = 0; t < scene.triangles; ++t) {
            clip.clipPolygonAgainst6Planes(t, channels[0], channels[1]);
            TPolytri p;
            if (clip.resultCount != 1 || !project(p, 0, t))
                continue;
            p.texels = texels.data();
            projected.push_back(p);
            std::array<float, 3 * Clipping3d::kChannels> values{};
            for (int c = 0; c < Clipping3d::kChannels; ++c)
                for (int k = 0; k < 3; ++k)
                    values[3 * c + k] = clip.lastPiece->channelList->getObject(c)->data[k];
            channelValues.push_back(values);
        }
    }

    void frameClipped() override
    {
        clearDepth();
        for (int t = 0; t < scene.triangles; ++t) {
            clip.clipPolygonAgainst6Planes(t, channels[0], channels[1]);
            for (int k = 0; k < clip.resultCount; ++k)
                if (project(triangle, k, t))
                    draw(triangle, clip.lastPiece);
        }
    }

    void frameProjected() override
    {
        clearDepth();
        for (size_t i = 0; i < projected.size(); ++i) {
            triangle = projected[i];
            if constexpr (lit) {
                // One record, refilled, as the clipper hands over its own, by
                // plain stores: a library copy call per list took about 5 %
                // of a small-triangle frame, none of it the mapper's work.
                const float* from = channelValues[i].data();
                for (int c = 0; c < Clipping3d::kChannels; ++c)
                    for (int k = 0; k < 3; ++k)
                        recordValues[c][k] = from[3 * c + k];
            }
            draw(triangle, &record);
        }
    }

    bool sidesAgree() override
    {
        std::vector<Pixel> frames[2];
        for (int side = 0; side < 2; ++side) {
            std::fill(frame.begin(), frame.end(), Pixel{0});
            fillDepths(depth.data(), depth.size(), kClearDepth);
            side == 0 ? frameProjected() : frameClipped();
            frames[side] = frame;
        }
        return frames[0] == frames[1];
    }

private:
    static constexpr bool lit = requires(Mapper& m, TPolytri* t, TMapareData* d) { m.drawtpolyperspsubtri(t, d); };

    int project(TPolytri& p, int piece, int t)
    {
        return lit ? clip.getClippedChannelData(&p, piece, t) : clip.getClippedData(&p, piece, t);
    }

    void clearDepth()
    {
        if (TestsDepth)
            fillDepths(depth.data(), depth.size(), kClearDepth);
    }

    static void draw(TPolytri& t, TMapareData* polygon)
    {
        if constexpr (lit)
            Mapper::getInstance()->drawtpolyperspsubtri(&t, polygon);
        else
            Mapper::getInstance()->drawtpolyperspsubtri(&t);
    }

    Scene& scene;
    std::array<int, 2> channels;
    std::vector<Pixel> frame;
    std::vector<float> depth;
    std::vector<Pixel> texels;
    Clipping3d clip;
    TPolytri triangle;
    std::vector<TPolytri> projected;
    std::vector<std::array<float, 3 * Clipping3d::kChannels>> channelValues;
    TMapareData record{0, Clipping3d::kChannels};
    std::array<float*, Clipping3d::kChannels> recordValues{};
};

template <class M16, class M32, bool Depth>
std::unique_ptr<OurSide> side(Scene& s, Kind kind, int bits)
{
    if (bits == 16)
        return std::make_unique<MapperSide<M16, uint16_t, Depth>>(s, kind);
    return std::make_unique<MapperSide<M32, uint32_t, Depth>>(s, kind);
}

std::unique_ptr<OurSide> makeSide(Scene& s, Kind kind, int bits, bool depth)
{
    switch (kind) {
    case Kind::Plain:
        return depth ? side<TMapareFMedium16, TMapareFMedium, true>(s, kind, bits)
                     : side<TMapareFSort16, TMapareFSort, false>(s, kind, bits);
    case Kind::Transparent:
        return depth ? side<TTMapareFMedium16, TTMapareFMedium, true>(s, kind, bits)
                     : side<TTMapareFSort16, TTMapareFSort, false>(s, kind, bits);
    case Kind::Flat:
        return depth ? side<TColourMapareFMedium16, TColourMapareFMedium, true>(s, kind, bits)
                     : side<TColourMapareFSort16, TColourMapareFSort, false>(s, kind, bits);
    case Kind::Gouraud:
        return depth ? side<TGMapareFMedium16, TGMapareFMedium, true>(s, kind, bits)
                     : side<TGMapareFSort16, TGMapareFSort, false>(s, kind, bits);
    case Kind::RgbGouraud:
        return depth ? side<TGRGBMapareFMedium16, TGRGBMapareFMedium, true>(s, kind, bits)
                     : side<TGRGBMapareFSort16, TGRGBMapareFSort, false>(s, kind, bits);
    case Kind::TexGouraud:
        return depth ? side<TUVGMapareFMedium16, TUVGMapareFMedium, true>(s, kind, bits)
                     : side<TUVGMapareFSort16, TUVGMapareFSort, false>(s, kind, bits);
    case Kind::TexRgb:
        return depth ? side<TUVGRGBMapareFMedium16, TUVGRGBMapareFMedium, true>(s, kind, bits)
                     : side<TUVGRGBMapareFSort16, TUVGRGBMapareFSort, false>(s, kind, bits);
    }
    return nullptr;
}

#ifdef PLAYER_HAVE_EGL
// Mesa's side: its own framebuffer of the frame depth (RGB565 or RGBA8) with
// a 24-bit depth buffer, the scene as vertex arrays in camera space and a
// projection that matches the clipper's (x/z within ±1/2 fills the width)
// with w = z, so Mesa transforms, clips and divides as our side does.
class MesaSide {
public:
    MesaSide(const Scene& scene, Kind kind, int bits, bool depth) : kind(kind), depthTest(depth)
    {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(2, buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, bits == 16 ? GL_RGB565 : GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glViewport(0, 0, kWidth, kHeight);

        const float a = (kFar + kNear) / (kFar - kNear), b = -2.0f * kFar * kNear / (kFar - kNear);
        const float projection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, a, 1, 0, 0, b, 0};  // column-major
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        for (int t = 0; t < scene.triangles; ++t)
            for (int k = 0; k < 3; ++k) {
                const int n = 3 * t + k;
                positions.insert(positions.end(), {scene.x[n], scene.y[n], scene.z[n]});
                coords.insert(coords.end(), {scene.uUnit[k][t], scene.vUnit[k][t]});
                const int c = scene.colour[t];
                const float r = ((c >> 16) & 255) / 255.0f, g = ((c >> 8) & 255) / 255.0f, bl = (c & 255) / 255.0f;
                if (kind == Kind::RgbGouraud)
                    colours.insert(colours.end(), {scene.red[n] * r, scene.green[n] * g, scene.blue[n] * bl, 1.0f});
                else if (kind == Kind::TexRgb)
                    colours.insert(colours.end(), {scene.red[n], scene.green[n], scene.blue[n], 1.0f});
                else {
                    const float s = scene.intensity[n];
                    colours.insert(colours.end(), {s * 0.9f, s * 0.6f, s * 0.3f, 1.0f});
                }
            }
        vertices = scene.triangles * 3;

        const bool holes = kind == Kind::Transparent;
        std::vector<uint32_t> texels = makeTexture<uint32_t>(holes);
        std::vector<uint8_t> rgba;
        for (uint32_t w : texels)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8),
                                     static_cast<uint8_t>(w), static_cast<uint8_t>(w == 0 ? 0 : 255)});
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const GLenum format = bits == 16 ? (holes ? GL_RGB5_A1 : GL_RGB565) : GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, format, kTex, kTex, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    }

    ~MesaSide()
    {
        glDeleteTextures(1, &texture);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, buffers);
        glDeleteFramebuffers(1, &framebuffer);
    }

    bool valid() const { return complete && glGetError() == GL_NO_ERROR; }

    void bindState()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        textured(kind) ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                  kind == Kind::TexGouraud || kind == Kind::TexRgb ? GL_MODULATE : GL_REPLACE);
        glShadeModel(kind == Kind::Flat ? GL_FLAT : GL_SMOOTH);
        if (kind == Kind::Transparent) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.0f);
            glEnable(GL_BLEND);
            glBlendColor(0.0f, 0.0f, 0.0f, 119.0f / 255.0f);
            glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
        } else {
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_BLEND);
        }
        if (depthTest) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        if (textured(kind)) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        if (kind == Kind::Flat || kind == Kind::Plain || kind == Kind::Transparent) {
            glDisableClientState(GL_COLOR_ARRAY);
            glColor4f(0.75f, 0.5f, 0.25f, 1.0f);
        } else {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, colours.data());
        }
    }

    void frame()
    {
        if (depthTest)
            glClear(GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, vertices);
        glFinish();
    }

private:
    Kind kind;
    bool depthTest;
    bool complete = false;
    GLuint framebuffer = 0, buffers[2] = {0, 0}, texture = 0;
    std::vector<float> positions, coords, colours;
    GLsizei vertices = 0;
};
#endif

// The practical ceiling of a textured fill: one pass per row, u and v
// stepped affinely in 16.16, the texel copied; the same covered columns as
// the mappers ((int) of the edge at the row centre), no depth, no
// perspective. Draws the projected plain triangles.
struct AffineLoop {
    std::vector<uint32_t> frame = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    std::vector<uint32_t> texels = makeTexture<uint32_t>(false);

    void draw(const TPolytri& t)
    {
        struct P {
            float x, y, u, v;
        };
        P p[3] = {{t.x0 + 0.5f, t.y0 + 0.5f, t.tu0, t.tv0},
                  {t.x1 + 0.5f, t.y1 + 0.5f, t.tu1, t.tv1},
                  {t.x2 + 0.5f, t.y2 + 0.5f, t.tu2, t.tv2}};
        std::sort(p, p + 3, [](const P& a, const P& b) { return a.y < b.y; });
        const float d = (p[2].x - p[0].x) * (p[1].y - p[0].y) - (p[1].x - p[0].x) * (p[2].y - p[0].y);
        if (d == 0.0f)
            return;
        const float inv = 1.0f / d;
        const float dudx = ((p[2].u - p[0].u) * (p[1].y - p[0].y) - (p[1].u - p[0].u) * (p[2].y - p[0].y)) * inv;
        const float dvdx = ((p[2].v - p[0].v) * (p[1].y - p[0].y) - (p[1].v - p[0].v) * (p[2].y - p[0].y)) * inv;
        const float dudy = ((p[1].u - p[0].u) * (p[2].x - p[0].x) - (p[2].u - p[0].u) * (p[1].x - p[0].x)) * inv;
        const float dvdy = ((p[1].v - p[0].v) * (p[2].x - p[0].x) - (p[2].v - p[0].v) * (p[1].x - p[0].x)) * inv;
        const int y0 = static_cast<int>(p[0].y), y2 = static_cast<int>(p[2].y);
        const int32_t du = static_cast<int32_t>(dudx * 65536.0f), dv = static_cast<int32_t>(dvdx * 65536.0f);
        for (int y = y0; y < y2; ++y) {
            const float yc = static_cast<float>(y) + 0.5f;
            const float xl = p[0].x + (p[2].x - p[0].x) * (yc - p[0].y) / (p[2].y - p[0].y);
            const P& a = yc < p[1].y ? p[0] : p[1];
            const P& b = yc < p[1].y ? p[1] : p[2];
            const float xs = b.y > a.y ? a.x + (b.x - a.x) * (yc - a.y) / (b.y - a.y) : a.x;
            int x0 = static_cast<int>(std::min(xl, xs)), x1 = static_cast<int>(std::max(xl, xs));
            x0 = std::clamp(x0, 0, kWidth), x1 = std::clamp(x1, 0, kWidth);
            const float fx = static_cast<float>(x0) + 0.5f - p[0].x, fy = yc - p[0].y;
            uint32_t u = static_cast<uint32_t>(static_cast<int32_t>((p[0].u + dudx * fx + dudy * fy) * 65536.0f));
            uint32_t v = static_cast<uint32_t>(static_cast<int32_t>((p[0].v + dvdx * fx + dvdy * fy) * 65536.0f));
            uint32_t* row = frame.data() + static_cast<size_t>(kHeight - 1 - std::clamp(y, 0, kHeight - 1)) * kWidth;
            for (int x = x0; x < x1; ++x) {
                row[x] = texels[(((v >> 16) & (kTex - 1)) << 6) | ((u >> 16) & (kTex - 1))];
                u += static_cast<uint32_t>(du), v += static_cast<uint32_t>(dv);
            }
        }
    }
};

// Seconds of process CPU time per frame, over a batch of `frames` frames.
double timeFrames(const std::function<void()>& frame, int frames)
{
    const double start = cpuSeconds();
    for (int i = 0; i < frames; ++i)
        frame();
    return (cpuSeconds() - start) / frames;
}

// Warms f up and returns the frames per sample so that one sample takes
// about 4 ms. llvmpipe's one-time costs (shader variants, first touches of
// its buffers) outlast a single frame, so both sides run for several frames
// and at least 30 ms before the one frame that is timed.
int batchFor(const std::function<void()>& f)
{
    const double start = cpuSeconds();
    for (int i = 0; i < 5 || cpuSeconds() - start < 0.03; ++i)
        f();
    const double once = std::max(timeFrames(f, 1), 1e-6);
    return std::clamp(static_cast<int>(0.004 / once), 1, 1000);
}

struct Row {
    std::string name;
    double ours[2][2] = {{0, 0}, {0, 0}};   // [size][0 projected, 1 clipped] Mpix/s
    double ratio[2][2] = {{0, 0}, {0, 0}};  // Mesa time / our time
};

}  // namespace

int main(int argc, char** argv)
{
    // Single thread against single thread; must be set before Mesa loads.
    setenv("LP_NUM_THREADS", "1", 0);
    if (argc > 4)
        return usageError("raster_bench [rounds] [filter] [small|large]");
    const int rounds = argc > 1 ? countArgument("raster_bench", "rounds", argv[1]) : 11;
    const std::string filter = argc > 2 ? argv[2] : "";
    const std::string onlySize = argc > 3 ? argv[3] : "";
    if (!onlySize.empty() && onlySize != "small" && onlySize != "large") {
        std::fprintf(stderr, "raster_bench: the size is small or large, not '%s'\n", onlySize.c_str());
        return 1;
    }
    if (!std::any_of(kKinds.begin(), kKinds.end(), [&](Kind kind) {
            for (const char* name : {" 16 Medium", " 16 Sort", " 32 Medium", " 32 Sort"})
                if ((kindName(kind) + std::string(name)).find(filter) != std::string::npos)
                    return true;
            return false;
        })) {
        std::fprintf(stderr, "raster_bench: no mapper kind's name contains '%s'\n", filter.c_str());
        return 1;
    }
    const char* sizeNames[2] = {"~10 px", "~10,000 px"};
    Scene scenes[2] = {Scene(10.0, 6000, 1), Scene(10000.0, 40, 2)};
    for (int z = 0; z < 2; ++z)
        std::printf("%s triangles: %d of %.1f px on average\n", sizeNames[z], scenes[z].triangles,
                    scenes[z].pixels / scenes[z].triangles);

#ifdef PLAYER_HAVE_EGL
    EglContext gl(kWidth, kHeight);
    if (!gl.valid())
        std::printf("no OpenGL context (%s): our rates only\n", gl.error().c_str());
    else
        std::printf("Mesa: %s, LP_NUM_THREADS=%s\n", gl.renderer().c_str(), std::getenv("LP_NUM_THREADS"));
#else
    std::printf("built without EGL/OpenGL: our rates only\n");
#endif
    std::printf("Ratios: Mesa's CPU time per frame over ours, median of %d alternating rounds after a discarded one (> 1: ours faster).\n"
                "proj = our side on projected triangles, clip = with clipper and projection.\n\n",
                rounds);

#ifdef PLAYER_HAVE_EGL
    // The first target a context makes draws about three times slower than
    // any later one for its whole life, however long it is warmed up
    // (llvmpipe 15): one is made and dropped so that no row gets it.
    if (gl.valid())
        MesaSide(scenes[0], Kind::Plain, 16, true).bindState();
#endif
    std::vector<Row> rows;
    for (int bits : {16, 32})
        for (bool depth : {true, false})
            for (Kind kind : kKinds) {
                Row row;
                row.name = std::string(kindName(kind)) + " " + std::to_string(bits) + (depth ? " Medium" : " Sort");
                if (row.name.find(filter) == std::string::npos)
                    continue;
                for (int z = 0; z < 2; ++z) {
                    if ((onlySize == "small" && z != 0) || (onlySize == "large" && z != 1))
                        continue;
                    Scene& scene = scenes[z];
                    std::unique_ptr<OurSide> ours = makeSide(scene, kind, bits, depth);
                    std::function<void()> projected = [&] { ours->frameProjected(); };
                    std::function<void()> clipped = [&] { ours->frameClipped(); };
                    std::function<void()> mesa;
#ifdef PLAYER_HAVE_EGL
                    std::unique_ptr<MesaSide> m;
                    if (gl.valid()) {
                        m = std::make_unique<MesaSide>(scene, kind, bits, depth);
                        m->bindState();
                        if (m->valid())
                            mesa = [&] { m->frame(); };
                        else
                            std::printf("%s: Mesa target incomplete, no ratio\n", row.name.c_str());
                    }
#endif
                    if (!ours->sidesAgree())
                        std::printf("%s: projected and clipped frames differ\n", row.name.c_str());
                    const int batch = batchFor(projected);
                    const int mesaBatch = mesa ? batchFor(mesa) : 0;
                    std::vector<double> tp, tc, rp, rc;
                    // Round 0 is discarded: what warm-up left over lands there.
                    for (int r = 0; r <= rounds; ++r) {
                        const double a = timeFrames(projected, batch);
                        const double b = timeFrames(clipped, batch);
                        const double c = mesa ? timeFrames(mesa, mesaBatch) : 0.0;
                        if (r == 0)
                            continue;
                        tp.push_back(a), tc.push_back(b);
                        if (mesa)
                            rp.push_back(c / a), rc.push_back(c / b);
                    }
                    row.ours[z][0] = scene.pixels / median(tp) / 1e6;
                    row.ours[z][1] = scene.pixels / median(tc) / 1e6;
                    row.ratio[z][0] = medianOrZero(rp);
                    row.ratio[z][1] = medianOrZero(rc);
                }
                rows.push_back(row);
            }

    std::printf("%-24s | %-27s | %-27s\n", "kind", sizeNames[0], sizeNames[1]);
    std::printf("%-24s | %6s %6s %6s %6s | %6s %6s %6s %6s\n", "", "proj", "clip", "Mpx/s", "", "proj", "clip", "Mpx/s",
                "");
    for (const Row& r : rows)
        std::printf("%-24s | %5.2fx %5.2fx %6.0f %6.0f | %5.2fx %5.2fx %6.0f %6.0f\n", r.name.c_str(), r.ratio[0][0],
                    r.ratio[0][1], r.ours[0][0], r.ours[0][1], r.ratio[1][0], r.ratio[1][1], r.ours[1][0],
                    r.ours[1][1]);

    // The 32-bit textured fill without depth test beside the affine loop, on
    // the large triangles.
    {
        Scene& scene = scenes[1];
        MapperSide<TMapareFSort, uint32_t, false> ours(scene, Kind::Plain);
        AffineLoop affine;
        Clipping3d clip;
        clip.init(kWidth, kHeight, kNear, 1000.0f);
        scene.bind(clip, true);
        std::vector<TPolytri> triangles;
        for (int t = 0; t < scene.triangles; ++t) {
            clip.clipPolygonAgainst6Planes(t, 2, -1);
            TPolytri p;
            if (clip.resultCount == 1 && clip.getClippedData(&p, 0, t))
                triangles.push_back(p);
        }
        std::function<void()> mapper = [&] { ours.frameProjected(); };
        std::function<void()> loop = [&] {
            for (const TPolytri& t : triangles)
                affine.draw(t);
        };
        const int batch = batchFor(mapper), loopBatch = batchFor(loop);
        std::vector<double> ratios;
        for (int r = 0; r <= rounds; ++r) {
            const double a = timeFrames(mapper, batch);
            const double b = timeFrames(loop, loopBatch);
            if (r > 0)
                ratios.push_back(b / a);
        }
        std::printf("\nplain 32 Sort (projected, ~10,000 px) at %.0f%% of the affine one-pass loop's rate\n",
                    100.0 * median(ratios));
    }
    return 0;
}
