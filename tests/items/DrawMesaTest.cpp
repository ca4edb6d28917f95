// A lit cube drawn through the whole item road against Mesa's fixed-function
// lighting of the same cube, and the OpenGL drawing of the road through the
// real backend against the software picture.
#include "DrawTestKit.h"
#include "EdgeDistance.h"
#include "EglContext.h"
#include "RequireComponent.h"
#include "Gl.h"
#include "GlReal.h"
#include "LeakCheckPause.h"
#include "LightObject.h"

#include "TGMapareFMedium.h"
#include "TGRGBMapareFMedium.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kW = 128, kH = 96;
constexpr float kNear = 1.0f, kFar = 100.0f;
constexpr double kBand = 0.01;
// Our fill truncates per channel and interpolates the light in 16.16 over
// 16-pixel perspective runs; Mesa rounds and samples elsewhere inside the
// pixel. Where the light falls off steeply (about 10 steps a pixel near the
// cube's turned-away corner) that moves a value by up to a pixel, so a value
// matches when it lies within kTolerance steps of OpenGL's value at the pixel
// or at one of its eight neighbours.
constexpr int kTolerance = 4;

// Colour words of the six faces (two triangles each).
constexpr int kFaceColours[6] = {0xC08040, 0x40C080, 0x8040C0, 0xA0A0A0, 0x60B0D0, 0xD0B060};

struct CubeScene : DrawScene {
    std::unique_ptr<EngineObject3d> light;
    ObjectLinkedList<LightObject> lights;
    MapperFrame<uint32_t> frame{kW, kH, 0u, 4.0e9f};
    // The mesh's object-space vertex normals as loaded; the road replaces
    // them by world-space ones for its lighting.
    std::vector<float> normals;

    CubeScene()
    {
        const std::vector<float> points = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1,
                                           -1, -1, 1,  1, -1, 1,  1, 1, 1,  -1, 1, 1};
        // Quads wound so that check() keeps the faces turned to the camera.
        const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
        std::vector<DrawTriangle> triangles;
        for (int f = 0; f < 6; ++f) {
            const int* q = quads[f];
            triangles.push_back(DrawTriangle{{q[0], q[1], q[2]}, -1, kFaceColours[f]});
            triangles.push_back(DrawTriangle{{q[0], q[2], q[3]}, -1, kFaceColours[f]});
        }
        Clipping3d::getInstance()->init(kW, kH, 0.0f, 1060.0f);
        load(points, triangles);
        placement(item->worldMatrix, 30.0f, 20.0f, 0.0f, 0.0f, 6.0f);
        std::memcpy(item->modelViewMatrix, item->worldMatrix, sizeof item->worldMatrix);
        item->sizeX = item->sizeY = item->sizeZ = 1.0f;
        item->precision = 1;
        for (int v = 0; v < mesh->vertexX->size; ++v)
            for (auto* set : {mesh->vertexNormalSetsX, mesh->vertexNormalSetsY, mesh->vertexNormalSetsZ})
                normals.push_back(set->getObject(0)->getFloat(v));

        light = std::make_unique<EngineObject3d>(2, nullptr, nullptr, nullptr, nullptr, nullptr, false, 0, 0, 0, 0,
                                                 0, 0, nullptr);
        light->lightType = 0;
        const float axis[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        std::memcpy(light->linkMatrix, axis, sizeof axis);
        light->setDiffuseColour(1.0f, 1.0f, 1.0f);
        light->setAmbientColour(0.0f, 0.0f, 0.0f);
        lights.addLast(new LightObject(light.get()));
        frame.bind(*TGMapareFMedium::getInstance());
        frame.bind(*TGRGBMapareFMedium::getInstance());
    }

    // Every triangle edge on the screen, in triangle rows.
    std::vector<Segment> edges() const
    {
        std::vector<Segment> all;
        auto screen = [&](int v) {
            const float x = mesh->transformedX->getFloat(v), y = mesh->transformedY->getFloat(v),
                        z = mesh->transformedZ->getFloat(v);
            return std::pair<double, double>{kW * x / z + kW / 2.0, kH * y / z + kH / 2.0};
        };
        for (int t = 0; t < mesh->cornerA->size; ++t) {
            const int c[3] = {mesh->cornerA->getInt(t), mesh->cornerB->getInt(t), mesh->cornerC->getInt(t)};
            for (int k = 0; k < 3; ++k) {
                auto a = screen(c[k]), b = screen(c[(k + 1) % 3]);
                all.push_back({a.first, a.second, b.first, b.second});
            }
        }
        return all;
    }
};

