// The scene's texture list, uploads within the budget, and both fires.
#include "SceneRunKit.h"

#include "Fire.h"
#include "Gl.h"
#include "GlRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Sends every Gl call to the recorder for the scope's life and puts back the previous Gl at the
// end; recorder is declared first, so it exists before use() is called.
struct GlScope {
    GlRecorder recorder;
    Gl* previous = Gl::use(&recorder);
    ~GlScope() { Gl::use(previous); }
};

// The path serves as both fileName and list key, so a mesh that names "data/texturer/<name>.rgb"
// finds this image.
SGI* addImage(RunKit& kit, std::string const& name, int w, int h)
{
    auto* image = new SGI(w, h);
    String key(("data/texturer/" + name + ".rgb").c_str());
    image->fileName = key;
    kit.textures.addLast(image, key);
    return image;
}

}  // namespace

TEST(Scene3dTextures, TwoMeshesNamingOneTextureGiveOneSlot)
{
    RunKit kit;
    addImage(kit, "other", 4, 4);
    SGI* shared = addImage(kit, "shared", 4, 4);
    kit.addMeshGroup({{0}}, {"data/texturer/shared.rgb"});
    kit.addMeshGroup({{0}, {1}}, {"data/texturer/shared.rgb", "data/texturer/nowhere.rgb"});
    Scene3d& s = *kit.scene;
    s.whichTexturesContainsThisScene();
    ASSERT_NE(s.textureObjectList, nullptr);
    // Two slots: "shared" counts once even though both meshes name it, and "nowhere" is the second
    // slot.
    ASSERT_EQ(s.textureObjectList->size, 2);
    ASSERT_NE(s.textureObjectList->getObject(0), nullptr);
    EXPECT_EQ(s.textureObjectList->getObject(0)->image, shared);
    EXPECT_TRUE(*s.textureObjectList->slots[0]->key == "data/texturer/shared.rgb");
    // The name the mesh made an image for is found too; none is left empty.
    EXPECT_NE(s.textureObjectList->getObject(1), nullptr);
    ObjectLinkedList<String>* used = s.getTextureUsedList();
    EXPECT_EQ(used->getSize(), 0);  // meshes read from raw lists list no used textures
}

TEST(Scene3dTextures, BudgetFreesExactlyTheFirstTextureOfAnotherScene)
{
    // OpenGL mode is on, and RunSettings sets textureMemory to 5, the budget in MB.
    RunSettings settings(24, 1, 1);
    GlScope gl;
    RunKit kit;
    std::vector<SGI*> others;
    // Twenty images with nonzero texture names stand for another scene's uploads: 20 × 0.262144 =
    // 5.24288 MB, already over the 5 MB budget.
    for (int i = 0; i < 20; ++i) {
        others.push_back(addImage(kit, "other" + std::to_string(i), 256, 256));
        others.back()->openGLTextureName = static_cast<uint32_t>(100 + i);
    }
    SGI* own = addImage(kit, "own", 256, 256);
    kit.addMeshGroup({{0}}, {"data/texturer/own.rgb"});
    Scene3d& s = *kit.scene;
    s.whichTexturesContainsThisScene();
    s.loadTextureForThisScene();
    // 0.262144 is 256 × 256 × 4 bytes over a million; 5 − 21 × 0.262144 + 0.262144 for the one
    // freed texture gives −0.24288.
    EXPECT_NEAR(s.textureRoomMB, -0.24288f, 1e-5);
    EXPECT_EQ(others[0]->openGLTextureName, 0u);
    for (int i = 1; i < 20; ++i)
        EXPECT_NE(others[i]->openGLTextureName, 0u) << i;
    EXPECT_NE(own->openGLTextureName, 0u);
    EXPECT_NEAR(s.getTotalInternTextureSizeInMB(), 0.262144f, 1e-6);
    EXPECT_NEAR(s.getTotalSoftwareTextureSizeInMB(), 20 * 0.262144f, 1e-4);

    // Uploaded already, the scene's textures count once: nothing more is freed.
    s.loadTextureForThisScene();
    // With own counted once and nothing freed, the room is the budget less the twenty others.
    EXPECT_NEAR(s.textureRoomMB, 5.0f - 20 * 0.262144f, 1e-4);
    for (int i = 1; i < 20; ++i)
        EXPECT_NE(others[i]->openGLTextureName, 0u) << i;
}

