// Clip then fill against an independent renderer: a perspective scene of
// textured quads (crossing the near, far and side planes, one partly behind
// the eye) is clipped, projected and filled by the 16-bit textured mapper,
// and drawn by Mesa's software OpenGL with the same projection and depth
// test. Each quad's texture is one colour, so every pixel tells which quad
// is visible there; both must agree except within 0.01 pixel of an edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Clipping3d.h"
#include "EdgeDistance.h"
#include "EglContext.h"
#include "RequireComponent.h"
#include "LeakCheckPause.h"
#include "MapperTestKit.h"
#include "TMapareFMedium16.h"

#ifdef PLAYER_HAVE_EGL
#include <GL/gl.h>
#endif

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr float kNear = 1.0f, kFar = 100.0f;
constexpr double kBand = 0.01;
constexpr int kTexSize = 4;

struct P3 {
    float x, y, z;
};

struct Quad {
    std::array<P3, 4> corners;
    uint16_t colour;                 // RGB565, every texel
    std::array<unsigned char, 3> gl;  // the same colour for OpenGL
};

// Pure colours, told apart by the top bit of each channel (code 1..6).
const std::vector<Quad> kScene = {
    // floor from behind the eye to the distance, wider than the view
    {{{{-30, -1.5f, -5}, {30, -1.5f, -5}, {30, -1.5f, 80}, {-30, -1.5f, 80}}}, 0xF800, {255, 0, 0}},
    // leaning wall beyond the left edge and the top
    {{{{-40, -0.5f, 60}, {-5, -0.5f, 60}, {-5, 40, 70}, {-40, 40, 70}}}, 0x07E0, {0, 255, 0}},
    // tilted quad wholly inside
    {{{{-1, -0.5f, 4}, {1, -0.3f, 5}, {1.2f, 1, 6}, {-0.8f, 0.8f, 5}}}, 0x001F, {0, 0, 255}},
    // through the near plane and out of the right edge
    {{{{-0.3f, -0.2f, 0.2f}, {4, -0.2f, 6}, {4, 0.8f, 6}, {-0.3f, 0.8f, 0.2f}}}, 0xFFE0, {255, 255, 0}},
    // through the far plane
    {{{{2, 2, 90}, {20, 2, 90}, {20, 10, 130}, {2, 10, 130}}}, 0xF81F, {255, 0, 255}},
    // out of the top edge
    {{{{-2, 3, 8}, {2, 3, 8}, {2, 12, 10}, {-2, 12, 10}}}, 0x07FF, {0, 255, 255}},
};

int codeOf565(uint16_t p)
{
    return ((p >> 15) & 1) << 2 | ((p >> 10) & 1) << 1 | ((p >> 4) & 1);
}

int codeOfRgba(const uint8_t* p)
{
    return (p[0] > 127) << 2 | (p[1] > 127) << 1 | (p[2] > 127);
}

