#pragma once
// Shared set-up of the item drawing tests: a mesh item whose mesh is loaded
// through the raw vertex list (as the player loads it), images in the scene's
// texture list, and mapper singletons each bound to a frame of its own so a
// test can see which of them drew.
#include "Clipping3d.h"
#include "Engine3dSettings.h"
#include "EngineObject3d.h"
#include "LwoLoader.h"
#include "MapperTestKit.h"
#include "ObjectArrayList.h"
#include "SGI.h"
#include "ScratchDir.h"
#include "VertexListData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int kFrameWidth = 64;
constexpr int kFrameHeight = 48;

struct DrawTriangle {
    std::array<int, 3> corners;
    int texture = -1;       // index into the image names, -1 none
    int colour = 0x404040;  // 0x00RRGGBB
    std::array<float, 6> uv = {0, 0, 1, 0, 0, 1};
};

// The render settings every drawing test starts from; restored afterwards.
struct SettingsGuard {
    Engine3dSettings saved;
    SettingsGuard()
    {
        Engine3dSettings* s = Engine3dSettings::getInstance();
        copy(*s, saved);
        s->openGLMode = 0;
        s->frameDepth = 24;
        s->fire = 0;
        s->lightOption = 1;
        s->depthBuffer = 1;
    }
    ~SettingsGuard() { copy(saved, *Engine3dSettings::getInstance()); }
    static void copy(Engine3dSettings const& from, Engine3dSettings& to)
    {
        to.openGLMode = from.openGLMode;
        to.frameDepth = from.frameDepth;
        to.fire = from.fire;
        to.lightOption = from.lightOption;
        to.depthBuffer = from.depthBuffer;
    }
};

// A clipper set up as the drawing road sets it up, bound to the mesh's arrays.
inline void bindClipper(Clipping3d& c, LwoLoader& mesh)
{
    c.init(kFrameWidth, kFrameHeight, 0.0f, 1060.0f);
    c.vertexX = mesh.transformedX->data;
    c.vertexY = mesh.transformedY->data;
    c.vertexZ = mesh.transformedZ->data;
    c.corner0 = mesh.cornerA->data;
    c.corner1 = mesh.cornerB->data;
    c.corner2 = mesh.cornerC->data;
    c.cornerU0 = mesh.firstLayerU1->data;
    c.cornerV0 = mesh.firstLayerV1->data;
    c.cornerU1 = mesh.firstLayerU2->data;
    c.cornerV1 = mesh.firstLayerV2->data;
    c.cornerU2 = mesh.firstLayerU3->data;
    c.cornerV2 = mesh.firstLayerV3->data;
    c.triangleColour = mesh.surfaceColours->getObject(0)->data;
    c.vertexIntensity = mesh.vertexLightValues->data;
    c.vertexRed = mesh.transformedVertexNormalSetsX->getObject(0)->data;
    c.vertexGreen = mesh.transformedVertexNormalSetsY->getObject(0)->data;
    c.vertexBlue = mesh.transformedVertexNormalSetsZ->getObject(0)->data;
}

struct DrawScene {
    ScratchDir dir;
    SettingsGuard settings;
    ObjectLinkedList<SGI> images;
    std::unique_ptr<LwoLoader> mesh;
    std::unique_ptr<EngineObject3d> item;

    // An image of w x h with every texel set at all three depths; its 8-bit
    // copy for palette 0 holds index8.
    SGI* addImage(std::string const& name, int w, int h, uint32_t word = 0x336699, uint8_t index8 = 5)
    {
        auto* image = new SGI(w, h);
        const int n = w * h;
        for (int i = 0; i < n; ++i) {
            image->pixels32[i] = word;
            image->pixels16[i] = 0x1234;
            image->pixels8[i] = index8;
        }
        image->createTextureSceneList(1);
        auto* copy = new SGI(w, h, 8);
        std::fill(copy->pixels8, copy->pixels8 + n, index8);
        image->getTextureSceneList()->setObject(copy, 0);
        images.addLast(image, String(name.c_str()));
        return image;
    }