TEST(Scene3dTextures, SoftwareModeAndTexturelessScenesDoNothing)
{
    RunSettings settings(24, 1, 0);
    GlScope gl;
    RunKit kit;
    // The budget is zero and OpenGL is off; the expectations below require no freeing and no Gl
    // call at all.
    Engine3dSettings::getInstance()->textureMemory = 0;
    SGI* other = addImage(kit, "other", 256, 256);
    other->openGLTextureName = 7;
    addImage(kit, "own", 8, 8);
    kit.addMeshGroup({{0}}, {"data/texturer/own.rgb"});
    Scene3d& s = *kit.scene;
    s.whichTexturesContainsThisScene();
    s.loadTextureForThisScene();
    EXPECT_EQ(other->openGLTextureName, 7u);
    EXPECT_TRUE(gl.recorder.calls().empty());

    RunKit bare;
    // A single triangle with no texture and no names, so the scene has no texture to list.
    bare.addMeshGroup({{-1}});
    bare.scene->whichTexturesContainsThisScene();
    EXPECT_EQ(bare.scene->textureObjectList, nullptr);
    EXPECT_EQ(bare.scene->getTotalInternTextureSizeInMB(), 0.0f);
}

// Every group of the scene hands the request to its children's meshes.
TEST(Scene3dTextures, LoadRequestReachesTheMeshOfEveryGroup)
{
    RunKit kit;
    LwoLoader* first = kit.addMeshGroup({{-1}});
    LwoLoader* second = kit.addMeshGroup({{-1}});
    // Both the default state and 1 end at 2 after a load request with true first.
    second->textureLoadState = 1;
    kit.scene->loadLwoAndTextureForObjectChild(true, false);
    EXPECT_EQ(first->textureLoadState, 2);
    EXPECT_EQ(second->textureLoadState, 2);
    // With the flags swapped, a mesh already at 2 is not moved back.
    kit.scene->loadLwoAndTextureForObjectChild(false, true);
    EXPECT_EQ(first->textureLoadState, 2);
}

TEST(Scene3dFire, SecondSetFireKeepsTheFirstFire)
{
    RunKit kit;
    Scene3d& s = *kit.scene;
    s.setFire(1, 80, 199, 8, 1, 2.0f, 64, 48);
    Fire* first = s.fire;
    ASSERT_NE(first, nullptr);
    // The second call's dispersal, warm-up passes and period are taken, but its 32 × 32 size is
    // not: the first Fire object stays.
    s.setFire(2, 90, 150, 4, 3, 5.0f, 32, 32);
    EXPECT_EQ(s.fire, first);
    EXPECT_EQ(s.fireDispersal, 2);
    EXPECT_EQ(s.fireWarmUpPasses, 3);
    EXPECT_EQ(s.firePeriod, 5.0f);
    EXPECT_EQ(first->width, 64);
    EXPECT_EQ(s.fireOn, 1);
}

TEST(Scene3dFire, FireTexturesAreFoundByPathListedByNameAndSteppedPerListing)
{
    RunSettings settings;
    RunKit kit;
    SGI* flame = addImage(kit, "flame", 16, 16);
    Scene3d& s = *kit.scene;
    // No image is keyed "missing", so no list is created.
    s.setFireTexture(String("missing"), 1, 80, 199, 8, 1, 1.0f);
    EXPECT_EQ(s.fireTextureList, nullptr);
    // A long period: the fire's clock only adds up.
    s.setFireTexture(String("flame"), 1, 80, 199, 8, 1, 1000.0f);
    s.setFireTexture(String("flame"), 1, 80, 199, 8, 1, 1000.0f);
    ASSERT_NE(s.fireTextureList, nullptr);
    ASSERT_EQ(s.fireTextureList->getSize(), 2);
    EXPECT_EQ(s.fireTextureList->getObjectByName(String("flame"))->image, flame);
    ASSERT_NE(flame->fire, nullptr);
    s.setViewPort(0, 0, 8, 8);
    const float before = flame->fire->elapsed;
    // Six is three frame steps, each advancing the shared fire once for each of its two listings.
    s.run(3.0f * s.getFrameStep());
    EXPECT_FLOAT_EQ(flame->fire->elapsed - before, 6.0f);
}

