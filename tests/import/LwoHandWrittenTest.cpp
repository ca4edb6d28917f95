// Objects written byte by byte, their contents stated by hand, so that a
// misreading shared by the fixture writer and the reader cannot pass.
#include "LwoTextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

template <class T>
T* mapOf(LwoLoader::ChannelMaps<T>* field, const char* name)
{
    return field && field->getObject(0) ? field->getObject(0)->getObjectByName(String(name)) : nullptr;
}

std::vector<float> floatsOf(FloatArrayList const* list)
{
    std::vector<float> out;
    for (int i = 0; list && i < list->size; ++i)
        out.push_back(list->getFloat(i));
    return out;
}

// One triangle on surface "Wall": a UV map, a discontinuous UV for one
// corner, an image clip, and a surface holding an odd-length unknown
// sub-chunk, then a texture block whose header ordinal is longer than two
// bytes and whose projection entry is longer than a projection.
const std::string texturedTriangle(
    // "FORM", length 370, "LWO2"
    "\x46\x4f\x52\x4d\x00\x00\x01\x72\x4c\x57\x4f\x32"
    // TAGS 6: "Wall" NUL pad
    "\x54\x41\x47\x53\x00\x00\x00\x06\x57\x61\x6c\x6c\x00\x00"
    // PNTS 36: (0,0,0) (1,0,0) (0,1,0)
    "\x50\x4e\x54\x53\x00\x00\x00\x24\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x3f\x80\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x3f\x80\x00\x00\x00\x00\x00\x00"
    // VMAP 40: TXUV, dim 2, "UV", point 0 (0,0), 1 (1,0), 2 (0,1)
    "\x56\x4d\x41\x50\x00\x00\x00\x28\x54\x58\x55\x56\x00\x02\x55\x56\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x3f\x80\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00\x3f\x80\x00\x00"
    // POLS 12: FACE, 3 points 0 1 2
    "\x50\x4f\x4c\x53\x00\x00\x00\x0c\x46\x41\x43\x45\x00\x03\x00\x00\x00\x01\x00\x02"
    // PTAG 8: SURF, polygon 0 tag 0
    "\x50\x54\x41\x47\x00\x00\x00\x08\x53\x55\x52\x46\x00\x00\x00\x00"
    // VMAD 22: TXUV, dim 2, "UV", point 1 of polygon 0 at (0.5, 0.5)
    "\x56\x4d\x41\x44\x00\x00\x00\x16\x54\x58\x55\x56\x00\x02\x55\x56\x00\x00\x00\x01\x00\x00\x3f\x00\x00\x00\x3f\x00\x00\x00"
    // CLIP 24: index 1, STIL 14 "images/a.iff" NUL pad
    "\x43\x4c\x49\x50\x00\x00\x00\x18\x00\x00\x00\x01\x53\x54\x49\x4c\x00\x0e\x69\x6d\x61\x67\x65\x73\x2f\x61\x2e\x69\x66\x66\x00\x00"
    // SURF 154
    "\x53\x55\x52\x46\x00\x00\x00\x9a"
    // "Wall" NUL pad, empty source name
    "\x57\x61\x6c\x6c\x00\x00\x00\x00"
    // COLR 14: (1, 0.5, 0), envelope 0
    "\x43\x4f\x4c\x52\x00\x0e\x3f\x80\x00\x00\x3f\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    // XODD 3: three bytes, pad
    "\x58\x4f\x44\x44\x00\x03\x01\x02\x03\x00"
    // SPEC 6: 0.5, envelope 0
    "\x53\x50\x45\x43\x00\x06\x3f\x00\x00\x00\x00\x00"
    // TRAN 6: 0.25, envelope 0
    "\x54\x52\x41\x4e\x00\x06\x3e\x80\x00\x00\x00\x00"
    // BLOK 86
    "\x42\x4c\x4f\x4b\x00\x56"
    //   IMAP 44: ordinal of three characters and NUL
    "\x49\x4d\x41\x50\x00\x2c\x80\x81\x82\x00"
    //     CHAN 4: COLR
    "\x43\x48\x41\x4e\x00\x04\x43\x4f\x4c\x52"
    //     OPAC 8: type 0, 1.0, envelope 0
    "\x4f\x50\x41\x43\x00\x08\x00\x00\x3f\x80\x00\x00\x00\x00"
    //     ENAB 2: 1
    "\x45\x4e\x41\x42\x00\x02\x00\x01"
    //     NEGA 2: 0
    "\x4e\x45\x47\x41\x00\x02\x00\x00"
    //   PROJ 4: UV (5), two bytes more than a projection
    "\x50\x52\x4f\x4a\x00\x04\x00\x05\x00\x00"
    //   AXIS 2: 1
    "\x41\x58\x49\x53\x00\x02\x00\x01"
    //   IMAG 2: clip 1
    "\x49\x4d\x41\x47\x00\x02\x00\x01"
    //   VMAP 4: "UV"
    "\x56\x4d\x41\x50\x00\x04\x55\x56\x00\x00"
    , 378);

