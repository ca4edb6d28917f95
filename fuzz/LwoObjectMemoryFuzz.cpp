// The object reader from memory: the parse, the surfaces, the texture blocks
// and the vertex maps with everything the parse derives from them, with no
// file read or written, so that it runs thousands of inputs a second. The
// whole first load through the caches is LwoObjectFuzz's.
#include "FuzzTarget.h"

#include "LwoLoader.h"
#include "LwoWriter.h"
#include "SGI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    LwoLoader mesh(&images, &textures, nullptr);
    const int length = static_cast<int>(size < (1u << 24) ? size : (1u << 24));
    unsigned long long seen = static_cast<unsigned long long>(
        mesh.parseObjectBytes(reinterpret_cast<const char*>(data), length));
    if (mesh.triangleSurfaces)
        seen += static_cast<unsigned long long>(mesh.triangleSurfaces->size);
    seen += static_cast<unsigned long long>(images.count);
    fuzz::keep(seen);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    std::vector<LwoPoint> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<std::string> seeds;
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

    LwoBytes block;
    block.raw(LwoWriter::projection(5).str()).raw(LwoWriter::axis(2).str());
    block.raw(LwoWriter::textureMapping({0, 0, 0}, {1, 1, 1}, {0, 0, 0}).str());
    block.raw(LwoWriter::image(1).str()).raw(LwoWriter::uvMapName("UV").str());
    block.raw(LwoWriter::wrapCount("WRPW", 1).str()).raw(LwoWriter::wrapCount("WRPH", 1).str());
    LwoBytes uv;
    for (int i = 0; i < 4; ++i)
        uv.vx(i).f4(static_cast<float>(i & 1)).f4(static_cast<float>(i >> 1));
    LwoBytes seam;
    seam.vx(0).vx(1).f4(0.5f).f4(0.5f);
    LwoBytes colours;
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
