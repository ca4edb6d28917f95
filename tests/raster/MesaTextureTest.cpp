// Texture mapping against an independent renderer: random perspective
// triangles drawn by the Sort mapper and by Mesa's software OpenGL through
// one projection (eye-space corners, a symmetric frustum), nearest filtering,
// a texture whose texels hold their own column and row. Away from the edges
// a pixel both cover must show a texel within one of OpenGL's in each
// direction. The mapper is exact where a run of 16 pixels (or the span's
// tail) starts and linear in between, which under strong perspective at
// several texels per pixel strays by more than a texel by design: every
// pixel is compared on triangles where that straying stays below 3/4 texel,
// the exact pixels on all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "EdgeDistance.h"
#include "EglContext.h"
#include "MapperTestKit.h"
#include "ReferenceRaster.h"
#include "RequireComponent.h"
#include "TMapareFSort16.h"

#ifdef PLAYER_HAVE_EGL
#include <GL/gl.h>
#endif

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr int kTexels = 32;  // 32 × 32: column and row fit RGB565's red and green
constexpr float kNear = 1.0f;
constexpr float kHalfWidth = 0.8f;  // frustum half width at the near plane
constexpr float kHalfHeight = kHalfWidth * kHeight / kWidth;

// Texel (s, t): red s, green t, blue full, so no texel is black.
uint16_t texel565(int s, int t)
{
    return static_cast<uint16_t>(s << 11 | t << 5 | 31);
}

bool nearAnEdge(const std::array<TestCorner, 3>& c, double px, double py, double band)
{
    for (int i = 0; i < 3; ++i)
        if (distanceToSegment(px, py, {c[i].x, c[i].y, c[(i + 1) % 3].x, c[(i + 1) % 3].y}) < band)
            return true;
    return false;
}

struct EyeCorner {
    float x, y, z;  // eye space, looking down -z
};

// Screen corners (x right, y down, z the depth) anywhere in the frame at
// depths 1.2 to 8, texture coordinates inside the texture; with the eye-space
// points they project from.
std::array<TestCorner, 3> randomTriangle(std::mt19937& rng, std::array<EyeCorner, 3>& eye)
{
    std::uniform_real_distribution<float> sx(0.0f, kWidth), sy(0.0f, kHeight), depth(1.2f, 8.0f),
        uv(0.5f, kTexels - 0.5f);
    std::array<TestCorner, 3> c;
    for (int i = 0; i < 3; ++i) {
        c[i] = {sx(rng), sy(rng), depth(rng), uv(rng), uv(rng)};
        const float ndcX = 2.0f * c[i].x / kWidth - 1.0f;
        const float ndcY = 1.0f - 2.0f * c[i].y / kHeight;
        eye[i] = {ndcX * kHalfWidth * c[i].z / kNear, ndcY * kHalfHeight * c[i].z / kNear, -c[i].z};
    }
    return c;
}

// How far a run of 16 pixels, exact at its ends and linear between, can
// stray from the exact texture coordinate anywhere in the triangle: about
// 16² / 8 times the largest second derivative along a row, in texels.
double runStray(const std::array<TestCorner, 3>& c)
{
    double w[3], qu[3], qv[3];
    for (int i = 0; i < 3; ++i)
        w[i] = 1.0 / c[i].z, qu[i] = c[i].u * w[i], qv[i] = c[i].v * w[i];
    const double d = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
    if (d == 0)
        return 0;
    auto along = [&](const double* f) {
        return ((f[1] - f[0]) * (c[2].y - c[0].y) - (f[2] - f[0]) * (c[1].y - c[0].y)) / d;
    };
    const double wx = along(w), qux = along(qu), qvx = along(qv);
    double worst = 0;
    for (int i = 0; i < 3; ++i) {  // |u''| = 2 |w'| |u'| / w peaks at a corner (smallest w)
        const double du = (qux - c[i].u * wx) / w[i], dv = (qvx - c[i].v * wx) / w[i];
        worst = std::max(worst, 2.0 * std::fabs(wx) * std::max(std::fabs(du), std::fabs(dv)) / w[i]);
    }
    return worst * 16.0 * 16.0 / 8.0;
}

// Pixels (by triangle row) where the mapper's coordinates are exact: the
// first of every run and of the tail, as the walk draws them.
std::vector<uint8_t> exactPixels(const std::array<TestCorner, 3>& c)
{
    std::vector<uint8_t> mask(static_cast<size_t>(kWidth) * kHeight, 0);
    const auto corners = referenceCorners(c);
    int lastRow = -1, lastRun = -2;
    ReferenceRaster::fill(corners.data(), [&](const ReferencePixel& p) {
        // Runs count 0, 1, ... along a row and the tail is -1: a new index
        // or a new row starts a run.
        const bool first = p.row != lastRow || p.runIndex != lastRun;
        if (first && p.x >= 0 && p.x < kWidth && p.row >= 0 && p.row < kHeight)
            mask[static_cast<size_t>(p.row) * kWidth + p.x] = 1;
        lastRow = p.row, lastRun = p.runIndex;
    });
    return mask;
}