    // Loads the mesh and makes a mesh item of it.
    void load(std::vector<float> const& points, std::vector<DrawTriangle> const& triangles,
              std::vector<std::string> const& textureNames = {})
    {
        VertexListData data;
        data.vertexCount = static_cast<int>(points.size() / 3);
        data.triangleCount = static_cast<int>(triangles.size());
        data.points = points;
        data.textureNames = textureNames;
        data.hasTexturePart = true;
        for (DrawTriangle const& t : triangles) {
            data.corners.insert(data.corners.end(), t.corners.begin(), t.corners.end());
            data.uv.insert(data.uv.end(), t.uv.begin(), t.uv.end());
            data.colours.push_back(t.colour);
            data.textures.push_back(t.texture);
        }
        dir.write("mesh.vertbin2", data.rawBytes());
        mesh = std::make_unique<LwoLoader>(nullptr, &images, nullptr);
        mesh->vertbinCachePath = String("mesh.vertbin");
        mesh->cacheState = 2;
        ASSERT_EQ(mesh->readBinList(), 1);
        item = std::make_unique<EngineObject3d>(1, nullptr, nullptr, nullptr, nullptr, nullptr, false, 0, 0, 0, 0,
                                                0, 0, nullptr);
        item->mesh = mesh.get();
        item->lightOption = 0;
        item->precision = 1;
        item->backFaceCull = 1;
    }

    // For the fill alone: vertices used as camera-space positions, every
    // triangle visible, every vertex light 1.0, the clipper wired as the
    // drawing road wires it.
    void prepareForFill(float lightValue = 1.0f)
    {
        float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        mesh->calculateRotation2(identity);
        mesh->triangleVisible->clearBuffer(1);
        mesh->vertexLightValues->clearBuffer(lightValue);
        mesh->transformedVertexNormalSetsX->getObject(0)->clearBuffer(lightValue);
        mesh->transformedVertexNormalSetsY->getObject(0)->clearBuffer(lightValue);
        mesh->transformedVertexNormalSetsZ->getObject(0)->clearBuffer(lightValue);
        bindClipper(*item->clipper, *mesh);
    }
};

// A triangle facing the camera at depth z, around the frame's centre.
inline std::vector<float> trianglePoints(float z0 = 2.0f, float z1 = 2.0f, float z2 = 2.0f)
{
    return {-0.5f, -0.5f, z0, 0.5f, -0.5f, z1, 0.0f, 0.5f, z2};
}

// Row-vector rotation by heading then pitch (degrees), placed at (x, y, z).
inline void placement(float m[4][4], float headingDegrees, float pitchDegrees, float x, float y, float z)
{
    const float h = headingDegrees * 3.14159265f / 180.0f, p = pitchDegrees * 3.14159265f / 180.0f;
    const float ch = std::cos(h), sh = std::sin(h), cp = std::cos(p), sp = std::sin(p);
    const float heading[3][3] = {{ch, 0, -sh}, {0, 1, 0}, {sh, 0, ch}};
    const float pitch[3][3] = {{1, 0, 0}, {0, cp, sp}, {0, -sp, cp}};
    std::memset(m, 0, sizeof(float) * 16);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                m[r][c] += heading[r][k] * pitch[k][c];
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
    m[3][3] = 1.0f;
}

// Mapper singletons bound to frames of their own; drew() names those whose
// frame changed.
class MapperWatch {
public:
    template <class M>
    void watch(std::string const& name)
    {
        using Pixel = std::remove_pointer_t<decltype(M::getInstance()->frameBuffer)>;
        auto frame = std::make_shared<MapperFrame<Pixel>>(kFrameWidth, kFrameHeight, Pixel{0}, 4.0e9f);
        frame->bind(*M::getInstance());
        keep.push_back(frame);
        entries.push_back({name, [frame] {
                               return std::any_of(frame->frame.begin(), frame->frame.end(),
                                                  [](Pixel p) { return p != 0; });
                           }});
    }
    std::vector<std::string> drew() const
    {
        std::vector<std::string> names;
        for (auto const& e : entries)
            if (e.changed())
                names.push_back(e.name);
        return names;
    }

private:
    struct Entry {
        std::string name;
        std::function<bool()> changed;
    };
    std::vector<Entry> entries;
    std::vector<std::shared_ptr<void>> keep;
};

#define WATCH(w, M) (w).watch<M>(#M)
