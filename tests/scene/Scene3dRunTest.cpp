// One frame of a scene: time and turns, buffers and mappers, the z-buffer
// and sorted paths, the OpenGL projection, frame sizes that change.
#include "SceneRunKit.h"

#include "Clipping3d.h"
#include "Gl.h"
#include "GlRecorder.h"
#include "RenderPolygon.h"
#include "ZSort.h"

#include "TColourMapareFSort8.h"
#include "TMapare.h"
#include "TMapareFLow16.h"
#include "TTMapareFSort.h"
#include "TTransparentMapare16.h"
#include "TUVGRGBMapareFLow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Frame size for most tests; the mappers' pitch and last row are checked against these values.
constexpr int kW = 64, kH = 48;

// Pixels of the 32-bit frame that differ from the background word.
int drawnPixels(Scene3d const& s, uint32_t background)
{
    // Counts over width times height 32-bit words, so it assumes one word per pixel with rows
    // width words apart.
    int n = 0;
    for (int i = 0; i < s.width * s.height; ++i)
        n += reinterpret_cast<const uint32_t*>(s.chunkyBuffer)[i] != background;
    return n;
}

// Sends Gl calls to a recorder for the scope's lifetime. recorder is declared before previous so
// it exists when its address is installed, and the destructor restores the previous target before
// recorder is destroyed.
struct GlScope {
    GlRecorder recorder;
    Gl* previous = Gl::use(&recorder);
    ~GlScope() { Gl::use(previous); }
};

}  // namespace

struct TimeCase {
    const char* name;
    int length;        // preview last frame (first frame 0)
    float start;       // current frame before the run
    float frames;      // scene frames of the run
    float frame;       // current frame after
    // Expected turn counter after the single run call.
    int turns;
};

class Scene3dRunTime : public ::testing::TestWithParam<TimeCase> {};

// run takes time rather than frames, hence frames times the frame step. The cases show that one
// wrap subtracts the length minus one: justBelow stops at 58.5 with no turn, exactlyOnTheEnd
// reaches 59 and wraps to 0, and severalLengths reaches 200 and wraps once to 141, still past the
// end, because a call wraps at most once.
TEST_P(Scene3dRunTime, AdvancesAndWrapsOncePerCall)
{
    TimeCase const& c = GetParam();
    RunSettings settings;
    RunKit kit;
    kit.loadCubes({0}, 5.0, c.length);
    Scene3d& s = *kit.scene;
    s.setViewPort(0, 0, kW, kH);
    s.currentFrame = c.start;
    s.run(c.frames * s.getFrameStep());
    EXPECT_FLOAT_EQ(s.getCurrentFrame(), c.frame);
    EXPECT_EQ(s.getSceneTurnCounter(), c.turns);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Scene3dRunTime,
    ::testing::Values(TimeCase{"zero", 60, 10.0f, 0.0f, 10.0f, 0}, TimeCase{"exactlyOnTheEnd", 60, 58.0f, 1.0f, 0.0f, 1},
                      TimeCase{"justBelow", 60, 58.0f, 0.5f, 58.5f, 0},
                      TimeCase{"severalLengths", 60, 0.0f, 200.0f, 141.0f, 1},
                      TimeCase{"lengthOne", 1, 0.0f, 0.25f, 0.25f, 1}),
    [](auto const& info) { return std::string(info.param.name); });

// With a length of 1 the end is frame 0, so even a run of zero time wraps, once per call: three
// calls give three turns.
TEST(Scene3dRun, LengthOneWrapsOnEveryCall)
{
    RunSettings settings;
    RunKit kit;
    kit.loadCubes({0}, 5.0, 1);
    Scene3d& s = *kit.scene;
    s.setViewPort(0, 0, kW, kH);
    for (int i = 0; i < 3; ++i)
        s.run(0.0f);
    EXPECT_EQ(s.getSceneTurnCounter(), 3);
}

// With no camera the frame and turn counter stay put even for a long run. The view is still filled
// with the background colour, packed as 0x010203, and the font's glyph lands at the top-left.
TEST(Scene3dRun, WithoutACameraOnlyClearsAndDrawsTheText)
{
    RunSettings settings;
    RunKit kit;
    makeFont(kit.fonts);
    Scene3d& s = *kit.scene;
    s.setViewPort(0, 0, 320, 40);
    s.setBackGroundColour(1, 2, 3);
    s.initFrontText(String("A"));
    s.currentFrame = 7.0f;
    s.run(600.0f);
    EXPECT_EQ(s.getCurrentFrame(), 7.0f);
    EXPECT_EQ(s.getSceneTurnCounter(), 0);
    EXPECT_EQ(pixelAt<uint32_t>(s, 100, 30), 0x010203u);
    EXPECT_EQ(pixelAt<uint32_t>(s, 0, 0), static_cast<uint32_t>(('A' + 1) << 8));
}