// Camera-space vertices to OpenGL: x at W·x/z + W/2, rows from the top as the
// frame buffer stores them.
void setProjection()
{
    const float a = (kFar + kNear) / (kFar - kNear), b = -2.0f * kFar * kNear / (kFar - kNear);
    const GLfloat projection[16] = {2, 0, 0, 0, 0, -2, 0, 0, 0, 0, a, 1, 0, 0, b, 0};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Mesa's lighting of the same cube: a directional light opposite the
// light's axis, the mesh's own vertex normals as they are (not unit
// length at the corners: the lighting takes them unscaled), material = what our mapper
// multiplies by the intensity.
std::vector<uint8_t> mesaLitCube(EglContext& gl, CubeScene& scene, int option)
{
    LeakCheckPause mesaDrawPath;
    setProjection();
    glLoadMatrixf(&scene.item->worldMatrix[0][0]);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glShadeModel(GL_SMOOTH);
    const GLfloat black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, towardsLight[4] = {0, 0, -1, 0};
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, towardsLight);
    glPopMatrix();
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    LwoLoader& mesh = *scene.mesh;
    const float* n = scene.normals.data();
    glBegin(GL_TRIANGLES);
    for (int t = 0; t < mesh.cornerA->size; ++t) {
        const int word = mesh.surfaceColours->getObject(0)->getInt(t);
        // Option 1 at 32 bits adds the light colour (1.0) to each component.
        const float add = option == 1 ? 1.0f : 0.0f;
        const GLfloat material[4] = {(((word >> 16) & 0xFF) + add) / 255.0f, (((word >> 8) & 0xFF) + add) / 255.0f,
                                     ((word & 0xFF) + add) / 255.0f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
        for (int v : {mesh.cornerA->getInt(t), mesh.cornerB->getInt(t), mesh.cornerC->getInt(t)}) {
            glNormal3f(n[3 * v], n[3 * v + 1], n[3 * v + 2]);
            glVertex3f(mesh.vertexX->getFloat(v), mesh.vertexY->getFloat(v), mesh.vertexZ->getFloat(v));
        }
    }
    glEnd();
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    return gl.readPixels();
}

struct Comparison {
    long compared = 0;
    long covered = 0;
    long mismatches = 0;
};

// Pixels off every edge band; channels compared where neither side reaches
// 255 (where one side would clamp).
Comparison compare(std::vector<uint32_t> const& ours, std::vector<uint8_t> const& theirs,
                   std::vector<Segment> const& edges, char const* what)
{
    Comparison c;
    for (int j = 0; j < kH; ++j) {
        const int row = kH - 1 - j;
        for (int px = 0; px < kW; ++px) {
            const double cx = px + 0.5, cy = row + 0.5;
            if (std::any_of(edges.begin(), edges.end(),
                            [&](Segment const& s) { return distanceToSegment(cx, cy, s) < kBand; }))
                continue;
            const size_t i = static_cast<size_t>(j) * kW + px;
            const uint32_t word = ours[i];
            const int mine[3] = {static_cast<int>((word >> 16) & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                                 static_cast<int>(word & 0xFF)};
            const uint8_t* gl = &theirs[i * 4];
            ++c.compared;
            const bool coveredHere = word != 0;
            const bool coveredThere = gl[0] != 0 || gl[1] != 0 || gl[2] != 0;
            c.covered += coveredHere;
            bool differs = coveredHere != coveredThere;
            if (!differs && coveredHere) {
                bool near = false;
                for (int dj = -1; dj <= 1 && !near; ++dj)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int nj = j + dj, nx = px + dx;
                        if (nj < 0 || nj >= kH || nx < 0 || nx >= kW)
                            continue;
                        const uint8_t* other = &theirs[(static_cast<size_t>(nj) * kW + nx) * 4];
                        bool close = true;
                        for (int k = 0; k < 3; ++k)
                            if (mine[k] < 255 && other[k] < 255 && std::abs(mine[k] - other[k]) > kTolerance)
                                close = false;
                        near = close;
                    }
                differs = !near;
            }
            if (differs && ++c.mismatches <= 6)
                ADD_FAILURE() << what << ": pixel " << px << "," << row << " ours " << mine[0] << "," << mine[1] << ","
                              << mine[2] << " OpenGL " << int(gl[0]) << "," << int(gl[1]) << "," << int(gl[2]);
        }
    }
    return c;
}

class LitCubeAgainstMesa : public testing::TestWithParam<int> {};

TEST_P(LitCubeAgainstMesa, SoftwareLightingMatchesFixedFunctionLighting)
{
    const int option = GetParam();
    EglContext gl(kW, kH);
    PLAYER_REQUIRE_COMPONENT(gl.valid(), gl.error());
    CubeScene scene;
    Engine3dSettings* s = Engine3dSettings::getInstance();
    s->frameDepth = 24;
    s->depthBuffer = 1;
    s->lightOption = option;
    scene.item->lightOption = option;
    scene.item->draw3dAcc(&scene.lights, 0, 0, 0);
    ASSERT_EQ(scene.item->lightOption, option);
    std::vector<uint8_t> mesa = mesaLitCube(gl, scene, option);
    ASSERT_EQ(mesa.size(), static_cast<size_t>(kW * kH * 4));

    Comparison c = compare(scene.frame.frame, mesa, scene.edges(), "software");
    EXPECT_EQ(c.mismatches, 0);
    EXPECT_GT(c.covered, 500) << "renderer " << gl.renderer();
    RecordProperty("comparedPixels", std::to_string(c.compared));

    if (option != 2)
        return;
    // The road's OpenGL drawing of the same prepared mesh (Sort2) through
    // the real backend gives the software option-2 picture.
    GlReal real;
    Gl* previous = Gl::use(&real);
    std::vector<uint8_t> sorted;
    {
        LeakCheckPause mesaDrawPath;
        setProjection();
        scene.item->drawOpenGLLightOptionSort2();
        sorted = gl.readPixels();
    }
    Gl::use(previous);
    Comparison d = compare(scene.frame.frame, sorted, scene.edges(), "Sort2");
    EXPECT_EQ(d.mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Options, LitCubeAgainstMesa, testing::Values(1, 2));

}  // namespace