TEST(ClipFillMesa, ClippedSceneCoversWhatOpenGLCovers)
{
    EglContext gl(kWidth, kHeight);
    PLAYER_REQUIRE_COMPONENT(gl.valid(), "no EGL/OpenGL context: " << gl.error());
#ifdef PLAYER_HAVE_EGL
    // The mesh: two triangles per quad, u and v 0..1 over the quad.
    std::vector<float> x, y, z;
    std::vector<int> c0, c1, c2;
    std::vector<float> u0, v0, u1, v1, u2, v2;
    const float qu[4] = {0, 1, 1, 0}, qv[4] = {0, 0, 1, 1};
    for (const Quad& q : kScene) {
        const int base = static_cast<int>(x.size());
        for (const P3& p : q.corners)
            x.push_back(p.x), y.push_back(p.y), z.push_back(p.z);
        for (const std::array<int, 3>& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            c0.push_back(base + t[0]), c1.push_back(base + t[1]), c2.push_back(base + t[2]);
            u0.push_back(qu[t[0]]), v0.push_back(qv[t[0]]);
            u1.push_back(qu[t[1]]), v1.push_back(qv[t[1]]);
            u2.push_back(qu[t[2]]), v2.push_back(qv[t[2]]);
        }
    }
    Clipping3d clip;
    clip.init(kWidth, kHeight, kNear, kFar);
    clip.vertexX = x.data(), clip.vertexY = y.data(), clip.vertexZ = z.data();
    clip.corner0 = c0.data(), clip.corner1 = c1.data(), clip.corner2 = c2.data();
    clip.cornerU0 = u0.data(), clip.cornerV0 = v0.data();
    clip.cornerU1 = u1.data(), clip.cornerV1 = v1.data();
    clip.cornerU2 = u2.data(), clip.cornerV2 = v2.data();

    TMapareFMedium16& mapper = *TMapareFMedium16::getInstance();
    MapperFrame<uint16_t> frame(kWidth, kHeight, 0, 1e12f);
    frame.bind(mapper);
    mapper.textureWidth = mapper.textureHeight = kTexSize;
    std::vector<Segment> edges;
    int drawn = 0;
    for (size_t t = 0; t < c0.size(); ++t) {
        const std::vector<uint16_t> texture(kTexSize * kTexSize, kScene[t / 2].colour);
        clip.clipPolygonAgainst6Planes(static_cast<int>(t), 2, -1);
        if (!clip.workList->getObject(0)->active)
            continue;
        for (int k = 0; k < clip.resultCount; ++k) {
            TPolytri tri{};
            if (!clip.getClippedData(&tri, k, static_cast<int>(t)))
                continue;
            tri.tu0 *= kTexSize, tri.tu1 *= kTexSize, tri.tu2 *= kTexSize;
            tri.tv0 *= kTexSize, tri.tv1 *= kTexSize, tri.tv2 *= kTexSize;
            tri.texels = const_cast<uint16_t*>(texture.data());
            mapper.drawtpolyperspsubtri(&tri);
            ++drawn;
            edges.push_back({tri.x0, tri.y0, tri.x1, tri.y1});
            edges.push_back({tri.x1, tri.y1, tri.x2, tri.y2});
            edges.push_back({tri.x2, tri.y2, tri.x0, tri.y0});
        }
    }
    EXPECT_GT(drawn, static_cast<int>(c0.size()));  // the cuts made extra pieces

    // OpenGL: camera z forward; clip = (2x, -2y, a·z + b, z) puts x at
    // W·x/z + W/2 and counts rows from the top, as the frame buffer stores
    // them (triangle row y is buffer row H - 1 - y).
    const float a = (kFar + kNear) / (kFar - kNear), b = -2.0f * kFar * kNear / (kFar - kNear);
    const GLfloat projection[16] = {2, 0, 0, 0, 0, -2, 0, 0, 0, 0, a, 1, 0, 0, b, 0};
    std::vector<uint8_t> pixels;
    {
        LeakCheckPause mesaDrawPath;  // Mesa's draw path keeps a few blocks for good
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        for (size_t t = 0; t < c0.size(); ++t) {
            const Quad& q = kScene[t / 2];
            glColor3ub(q.gl[0], q.gl[1], q.gl[2]);
            for (int n : {c0[t], c1[t], c2[t]})
                glVertex3f(x[n], y[n], z[n]);
        }
        glEnd();
        pixels = gl.readPixels();
    }

    long compared = 0, covered = 0, mismatches = 0;
    std::array<long, 8> seen{};
    for (int j = 0; j < kHeight; ++j) {  // j: buffer row and OpenGL row alike
        const int row = kHeight - 1 - j;
        for (int px = 0; px < kWidth; ++px) {
            const double cx = px + 0.5, cy = row + 0.5;
            if (std::any_of(edges.begin(), edges.end(),
                            [&](const Segment& s) { return distanceToSegment(cx, cy, s) < kBand; }))
                continue;
            const size_t i = static_cast<size_t>(j) * kWidth + px;
            const int ours = codeOf565(frame.frame[i]);
            const int theirs = codeOfRgba(&pixels[i * 4]);
            ++compared;
            covered += ours != 0;
            ++seen[ours];
            if (ours != theirs && ++mismatches <= 8)
                ADD_FAILURE() << "pixel " << px << "," << row << ": quad code " << ours << " here, " << theirs
                              << " in OpenGL";
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(covered, compared / 2) << "renderer " << gl.renderer();
    for (int code = 1; code <= 6; ++code)
        EXPECT_GT(seen[code], 0) << "quad with colour code " << code << " not visible";
    RecordProperty("renderer", gl.renderer());
    RecordProperty("comparedPixels", std::to_string(compared));
#endif
}

}  // namespace