// With 16-bit settings, each mapper singleton is expected to hold the scene's frame and depth
// buffers, the view width as pitch and the height minus one as last row.
TEST(Scene3dRun, PointsEveryMapperAtTheSceneBuffersAndAllocatesOnce)
{
    RunSettings settings(16);
    RunKit kit;
    kit.loadCubes({0});
    Scene3d& s = *kit.scene;
    s.setViewPort(0, 0, kW, kH);
    s.run(10.0f);
    int* frame = s.chunkyBuffer;
    float* depth = s.zBuffer;
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(depth, nullptr);
    // Whatever the depth, one mapper of each family and width shares them.
    auto check = [&](auto* m) {
        EXPECT_EQ(static_cast<const void*>(m->frameBuffer), static_cast<const void*>(frame));
        EXPECT_EQ(m->zBuffer, depth);
        EXPECT_EQ(m->pitch, kW);
        EXPECT_EQ(m->lastRow, kH - 1);
    };
    check(TMapare::getInstance());
    check(TUVGRGBMapareFLow::getInstance());
    check(TMapareFLow16::getInstance());
    check(TTransparentMapare16::getInstance());
    check(TTMapareFSort::getInstance());
    check(TColourMapareFSort8::getInstance());
    EXPECT_EQ(RenderPolygon::getInstance()->paletteNumber, s.paletteNumber);
    // A second run at the same size keeps both buffer pointers, so they are allocated only once.
    s.run(10.0f);
    EXPECT_EQ(s.chunkyBuffer, frame);
    EXPECT_EQ(s.zBuffer, depth);
}

TEST(Scene3dRun, DrawsTheCubeOnBothPaths)
{
    // 1 takes the depth-buffer path and 0 the sorted path; only the sorted path is expected to
    // create zSort.
    for (int depthBuffer : {1, 0}) {
        RunSettings settings(24, depthBuffer);
        RunKit kit;
        kit.loadCubes({0});
        Scene3d& s = *kit.scene;
        s.setViewPort(0, 0, kW, kH);
        s.run(0.0f);
        EXPECT_GT(drawnPixels(s, 0), 20) << "depth buffer " << depthBuffer;
        EXPECT_EQ(s.zSort != nullptr, depthBuffer == 0);
    }
}

TEST(Scene3dRun, SortedPathTakesMorePolygonsThanItsFirstFrame)
{
    RunSettings settings(24, 0);
    RunKit kit;
    kit.loadCubes({0});
    Scene3d& s = *kit.scene;
    s.setViewPort(0, 0, kW, kH);
    s.run(0.0f);
    ASSERT_NE(s.zSort, nullptr);
    const int first = drawnPixels(s, 0);
    // Lists sized below this frame's polygons grow instead of being
    // written past.
    delete s.zSort;
    // The test swaps in a list of capacity 1, below the cube's polygon count, and expects the run
    // to grow it and draw the same pixels as the first frame.
    s.zSort = new ZSort(1);
    s.run(0.0f);
    EXPECT_EQ(drawnPixels(s, 0), first);
    EXPECT_GE(s.zSort->getCapacity(), 2);
}

TEST(Scene3dRun, ViewPortGrownAfterTheFirstRunRemakesTheBuffers)
{
    RunSettings settings;
    RunKit kit;
    kit.loadCubes({0});
    Scene3d& s = *kit.scene;
    s.setViewPort(0, 0, 16, 12);
    // The first run allocates for 16 by 12. The larger view port must replace the buffers, as
    // shown by the far corner pixel taking the new background and the mapper pitch following.
    s.run(0.0f);
    s.setViewPort(0, 0, kW, kH);
    s.setBackGroundColour(9, 9, 9);
    s.run(0.0f);
    EXPECT_EQ(s.bufferWidth, kW);
    EXPECT_EQ(s.zBufferHeight, kH);
    EXPECT_EQ(pixelAt<uint32_t>(s, kW - 1, kH - 1), 0x090909u);
    EXPECT_EQ(TMapare::getInstance()->pitch, kW);
}

