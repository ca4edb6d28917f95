/*
 * Three seed objects are built through LwoWriter's chained calls, each ending in bytes(). The
 * first is a square of two triangles with two tagged surfaces. The second is a textured quad with
 * UV, discontinuous and colour vertex maps and an image block. The third uses the LWOB form with
 * its own polygon records.
 */
#pragma once
// Seed objects shared by the object reader's two fuzz targets (the whole
// first load, and the parse from memory).
#include "LwoWriter.h"

#include <string>
#include <vector>

inline std::vector<std::string> lwoObjectSeeds()
{
    // Unit square in the z = 0 plane. The polygons below index its points 0 to 3.
    std::vector<LwoPoint> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<std::string> seeds;
    // Each polygonTags pair repeats one index, so polygon 0 pairs with tag 0 ("Red") and polygon 1
    // with tag 1 ("Green").
    seeds.push_back(LwoWriter()
                        .tags({"Red", "Green"})
                        .points(square)
                        .polygons({{0, 1, 2}, {0, 2, 3}})
                        .polygonTags({{0, 0}, {1, 1}})
                        .surface("Red", LwoBytes()
                                            .raw(LwoWriter::colour(1, 0, 0).str())
                                            .raw(LwoWriter::smoothingAngle(1.0f).str()))
                        .surface("Green", LwoWriter::colour(0, 1, 0))
                        .bytes());

    // The block's image(1) matches the clip numbered 1, and its uvMapName "UV" matches the TXUV
    // map written below.
    LwoBytes block;
    block.raw(LwoWriter::projection(5).str()).raw(LwoWriter::axis(2).str());
    block.raw(LwoWriter::textureMapping({0, 0, 0}, {1, 1, 1}, {0, 0, 0}).str());
    block.raw(LwoWriter::image(1).str()).raw(LwoWriter::uvMapName("UV").str());
    block.raw(LwoWriter::wrapCount("WRPW", 1).str()).raw(LwoWriter::wrapCount("WRPH", 1).str());
    LwoBytes uv;
    // u = i & 1 and v = i >> 1, giving points 0 to 3 the UVs (0,0), (1,0), (0,1) and (1,1).
    for (int i = 0; i < 4; ++i)
        uv.vx(i).f4(static_cast<float>(i & 1)).f4(static_cast<float>(i >> 1));
    LwoBytes seam;
    // One discontinuous entry: two indexes, 0 and 1, followed by the UV (0.5, 0.5).
    seam.vx(0).vx(1).f4(0.5f).f4(0.5f);
    LwoBytes colours;
    // Point 2 gets four floats (1, 0, 0, 1), matching the dimension 4 given to the RGBA map.
    colours.vx(2).f4(1).f4(0).f4(0).f4(1);
    seeds.push_back(LwoWriter()
                        .tags({"Wall"})
                        .clip(1, "images/wall.iff")
                        .points(square)
                        .vertexMap("TXUV", 2, "UV", uv)
                        .discontinuousMap("TXUV", 2, "UV", seam)
                        .vertexMap("RGBA", 4, "Paint", colours)
                        .polygons({{0, 1, 2, 3}})
                        .polygonTags({{0, 0}})
                        .surface("Wall", LwoBytes()
                                             .raw(LwoWriter::colour(1, 1, 1).str())
                                             .raw(LwoWriter::value("SPEC", 0.5f).str())
                                             .raw(LwoWriter::value("TRAN", 0.25f).str())
                                             .raw(LwoWriter::vertexColour("RGBA", "Paint").str())
                                             .raw(LwoWriter::imageBlock("COLR", block).str()))
                        .bytes());

    // In the LWOB form, tags come after the points, lwobPolygons takes a second list with one
    // entry per polygon, and the colour is given as bytes, not floats.
    seeds.push_back(LwoWriter("LWOB")
                        .points(square)
                        .tags({"Old"})
                        .lwobPolygons({{0, 1, 2}, {0, 2, 3}}, {1, 1})
                        .surface("Old", LwoBytes()
                                            .raw(LwoWriter::colourBytes(200, 100, 50).str())
                                            .raw(LwoWriter::flags(4).str()))
                        .bytes());
    return seeds;
}