TEST(LwoHandWritten, TexturedTriangleReadsAsStated)
{
    ASSERT_EQ(texturedTriangle.size(), 378u);
    ScratchDir dir;
    auto t = parseTextured(dir, texturedTriangle);
    LwoLoader& m = *t->mesh;
    ASSERT_NE(m.vertexX, nullptr);
    EXPECT_EQ(floatsOf(m.vertexX), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(floatsOf(m.vertexY), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(trianglesOf(m), (std::vector<Triangle>{{0, 1, 2}}));
    EXPECT_EQ(valuesOf(m.triangleSurfaces), (std::vector<int>{0}));
    ASSERT_EQ(m.surfaceNames->count, 1);
    EXPECT_EQ(text(m.surfaceNames->getString(0)), "Wall");
    EXPECT_EQ(static_cast<std::uint32_t>(m.surfaceColours->getObject(0)->getInt(0)), 0xFF7F0000u);
    // The leaves after the odd-length one are in step.
    EXPECT_FLOAT_EQ(m.surfaceSpecularity->getObject(0)->getFloat(0), 0.5f);
    EXPECT_FLOAT_EQ(m.surfaceTransparency->getObject(0)->getFloat(0), 0.25f);
    // The block: channel COLR, UV projection and axis 1 (both stored plus
    // one), map "UV"; the entries after the long ones are in step.
    EXPECT_EQ(intAt(m.layerProjection, "COLR", 0), 6);
    EXPECT_EQ(intAt(m.layerAxis, "COLR", 0), 2);
    SurfaceValues<std::string>* uvNames = channel(m.layerUvMapName, "COLR");
    ASSERT_NE(uvNames, nullptr);
    EXPECT_EQ(uvNames->get(0), "UV");
    ASSERT_EQ(m.clipPaths->count, 1);
    EXPECT_EQ(text(m.clipPaths->getString(0)), "data/texturer/a.rgb");
    // The maps as recorded.
    EXPECT_EQ(valuesOf(mapOf(m.uvMapVertices, "UV")), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(floatsOf(mapOf(m.uvMapU, "UV")), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(floatsOf(mapOf(m.uvMapV, "UV")), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(valuesOf(mapOf(m.uvVmadVertices, "UV")), (std::vector<int>{1}));
    EXPECT_EQ(valuesOf(mapOf(m.uvVmadPolygons, "UV")), (std::vector<int>{0}));
    EXPECT_EQ(floatsOf(mapOf(m.uvVmadU, "UV")), (std::vector<float>{0.5f}));
    EXPECT_EQ(floatsOf(mapOf(m.uvVmadV, "UV")), (std::vector<float>{0.5f}));
    // Corners from the UV map, V turned over; the second from the
    // discontinuous map.
    EXPECT_FLOAT_EQ(floatAt(m.cornerU1, "COLR", 0), 0.0f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerV1, "COLR", 0), 1.0f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerU2, "COLR", 0), 0.5f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerV2, "COLR", 0), 0.5f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerU3, "COLR", 0), 0.0f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerV3, "COLR", 0), 0.0f);
}

}  // namespace
