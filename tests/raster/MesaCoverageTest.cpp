// Coverage against an independent renderer: random triangles drawn by the
// Sort mapper and by Mesa's software OpenGL (EGL surfaceless, no display)
// must cover the same pixels, except where a pixel centre lies within 0.01
// pixel of an edge (fill conventions and sub-pixel snapping differ there).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "EdgeDistance.h"
#include "EglContext.h"
#include "RequireComponent.h"
#include "MapperTestKit.h"
#include "TMapareFSort16.h"

#ifdef PLAYER_HAVE_EGL
#include <GL/gl.h>
#endif

namespace {

constexpr int kWidth = 128, kHeight = 96;
constexpr double kBand = 0.01;

bool nearAnEdge(const std::array<TestCorner, 3>& c, double px, double py)
{
    for (int i = 0; i < 3; ++i) {
        const TestCorner& a = c[i];
        const TestCorner& b = c[(i + 1) % 3];
        if (distanceToSegment(px, py, {a.x, a.y, b.x, b.y}) < kBand)
            return true;
    }
    return false;
}

// Corners on Mesa's 1/256 sub-pixel grid, so its snapping moves nothing;
// a third each of small, medium and screen-sized triangles.
std::array<TestCorner, 3> randomTriangle(std::mt19937& rng, int n)
{
    const float size = n % 3 == 0 ? 8.0f : n % 3 == 1 ? 40.0f : static_cast<float>(kWidth);
    std::uniform_real_distribution<float> cx(0.0f, kWidth), cy(0.0f, kHeight), d(-size, size), z(1.0f, 30.0f);
    const float ox = cx(rng), oy = cy(rng);
    auto snap = [](float v, float hi) { return std::round(std::clamp(v, 0.0f, hi) * 256.0f) / 256.0f; };
    std::array<TestCorner, 3> c;
    for (auto& corner : c)
        corner = {snap(ox + d(rng), kWidth), snap(oy + d(rng), kHeight), z(rng)};
    return c;
}

TEST(MesaCoverage, SortMapperCoversWhatOpenGLCovers)
{
    EglContext gl(kWidth, kHeight);
    PLAYER_REQUIRE_COMPONENT(gl.valid(), "no EGL/OpenGL context: " << gl.error());
#ifdef PLAYER_HAVE_EGL
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 0);
    glColor3f(1, 1, 1);

    const uint16_t white[1] = {0xFFFF};
    TMapareFSort16& m = *TMapareFSort16::getInstance();
    MapperFrame<uint16_t> frame(kWidth, kHeight);
    std::mt19937 rng(20240611);
    long compared = 0, covered = 0, mismatches = 0, differInBand = 0;
    for (int n = 0; n < 3000; ++n) {
        const auto c = randomTriangle(rng, n);
        std::fill(frame.frame.begin(), frame.frame.end(), 0);
        frame.bind(m);
        m.zBuffer = nullptr;
        m.textureWidth = m.textureHeight = 1;
        TPolytri t = makeTriangle(c, white);
        m.drawtpolyperspsubtri(&t);

        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        for (const auto& corner : c)  // triangle rows count from the bottom, as OpenGL's do
            glVertex2f(corner.x, kHeight - corner.y);
        glEnd();
        const std::vector<uint8_t> pixels = gl.readPixels();

        for (int j = 0; j < kHeight; ++j) {  // j: buffer row and OpenGL row alike
            const int row = kHeight - 1 - j;
            for (int x = 0; x < kWidth; ++x) {
                const bool ours = frame.frame[static_cast<size_t>(j) * kWidth + x] != 0;
                const bool theirs = pixels[(static_cast<size_t>(j) * kWidth + x) * 4] != 0;
                // The band only matters where the two differ.
                if (ours != theirs && nearAnEdge(c, x + 0.5, row + 0.5)) {
                    ++differInBand;
                    continue;
                }
                ++compared;
                covered += ours;
                if (ours != theirs && ++mismatches <= 5)
                    ADD_FAILURE() << "triangle " << n << " (" << c[0].x << "," << c[0].y << ") (" << c[1].x << ","
                                  << c[1].y << ") (" << c[2].x << "," << c[2].y << "): pixel " << x << "," << row
                                  << (ours ? " drawn only here" : " drawn only by OpenGL");
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(covered, 1000000) << "renderer " << gl.renderer();
    RecordProperty("renderer", gl.renderer());
    RecordProperty("comparedPixels", std::to_string(compared));
    RecordProperty("differInBand", std::to_string(differInBand));
#endif
}

}  // namespace