TEST(Scene3dRun, NoSizeOrNoMemoryDrawsNothing)
{
    RunSettings settings;
    RunKit kit;
    kit.loadCubes({0});
    Scene3d& s = *kit.scene;
    s.initFrontText(String("12"));
    makeFont(kit.fonts);
    // With no view port nothing is allocated, yet the frame still advances, to 1 here.
    s.run(6.0f);  // before any view port
    EXPECT_EQ(s.chunkyBuffer, nullptr);
    EXPECT_FLOAT_EQ(s.getCurrentFrame(), 1.0f);
    // Far more than a block can hold.
    s.setViewPort(0, 0, 1 << 20, 1 << 14);
    // 2^20 by 2^14 pixels cannot be allocated. The buffer stays null and the frame still advances,
    // to 2.
    s.run(6.0f);
    EXPECT_EQ(s.chunkyBuffer, nullptr);
    EXPECT_FLOAT_EQ(s.getCurrentFrame(), 2.0f);
}

TEST(Scene3dRun, OpenGLWithoutDepthFlagHasNoBufferToFill)
{
    // The third setting selects OpenGL; with the depth flag at 0, neither a software frame nor a
    // sorted list is made.
    RunSettings settings(24, 0, 1);
    GlScope gl;
    RunKit kit;
    kit.loadCubes({0});
    Scene3d& s = *kit.scene;
    s.setViewPort(0, 0, kW, kH);
    s.run(6.0f);
    EXPECT_EQ(s.chunkyBuffer, nullptr);
    EXPECT_EQ(s.zSort, nullptr);
}

TEST(Scene3dRun, OpenGLProjectionIsTheMirroredFrustumAndTheLookAt)
{
    RunSettings settings(24, 1, 1);
    GlScope gl;
    RunKit kit;
    kit.loadCubes({0});
    Scene3d& s = *kit.scene;
    s.setViewPort(3, 4, kW, kH);
    s.run(0.0f);
    auto const& calls = gl.recorder.calls();
    auto frustum = std::find_if(calls.begin(), calls.end(), [](GlCall const& c) { return c.name == "glFrustum"; });
    ASSERT_NE(frustum, calls.end()) << gl.recorder.text();
    // cos(atan 2) is 1/sqrt(5), about 0.44721, and times 0.015625 that gives about 0.0069877. Left
    // and right are a and -a, so the frustum is mirrored, and glScalef(-1, 1, -1) follows it.
    const float a = std::cos(std::atan(2.0f)) * 0.015625f;
    EXPECT_NEAR(a, 0.0069877, 1e-6);
    const std::vector<double> expected = {a, -a, -a, a, 0.01390625, 450.0};
    ASSERT_EQ(frustum->args.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(frustum->args[i], expected[i], 1e-7) << i;
    // Viewport, projection identity, frustum, look-at, back to model-view.
    auto at = frustum - calls.begin();
    // Guard so that the three calls before the frustum can be indexed.
    ASSERT_GE(at, 3);
    EXPECT_EQ(calls[at - 3].name, "glViewport");
    EXPECT_EQ(calls[at - 3].args, (std::vector<double>{3, 4, kW, kH}));
    EXPECT_EQ(calls[at - 2].name, "glMatrixMode");
    EXPECT_EQ(calls[at - 2].args[0], GL_PROJECTION);
    EXPECT_EQ(calls[at + 1].name, "glScalef");
    EXPECT_EQ(calls[at + 1].args, (std::vector<double>{-1, 1, -1}));
    EXPECT_EQ(calls[at + 2].name, "glMatrixMode");
    EXPECT_EQ(calls[at + 2].args[0], GL_MODELVIEW);
    EXPECT_EQ(s.chunkyBuffer, nullptr);
}

TEST(Scene3dRun, PyramidGroupStillDrawsEveryGroupWhenNothingIsVisible)
{
    RunSettings settings;
    RunKit kit;
    LwsScene sc;
    // A null group whose path is pyramid sits at the same place as the cube, and the cube must
    // still be drawn.
    LwsObject pyramid = cubeAt(0);
    pyramid.kind = LwsObject::Kind::Null;
    pyramid.path = "pyramid";
    pyramid.motion = LwsMotion::still(0, 0, 5);
    LwsObject cube = cubeAt(0);
    cube.motion = LwsMotion::still(0, 0, 5);
    sc.objects = {pyramid, cube};
    sc.camera = LwsCamera{};
    kit.loadScene(sc);
    Scene3d& s = *kit.scene;
    s.setViewPort(0, 0, kW, kH);
    s.run(0.0f);
    EXPECT_GT(drawnPixels(s, 0), 20);
}