TEST(MesaTexture, SortMapperShowsTheTexelsOpenGLShows)
{
    EglContext gl(kWidth, kHeight);
    PLAYER_REQUIRE_COMPONENT(gl.valid(), "no EGL/OpenGL context: " << gl.error());
#ifdef PLAYER_HAVE_EGL
    std::vector<uint16_t> texels(kTexels * kTexels);
    std::vector<uint8_t> rgba(kTexels * kTexels * 4);
    for (int t = 0; t < kTexels; ++t)
        for (int s = 0; s < kTexels; ++s) {
            texels[static_cast<size_t>(t) * kTexels + s] = texel565(s, t);
            uint8_t* p = &rgba[(static_cast<size_t>(t) * kTexels + s) * 4];
            p[0] = static_cast<uint8_t>(s * 8), p[1] = static_cast<uint8_t>(t * 8), p[2] = 255, p[3] = 255;
        }

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-kHalfWidth, kHalfWidth, -kHalfHeight, kHalfHeight, kNear, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTexels, kTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    TMapareFSort16& m = *TMapareFSort16::getInstance();
    MapperFrame<uint16_t> frame(kWidth, kHeight);
    std::mt19937 rng(20261214);
    long compared = 0, exact = 0, mismatches = 0, gentle = 0, runStarts = 0;
    int worst = 0;
    for (int n = 0; n < 400; ++n) {
        std::array<EyeCorner, 3> eye;
        const auto c = randomTriangle(rng, eye);
        const bool everyPixel = runStray(c) < 0.75;
        gentle += everyPixel;
        const std::vector<uint8_t> exactAt = exactPixels(c);
        std::fill(frame.frame.begin(), frame.frame.end(), 0);
        frame.bind(m);
        m.zBuffer = nullptr;
        m.textureWidth = m.textureHeight = kTexels;
        TPolytri t = makeTriangle(c, texels.data());
        m.drawtpolyperspsubtri(&t);

        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; ++i) {
            glTexCoord2f(c[i].u / kTexels, c[i].v / kTexels);
            glVertex3f(eye[i].x, eye[i].y, eye[i].z);
        }
        glEnd();
        const std::vector<uint8_t> pixels = gl.readPixels();

        for (int j = 0; j < kHeight; ++j) {  // j: buffer row and OpenGL row alike
            const int row = kHeight - 1 - j;
            for (int x = 0; x < kWidth; ++x) {
                const uint16_t ours = frame.frame[static_cast<size_t>(j) * kWidth + x];
                const uint8_t* theirs = &pixels[(static_cast<size_t>(j) * kWidth + x) * 4];
                const bool exactHere = exactAt[static_cast<size_t>(row) * kWidth + x] != 0;
                if (ours == 0 || theirs[2] != 255 || !(everyPixel || exactHere) ||
                    nearAnEdge(c, x + 0.5, row + 0.5, 1.0))
                    continue;
                ++compared;
                runStarts += exactHere;
                const int ds = std::abs((ours >> 11) - theirs[0] / 8);
                const int dt = std::abs(((ours >> 5) & 63) - theirs[1] / 8);
                worst = std::max({worst, ds, dt});
                exact += ds == 0 && dt == 0;
                if ((ds > 1 || dt > 1) && ++mismatches <= 5)
                    ADD_FAILURE() << "triangle " << n << (exactHere ? " (run start)" : "") << ": pixel " << x << "," << row << " shows texel ("
                                  << (ours >> 11) << "," << ((ours >> 5) & 63) << "), OpenGL ("
                                  << theirs[0] / 8 << "," << theirs[1] / 8 << ")";
            }
        }
    }
    glDeleteTextures(1, &texture);
    EXPECT_EQ(mismatches, 0);
    // Most triangles cover thousands of pixels; nearly every texel agrees exactly.
    EXPECT_GT(gentle, 100);
    EXPECT_GT(runStarts, 20000);
    EXPECT_GT(compared, 200000) << "renderer " << gl.renderer();
    EXPECT_GT(exact, compared * 9 / 10);
    RecordProperty("renderer", gl.renderer());
    RecordProperty("comparedPixels", std::to_string(compared));
    RecordProperty("exactPixels", std::to_string(exact));
    RecordProperty("worstTexelDifference", std::to_string(worst));
    RecordProperty("gentleTriangles", std::to_string(gentle));
#endif
}

}  // namespace
