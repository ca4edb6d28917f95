// The sorted path against Mesa: three flat-coloured cubes apart in depth and
// overlapping on the screen, two of them one shared mesh, drawn through the
// groups and the depth-sort lists, against OpenGL's depth-tested picture.
#include "DrawTestKit.h"
#include "EdgeDistance.h"
#include "EglContext.h"
#include "LeakCheckPause.h"
#include "Object3d.h"
#include "RenderPolygon.h"
#include "RequireComponent.h"
#include "ZSort.h"

#include "TColourMapareFSort.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

// kW and kH size both pictures, kNear and kFar set the OpenGL depth range, and pixel centres
// closer than kBand to any projected edge are not compared.
constexpr int kW = 128, kH = 96;
constexpr float kNear = 1.0f, kFar = 100.0f;
constexpr double kBand = 0.01;

// A box of half-sizes (a, b, c), its faces wound so that the back-face test
// keeps those turned to the camera, each face its own colour.
std::unique_ptr<DrawScene> box(float a, float b, float c, std::array<int, 6> const& colours)
{
    auto scene = std::make_unique<DrawScene>();
    const std::vector<float> points = {-a, -b, -c, a, -b, -c, a, b, -c, -a, b, -c,
                                       -a, -b, c,  a, -b, c,  a, b, c,  -a, b, c};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::vector<DrawTriangle> triangles;
    for (int f = 0; f < 6; ++f) {
        const int* q = quads[f];
        triangles.push_back(DrawTriangle{{q[0], q[1], q[2]}, -1, colours[static_cast<size_t>(f)]});
        triangles.push_back(DrawTriangle{{q[0], q[2], q[3]}, -1, colours[static_cast<size_t>(f)]});
    }
    scene->load(points, triangles);
    return scene;
}

// shared's mesh is placed twice and single's once; groups holds near then far, and items lists all
// three in the order added, which both pictures and edges() walk.
struct Cubes {
    std::unique_ptr<DrawScene> shared, single;
    ObjectArrayList<Object3d> groups;
    Object3d* near = nullptr;
    Object3d* far = nullptr;
    std::vector<EngineObject3d*> items;

    Cubes()
    {
        // Sets the clip window to the frame size and the depth range 0 to 1060 before any item is
        // built.
        Clipping3d::getInstance()->init(kW, kH, 0.0f, 1060.0f);
        shared = box(1.0f, 1.0f, 1.0f, {0xC08040, 0x40C080, 0x8040C0, 0xA0A0A0, 0x60B0D0, 0xD0B060});
        single = box(1.6f, 1.2f, 1.0f, {0x802020, 0x208020, 0x202080, 0x808020, 0x208080, 0x802080});
        near = new Object3d(nullptr, nullptr, nullptr, nullptr, &groups);
        far = new Object3d(nullptr, nullptr, nullptr, nullptr, &groups);
        groups.addLast(near);
        groups.addLast(far);
        // The far group's cube is drawn first, the nearer ones after it: the
        // sort, not the drawing order, decides what covers what.
        add(*far, single->mesh.get(), "back", 10.0f, 25.0f, 2.4f, 0.5f, 15.0f);
        add(*near, shared->mesh.get(), "front", 30.0f, 20.0f, -1.0f, 0.3f, 7.0f);
        add(*near, shared->mesh.get(), "middle", -35.0f, -15.0f, 0.8f, -0.2f, 10.0f);
    }

    // Makes an item as a child of group with flat colour, precision 1 and back faces culled. Its
    // model-view matrix is a copy of the world matrix, the same one mesaPicture loads.
    void add(Object3d& group, LwoLoader* mesh, char const* name, float h, float p, float x, float y, float z)
    {
        auto* item = new EngineObject3d(1, nullptr, nullptr, nullptr, &groups, group.children, false, 0, 0, 0, 0, 0,
                                        0, &group);
        item->mesh = mesh;
        item->lightOption = 0;
        item->precision = 1;
        item->backFaceCull = 1;
        placement(item->worldMatrix, h, p, x, y, z);
        std::memcpy(item->modelViewMatrix, item->worldMatrix, sizeof item->worldMatrix);
        group.children->addLast(item, String(name));
        // The first item added to a group becomes its root.
        if (!group.root)
            group.root = item;
        items.push_back(item);
    }

    // Projects vertex v with a row-vector transform by the model-view matrix, translation in row
    // 3, then divides by depth. For example, cx 1 and cz 10 give x = 128 * 0.1 + 64 = 76.8, the
    // same x scale of 2 as the OpenGL projection.
    std::pair<double, double> screen(EngineObject3d const& item, int v) const
    {
        LwoLoader const& mesh = *item.mesh;
        const float x = mesh.vertexX->getFloat(v), y = mesh.vertexY->getFloat(v), z = mesh.vertexZ->getFloat(v);
        auto const& m = item.modelViewMatrix;
        const double cx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        const double cy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        const double cz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
        return {kW * cx / cz + kW / 2.0, kH * cy / cz + kH / 2.0};
    }

    // Collects every side of every triangle of every item, hidden and back-facing ones included,
    // so the skipped band covers all edge pixels.
    std::vector<Segment> edges() const
    {
        std::vector<Segment> all;
        for (EngineObject3d const* item : items) {
            LwoLoader const& mesh = *item->mesh;
            for (int t = 0; t < mesh.cornerA->size; ++t) {
                const int c[3] = {mesh.cornerA->getInt(t), mesh.cornerB->getInt(t), mesh.cornerC->getInt(t)};
                for (int k = 0; k < 3; ++k) {
                    auto a = screen(*item, c[k]), b = screen(*item, c[(k + 1) % 3]);
                    all.push_back({a.first, a.second, b.first, b.second});
                }
            }
        }
        return all;
    }
};

