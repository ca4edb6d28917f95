// OpenGL drawing of a prepared mesh item, pinned through the recording
// backend of the Gl facade.
#include "DrawTestKit.h"
#include "Gl.h"
#include "GlRecorder.h"

#include <cstring>

namespace {

// The constructor installs the recorder as the Gl backend only after the mesh is loaded and
// prepared. The destructor restores the backend that Gl::use returned. Together these mean each
// scene logs only the calls made by the draw under test.
struct RecordedScene : DrawScene {
    GlRecorder recorder;
    Gl* previous = nullptr;

    // One untextured triangle (colour bytes 255, 128, 0) and one textured
    // triangle whose image has the texture name 7.
    RecordedScene()
    {
        // Name 7 is the value the second glBindTexture must carry.
        addImage("tex", 8, 8)->openGLTextureName = 7;
        DrawTriangle plain{{0, 2, 1}};
        // The bytes 255, 128, 0 reach glColor4f as 1, 128/255 and 0 in the unlit forms.
        plain.colour = 0x00FF8000;
        DrawTriangle textured{{0, 2, 1}, 0};
        textured.uv = {0.25f, 0.5f, 0.75f, 0.5f, 0.5f, 1.0f};
        load(trianglePoints(), {plain, textured}, {"tex"});
        prepareForFill();
        previous = Gl::use(&recorder);
    }
    ~RecordedScene() { Gl::use(previous); }

