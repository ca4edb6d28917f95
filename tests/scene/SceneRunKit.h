#pragma once
// Set-up of the frame tests: render settings restored afterwards, a scene
// over real lists with a camera, meshes built from raw vertex lists and put
// into groups by hand, images with palettes, and a font image.
#include "Engine3dSettings.h"
#include "IntArrayList.h"
#include "Object3dObject.h"
#include "SGIObject.h"
#include "Scene3dTestKit.h"
#include "VertexListData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The render settings a frame test starts from; restored afterwards.
struct RunSettings {
    Engine3dSettings saved;
    explicit RunSettings(int depth = 24, int depthBuffer = 1, int openGL = 0)
    {
        Engine3dSettings* s = Engine3dSettings::getInstance();
        copy(*s, saved);
        s->openGLMode = openGL;
        s->frameDepth = depth;
        s->depthBuffer = depthBuffer;
        s->fire = 0;
        s->lightOption = 0;
        s->textureMemory = 5;
    }
    ~RunSettings() { copy(saved, *Engine3dSettings::getInstance()); }
    static void copy(Engine3dSettings const& from, Engine3dSettings& to)
    {
        to.openGLMode = from.openGLMode;
        to.frameDepth = from.frameDepth;
        to.fire = from.fire;
        to.lightOption = from.lightOption;
        to.depthBuffer = from.depthBuffer;
        to.textureMemory = from.textureMemory;
        to.windowWidth = from.windowWidth;
        to.windowHeight = from.windowHeight;
        to.layoutWidth = from.layoutWidth;
        to.layoutHeight = from.layoutHeight;
    }
};

struct RawTriangle {
    int texture = -1;  // index into the mesh's texture names, -1 none
    int colour = 0x404040;
};

// A unit square centred on its origin, turned to a camera behind it on -z.
inline std::string facingSquare()
{
    return LwoWriter()
        .tags({"Cube"})
        .points({{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}})
        .polygons({{0, 2, 1}, {0, 3, 2}})
        .polygonTags({{0, 0}, {1, 0}})
        .surface("Cube", LwoWriter::colour(1, 1, 1))
        .bytes();
}

struct RunKit : Scene3dKit {
    std::vector<std::unique_ptr<LwoLoader>> meshes;
    int meshCount = 0;

    RunKit() { dir.write("data/object/Cube.lwo", facingSquare()); }
    ~RunKit() { scene.reset(); }

    // A scene with a camera at the origin and, for each x, a cube at (x, 0, z).
    void loadCubes(std::vector<double> const& xs, double z = 5.0, int lastFrame = 60)
    {
        LwsScene s;
        for (double x : xs) {
            LwsObject o = cubeAt(x);
            o.motion = LwsMotion::still(x, 0, z);
            s.objects.push_back(o);
        }
        s.lights = {LwsLight{}};
        s.camera = LwsCamera{};
        s.previewLastFrame = lastFrame;
        loadScene(s);
    }

    // A mesh of the triangles (texture names in order) as a new group whose
    // root is its one item.
    LwoLoader* addMeshGroup(std::vector<RawTriangle> const& triangles, std::vector<std::string> const& names = {})
    {
        VertexListData data;
        data.vertexCount = 3;
        data.points = {0, 0, 5, 1, 0, 5, 0, 1, 5};
        data.triangleCount = static_cast<int>(triangles.size());
        data.textureNames = names;
        data.hasTexturePart = true;
        for (RawTriangle const& t : triangles) {
            data.corners.insert(data.corners.end(), {0, 1, 2});
            data.uv.insert(data.uv.end(), {0, 0, 1, 0, 0, 1});
            data.colours.push_back(t.colour);
            data.textures.push_back(t.texture);
        }
        const std::string base = "mesh" + std::to_string(meshCount++);
        dir.write(base + ".vertbin2", data.rawBytes());
        auto mesh = std::make_unique<LwoLoader>(nullptr, &textures, nullptr);
        mesh->vertbinCachePath = String((base + ".vertbin").c_str());
        mesh->cacheState = 2;
        EXPECT_EQ(mesh->readBinList(), 1);
        auto* group = new Object3d(&images, &textures, &screen, &cache, scene->groupList);
        auto* item = new EngineObject3d(1, &textures, &screen, &cache, scene->groupList, group->children, false, 0, 0,
                                        0, 0, 0, 0, group);
        item->mesh = mesh.get();
        group->children->addLast(item, String(base.c_str()));
        group->root = item;
        scene->groupList->addLast(group, String(base.c_str()));
        meshes.push_back(std::move(mesh));
        return meshes.back().get();
    }

    // An image in the texture list keyed "data/texturer/<name>.rgb": w × h,
    // its own palette of the words given, pixel i of index i mod the palette.
    SGI* addPaletteImage(std::string const& name, std::vector<int> const& words, int w = 8, int h = 8,
                         int slots = 1)
    {
        auto* image = new SGI(w, h);
        image->palette = new IntArrayList(static_cast<int>(words.size()));
        for (size_t k = 0; k < words.size(); ++k)
            image->palette->setInt(words[k], static_cast<int>(k));
        image->paletteSize = static_cast<int>(words.size());
        for (int i = 0; i < w * h; ++i)
            image->pixels8[i] = static_cast<uint8_t>(i % static_cast<int>(words.size()));
        image->createTextureSceneList(slots);
        String key(("data/texturer/" + name + ".rgb").c_str());
        image->fileName = key;
        textures.addLast(image, key);
        return image;
    }
};

// A 256 × 256 font image: the glyph of code c has every pixel equal to
// (c + 1) << 8 | row << 4 | column at 32 bits (16 bits: the low 16 bits of
// that; 8 bits: c + 1) inside its 8 × 8 block, 0 elsewhere.
inline SGI* makeFont(ObjectLinkedList<SGI>& fonts, int size = 256, int paletteNumber = 0)
{
    auto* font = new SGI(size, size);
    font->createTextureSceneList(paletteNumber + 1);
    auto* copy = new SGI(size, size, 8);
    font->getTextureSceneList()->setObject(copy, paletteNumber);
    for (int c = 0; c < 256; ++c) {
        const int cx = 16 * (c % 16) + 5, cy = 16 * (c / 16) + 4;
        for (int b = 0; b < 8; ++b)
            for (int a = 0; a < 8; ++a) {
                if (cx + a >= size || cy + b >= size)
                    continue;
                const int i = (cy + b) * size + cx + a;
                const uint32_t word = static_cast<uint32_t>(((c + 1) << 8) | (b << 4) | a);
                font->pixels32[i] = word;
                font->pixels16[i] = static_cast<uint16_t>(word);
                copy->pixels8[i] = static_cast<uint8_t>(c + 1);
            }
    }
    fonts.addLast(font, "data/backGroundPictures/tahoma3.rgb");
    return font;
}

template <class Pixel>
Pixel pixelAt(Scene3d const& s, int x, int y)
{
    return reinterpret_cast<const Pixel*>(s.chunkyBuffer)[y * s.width + x];
}