// Draws the same triangles through fixed-function OpenGL with depth testing, so the nearest
// surface wins whatever the drawing order.
std::vector<uint8_t> mesaPicture(EglContext& gl, Cubes const& cubes)
{
    LeakCheckPause mesaDrawPath;
    // a and b map depth kNear to -1 and kFar to +1 with w = z: at z = 1, (a + b) / 1 = (101 - 200)
    // / 99 = -1, and at z = 100, (100a + b) / 100 = 1.
    const float a = (kFar + kNear) / (kFar - kNear), b = -2.0f * kFar * kNear / (kFar - kNear);
    const GLfloat projection[16] = {2, 0, 0, 0, 0, -2, 0, 0, 0, 0, a, 1, 0, 0, b, 0};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    // With culling off, hidden faces here are removed by depth alone, while the engine's items
    // also cull back faces; both ways should leave the same faces showing.
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearColor(0, 0, 0, 0);
    // A black background at far depth matches the frame's clear value 0.
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (EngineObject3d const* item : cubes.items) {
        // The matrix is passed as stored; OpenGL's column-major reading of it gives the same
        // row-vector transform that screen() uses.
        glLoadMatrixf(&item->modelViewMatrix[0][0]);
        LwoLoader const& mesh = *item->mesh;
        glBegin(GL_TRIANGLES);
        for (int t = 0; t < mesh.cornerA->size; ++t) {
            // Each triangle's colour word comes from the first surface colour list, with red in
            // bits 16 to 23.
            const int word = mesh.surfaceColours->getObject(0)->getInt(t);
            glColor3ub(static_cast<GLubyte>(word >> 16), static_cast<GLubyte>(word >> 8), static_cast<GLubyte>(word));
            for (int v : {mesh.cornerA->getInt(t), mesh.cornerB->getInt(t), mesh.cornerC->getInt(t)})
                glVertex3f(mesh.vertexX->getFloat(v), mesh.vertexY->getFloat(v), mesh.vertexZ->getFloat(v));
        }
        glEnd();
    }
    return gl.readPixels();
}

TEST(SortedPathAgainstMesa, ThreeCubesMatchTheDepthTestedPicture)
{
    EglContext gl(kW, kH);
    PLAYER_REQUIRE_COMPONENT(gl.valid(), "no EGL/OpenGL context: " + gl.error());
    SettingsGuard settings;
    Cubes cubes;
    // After the cubes: each of their scenes sets up the depth-buffered road.
    Engine3dSettings* s = Engine3dSettings::getInstance();
    s->depthBuffer = 0;
    s->lightOption = 0;
    // Binding the frame to the sort mapper makes that mapper's pixels land in frame.frame.
    MapperFrame<uint32_t> frame(kW, kH, 0u, 4.0e9f);
    frame.bind(*TColourMapareFSort::getInstance());

    // As the scene runs a frame on the sorted path.
    int capacity = 0;
    // The capacity is the polygon total of all groups, so the sort can hold every polygon.
    for (int g = 0; g < cubes.groups.getSize(); ++g)
        capacity += cubes.groups.getObject(g)->countPolygons();
    ZSort zsort(capacity);
    for (int g = 0; g < cubes.groups.getSize(); ++g) {
        zsort.groupIndex = g;
        cubes.groups.getObject(g)->draw3dAcc(nullptr, 0, 0, 0, &zsort);
    }
    // Sorted once, after every group has drawn into it; then the opaque pass and the transparent
    // pass fill from it.
    zsort.sort();
    RenderPolygon::getInstance()->fillPoly2Sort(&zsort);
    RenderPolygon::getInstance()->fillPolyTransparentSort(&zsort);

    std::vector<uint8_t> mesa = mesaPicture(gl, cubes);
    ASSERT_EQ(mesa.size(), static_cast<size_t>(kW * kH * 4));
    const std::vector<Segment> edges = cubes.edges();
    long compared = 0, mismatches = 0;
    std::set<uint32_t> seen;
    for (int j = 0; j < kH; ++j) {
        // row turns j into the y that edges() uses, since the projection flips y.
        const int row = kH - 1 - j;
        for (int px = 0; px < kW; ++px) {
            const double cx = px + 0.5, cy = row + 0.5;
            if (std::any_of(edges.begin(), edges.end(),
                            [&](Segment const& e) { return distanceToSegment(cx, cy, e) < kBand; }))
                continue;
            const size_t i = static_cast<size_t>(j) * kW + px;
            const uint32_t ours = frame.frame[i];
            const uint8_t* theirs = &mesa[i * 4];
            // Mesa's bytes are packed as 0xRRGGBB so they compare directly with our pixel.
            const uint32_t word = (uint32_t{theirs[0]} << 16) | (uint32_t{theirs[1]} << 8) | theirs[2];
            ++compared;
            seen.insert(ours);
            // Every mismatch is counted, but only the first six are reported.
            if (ours != word && ++mismatches <= 6)
                ADD_FAILURE() << "pixel " << px << "," << row << " ours " << std::hex << ours << " OpenGL " << word;
        }
    }
    EXPECT_EQ(mismatches, 0) << "renderer " << gl.renderer();
    // At least half the pixels must lie outside the edge band, so the comparison cannot pass by
    // skipping nearly everything.
    EXPECT_GT(compared, kW * kH / 2);
    // Faces of all three cubes show: the background and at least seven colours.
    EXPECT_GE(seen.size(), 8u);
}

}  // namespace