TEST(Scene3dFire, OpenGLFireShowsTheFrameAsOneQuadOfRgbaBytes)
{
    RunSettings settings(24, 1, 1);
    GlScope gl;
    RunKit kit;
    SGI square(128, 128);
    // This scene, unlike kit.scene, gets the 128 × 128 image as its fifth argument.
    auto scene = std::make_unique<Scene3d>(&kit.images, &kit.textures, &kit.backgrounds, &kit.fonts, &square,
                                           &kit.screen, &kit.cache, true);
    Scene3d& s = *scene;
    s.setViewPort(0, 0, 64, 48);
    s.setBackGroundColour(10, 20, 30);
    s.setFire(1, 80, 199, 8, 1, 1000.0f, 64, 48);
    // A random source that always gives 0 makes the frame the same on every run.
    s.fire->setRandomSource([](int) { return 0; });
    s.run(0.0f);
    ASSERT_NE(s.chunkyBuffer, nullptr);
    auto const& calls = gl.recorder.calls();
    auto upload = std::find_if(calls.begin(), calls.end(), [](GlCall const& c) { return c.name == "glTexSubImage2D"; });
    ASSERT_NE(upload, calls.end()) << gl.recorder.text();
    EXPECT_EQ(upload->args[4], 64);
    EXPECT_EQ(upload->args[5], 48);
    ASSERT_EQ(upload->pixels.size(), 64u * 48u * 4u);
    // A pixel the fire left alone: the background colour as R, G, B bytes.
    EXPECT_EQ(upload->pixels[0], 10);
    EXPECT_EQ(upload->pixels[1], 20);
    EXPECT_EQ(upload->pixels[2], 30);
    std::vector<std::pair<double, double>> coords;
    for (auto it = upload; it != calls.end(); ++it)
        if (it->name == "glTexCoord2f")
            coords.emplace_back(it->args[0], it->args[1]);
    ASSERT_EQ(coords.size(), 4u);
    // The far corner is 64/128 = 0.5 and 48/128 = 0.375, the frame's share of the 128 × 128
    // texture.
    EXPECT_EQ(coords[2], std::make_pair(0.5, 0.375));
    EXPECT_EQ(gl.recorder.count("glBegin"), 1);
}

TEST(Scene3dFire, SceneFireDrawsAtTheFrameDepthAndFitsThePicture)
{
    for (int depth : {24, 16, 8}) {
        RunSettings settings(depth);
        RunKit kit;
        Scene3d& s = *kit.scene;
        s.setPaletteNumber(0);
        s.setViewPort(0, 0, 32, 24);
        // Larger than the picture: remade at the picture's size.
        s.setFire(0, 599, 599, 2, 1, 0.001f, 320, 240);
        for (int i = 0; i < 20; ++i)
            s.run(10.0f);
        ASSERT_NE(s.fire, nullptr);
        EXPECT_EQ(s.fire->width, 32);
        EXPECT_EQ(s.fire->height, 24);
        int set = 0;
        const int bytes = depth / 8;
        const auto* frame = reinterpret_cast<const uint8_t*>(s.chunkyBuffer);
        // A 24-bit frame is stored at 4 bytes per pixel, so 32 × 24 × 4 bytes are scanned; 16 bits
        // scans 2 bytes per pixel and 8 bits scans 1.
        for (int i = 0; i < 32 * 24 * (bytes == 3 ? 4 : bytes); ++i)
            set += frame[i] != 0;
        if (depth == 8)
            EXPECT_EQ(set, 0);
        else
            EXPECT_GT(set, 0) << depth;
    }
}