    // Fills the first set of transformed vertex normals with one value per axis. Sort2 then uses
    // X, Y and Z as the red, green and blue light of every vertex, as the Sort2 test shows.
    void setLights(float r, float g, float b)
    {
        mesh->transformedVertexNormalSetsX->getObject(0)->clearBuffer(r);
        mesh->transformedVertexNormalSetsY->getObject(0)->clearBuffer(g);
        mesh->transformedVertexNormalSetsZ->getObject(0)->clearBuffer(b);
    }
};

using Names = std::vector<std::string>;

// Expected calls for one triangle: glBegin, then for each of the three corners a colour, a texture
// coordinate when textured, and a vertex, then glEnd.
Names corners(bool textured)
{
    Names n{"glBegin"};
    for (int k = 0; k < 3; ++k) {
        n.push_back("glColor4f");
        if (textured)
            n.push_back("glTexCoord2f");
        n.push_back("glVertex4f");
    }
    n.push_back("glEnd");
    return n;
}

Names join(std::initializer_list<Names> parts)
{
    Names all;
    for (Names const& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Returns the arguments of the occurrence-th call with that name, counting from 0, or an empty
// list when there are fewer. The decrement happens only on a name match, because && skips it
// otherwise.
std::vector<double> argsOf(GlRecorder const& r, std::string const& name, int occurrence = 0)
{
    for (GlCall const& c : r.calls())
        if (c.name == name && occurrence-- == 0)
            return c.args;
    return {};
}

// Sort0 binds once per texture group: name 0 for the untextured group, then 7 for the textured
// one, each followed by its triangles. All of this sits inside one push/pop pair and ends with a
// flush.
TEST(DrawOpenGL, SortZeroSendsEachTextureGroupOnceBound)
{
    RecordedScene scene;
    scene.item->drawOpenGLLightOptionSort0();
    GlRecorder const& r = scene.recorder;
    EXPECT_EQ(r.names(), join({{"glPushMatrix", "glTranslatef", "glEnable", "glDisable", "glBindTexture"},
                               corners(false),
                               {"glBindTexture"},
                               corners(true),
                               {"glPopMatrix", "glFlush"}}))
        << r.text();
    EXPECT_EQ(argsOf(r, "glTranslatef"), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(argsOf(r, "glEnable"), std::vector<double>{0x0B71});
    EXPECT_EQ(argsOf(r, "glDisable"), std::vector<double>{0x0BE2});
    EXPECT_EQ(argsOf(r, "glBindTexture", 0), (std::vector<double>{0x0DE1, 0}));
    EXPECT_EQ(argsOf(r, "glBindTexture", 1), (std::vector<double>{0x0DE1, 7}));
    EXPECT_EQ(argsOf(r, "glBegin"), std::vector<double>{4});
    // Untextured: the surface colour; textured: white with the corner's u, v.
    EXPECT_EQ(argsOf(r, "glColor4f", 0), (std::vector<double>{1.0, 128.0f / 255.0f, 0.0, 1.0}));
    // Index 3 is the first corner of the second, textured triangle, because the first triangle
    // sent three colours.
    EXPECT_EQ(argsOf(r, "glColor4f", 3), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(argsOf(r, "glTexCoord2f", 0), (std::vector<double>{0.25, 0.5}));
    // Corner order 0, 2, 1: the first corner is vertex 0 in camera space.
    EXPECT_EQ(argsOf(r, "glVertex4f", 0), (std::vector<double>{-0.5, -0.5, 2.0, 1.0}));
    EXPECT_EQ(argsOf(r, "glVertex4f", 1), (std::vector<double>{0.0, 0.5, 2.0, 1.0}));
}

// For a transparent item, the opaque enable-then-disable pair is replaced. The item enables the
// cap that opaque draws disable, sets the blend function, and then enables the other cap.
TEST(DrawOpenGL, TransparentItemsBlendWithSourceAlpha)
{
    RecordedScene scene;
    scene.item->transparent = 1;
    scene.item->drawOpenGLLightOptionSort0();
    Names n = scene.recorder.names();
    ASSERT_GE(n.size(), 5u);
    EXPECT_EQ(Names(n.begin() + 2, n.begin() + 5), (Names{"glEnable", "glBlendFunc", "glEnable"}));
    EXPECT_EQ(argsOf(scene.recorder, "glEnable", 0), std::vector<double>{0x0BE2});
    EXPECT_EQ(argsOf(scene.recorder, "glBlendFunc"), (std::vector<double>{0x0302, 0x0303}));
    EXPECT_EQ(argsOf(scene.recorder, "glEnable", 1), std::vector<double>{0x0B71});
}

// With light (0.5, 1, 0.25) and colour (1, 128/255, 0): red is 1 × 0.5 = 0.5, green is 0.50196 × 1
// = 0.50196, and blue is 0 × 0.25 = 0. Alpha stays 1.
TEST(DrawOpenGL, SortTwoMultipliesSurfaceColourByVertexLight)
{
    RecordedScene scene;
    scene.setLights(0.5f, 1.0f, 0.25f);
    scene.item->drawOpenGLLightOptionSort2();
    std::vector<double> colour = argsOf(scene.recorder, "glColor4f", 0);
    ASSERT_EQ(colour.size(), 4u);
    EXPECT_FLOAT_EQ(static_cast<float>(colour[0]), 0.5f);
    EXPECT_NEAR(colour[1], 0.50196, 1e-5);
    EXPECT_EQ(colour[2], 0.0);
    EXPECT_EQ(colour[3], 1.0);
    // Textured corners take the vertex light alone.
    EXPECT_EQ(argsOf(scene.recorder, "glColor4f", 3), (std::vector<double>{0.5, 1.0, 0.25, 1.0}));
    // Sort2 disables the same cap that Sort0 does.
    EXPECT_EQ(argsOf(scene.recorder, "glDisable"), std::vector<double>{0x0BE2});
}

// With every visibility flag at 0, Sort0 sends no triangle yet still flushes once.
TEST(DrawOpenGL, CulledTrianglesSendNothing)
{
    RecordedScene scene;
    scene.mesh->triangleVisible->clearBuffer(0);
    scene.item->drawOpenGLLightOptionSort0();
    EXPECT_EQ(scene.recorder.count("glBegin"), 0);
    EXPECT_EQ(scene.recorder.count("glFlush"), 1);
    // Without the back-face test the flags are stale and not consulted.
    scene.recorder.clearLog();
    scene.item->backFaceCull = 0;
    // With backFaceCull at 0, Sort2 draws both triangles even though the flags are still 0.
    scene.item->drawOpenGLLightOptionSort2();
    EXPECT_EQ(scene.recorder.count("glBegin"), 2);
}

// For this scene Option0 sends the same sequence as Sort0, but it ends at glPopMatrix with no
// flush. Option2 also draws both triangles without flushing.
TEST(DrawOpenGL, OlderFormsBindPerTriangleAndDoNotFlush)
{
    RecordedScene scene;
    scene.item->drawOpenGLLightOption0();
    EXPECT_EQ(scene.recorder.names(), join({{"glPushMatrix", "glTranslatef", "glEnable", "glDisable", "glBindTexture"},
                                            corners(false),
                                            {"glBindTexture"},
                                            corners(true),
                                            {"glPopMatrix"}}))
        << scene.recorder.text();
    scene.recorder.clearLog();
    scene.item->drawOpenGLLightOption2();
    EXPECT_EQ(scene.recorder.count("glFlush"), 0);
    EXPECT_EQ(scene.recorder.count("glBegin"), 2);
}

TEST(DrawOpenGL, GroupsWithoutASoundTextureSendNothing)
{
    struct Case {
        char const* what;
        std::function<void(RecordedScene&)> damage;
        int triangles;
    };
    // In the first three cases one group fails and is skipped while the other is still sent,
    // giving one glBegin. With no group list at all, nothing is sent. The push/pop pair and the
    // flush happen in every case.
    std::vector<Case> cases = {
        {"texture index beyond the list", [](RecordedScene& s) { s.mesh->triangleSurfaces->setInt(5, 1); }, 1},
        {"no entry 0", [](RecordedScene& s) { s.mesh->trianglesByTexture->setObject(nullptr, 0); }, 1},
        {"empty textured group",
         [](RecordedScene& s) { s.mesh->trianglesByTexture->setObject(new IntArrayList(0), 1); }, 1},
        {"no groups at all",
         [](RecordedScene& s) {
             // The pointer is nulled after the delete, so the scene's teardown sees no freed list.
             delete s.mesh->trianglesByTexture;
             s.mesh->trianglesByTexture = nullptr;
         },
         0},
    };
    // Each case damages a fresh scene, so no damage carries over, and each scene restores the
    // backend when it ends.
    for (Case const& c : cases) {
        RecordedScene scene;
        c.damage(scene);
        scene.item->drawOpenGLLightOptionSort0();
        EXPECT_EQ(scene.recorder.count("glBegin"), c.triangles) << c.what << "\n" << scene.recorder.text();
        EXPECT_EQ(scene.recorder.count("glPopMatrix"), 1) << c.what;
        EXPECT_EQ(scene.recorder.count("glFlush"), 1) << c.what;
    }
}

// With openGLMode 1 and lightOption 0, draw3dAcc hands the item to Sort0, which shows as its
// single flush. With fire set, the software fill draws instead and nothing flushes.
TEST(DrawOpenGL, TheRoadHandsItemsToOpenGLUnlessTheFireBurns)
{
    RecordedScene scene;
    // The frame-sized clipping setup, identity matrices and unit sizes match RoadScene in the draw
    // tests; unit sizes stay above the 0.01 size limit.
    Clipping3d::getInstance()->init(kFrameWidth, kFrameHeight, 0.0f, 1060.0f);
    float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    std::memcpy(scene.item->worldMatrix, identity, sizeof identity);
    std::memcpy(scene.item->modelViewMatrix, identity, sizeof identity);
    scene.item->sizeX = scene.item->sizeY = scene.item->sizeZ = 1.0f;
    // Resets the clipper's width to 0, the value it has before an item's first draw.
    scene.item->clipper->width = 0.0f;
    Engine3dSettings::getInstance()->openGLMode = 1;
    scene.item->lightOption = 0;
    scene.item->draw3dAcc(nullptr, 0, 0, 0);
    EXPECT_EQ(scene.recorder.count("glFlush"), 1);  // Sort0, and no fill
    // With the fire flag set the software fill draws instead.
    scene.recorder.clearLog();
    Engine3dSettings::getInstance()->fire = 1;
    scene.item->draw3dAcc(nullptr, 0, 0, 0);
    EXPECT_EQ(scene.recorder.count("glFlush"), 0);
}

// No glFrustum is sent while openGLMode is 0. In mode 1 one call is sent: left and right are plus
// and minus the half width stored in frustumHalfWidth, bottom and top are likewise mirrored, and
// near and far are passed as given, 1 and 1000.
TEST(DrawOpenGL, FrustumIsSetOnlyInOpenGLMode)
{
    RecordedScene scene;
    scene.item->pixelAspect = 1.0f;
    scene.item->zoomFactor = 3.2f;
    Engine3dSettings::getInstance()->openGLMode = 0;
    scene.item->calcFrustum(320, 240, 1.0f, 1000.0f);
    EXPECT_EQ(scene.recorder.count("glFrustum"), 0);
    Engine3dSettings::getInstance()->openGLMode = 1;
    scene.item->calcFrustum(320, 240, 1.0f, 1000.0f);
    std::vector<double> f = argsOf(scene.recorder, "glFrustum");
    ASSERT_EQ(f.size(), 6u);
    EXPECT_GT(f[0], 0.0);  // left is the positive half width
    EXPECT_EQ(f[1], -f[0]);
    EXPECT_EQ(f[3], -f[2]);
    EXPECT_EQ(f[4], 1.0);
    EXPECT_EQ(f[5], 1000.0);
    EXPECT_FLOAT_EQ(static_cast<float>(f[0]), scene.item->frustumHalfWidth);
}

}  // namespace
