// Object loading beside a general model-import library: per object, the
// bare parse (the file read into the mesh's lists, nothing written), the
// library's ReadFile without post-processing, the first load (no caches
// yet: parse, ".vertexe", binary lists) and the cached load after it (every
// cache present, as a scene's later runs find them). Objects written once
// into a scratch folder: a textured one of 8,766 triangles (four surfaces, a
// UV map with a seam, two image clips and blocks of four projections), an
// untextured 100,352-triangle grid, and the same grid in four bands of
// surfaces mapped planar, cylindrical, spherical, and all three mixed.
// The kinds alternate in one process and are timed in processor time;
// times are the medians of the rounds, ratios the medians of each round's
// own ratio; all on warm heap memory (see main). Not run by CI.
// Usage: lwo_load_bench [rounds] [object]   (default 15 rounds, every object)
//        lwo_load_bench --write DIR    writes the objects and exits
//        lwo_load_bench --cached N OBJECT   the cached load alone, N times
//                                           (for a profiler)
#include "BenchArgs.h"
#include "BenchTiming.h"
#include "LwoLoader.h"
#include "LwoWriter.h"
#include "SGI.h"
#include "ScratchDir.h"
#include "System.h"

#ifdef PLAYER_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A wavy sheet of columns x rows quads, quads running along rows, with the
// points' UVs; the first `quads` quads only.
struct Sheet {
    int columns;
    int quads;
    std::vector<LwoPoint> points;
};

Sheet sheet(int columns, int rows, int quads)
{
    Sheet s{columns, quads, {}};
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= columns; ++x)
            s.points.push_back({static_cast<float>(x) * 0.1f, std::sin(static_cast<float>(x + y) * 0.3f) * 0.2f,
                                static_cast<float>(y) * 0.1f});
    return s;
}

// The quad's corners, counter-clockwise seen from above.
std::vector<int> quadAt(Sheet const& s, int q)
{
    const int side = s.columns + 1;
    const int a = (q / s.columns) * side + q % s.columns;
    return {a, a + side, a + side + 1, a + 1};
}

// Layer 0, no flags, pivot at the origin, no name: the layout a modeller
// writes, which the library needs to build its node graph.
LwoBytes layer()
{
    return LwoBytes().u2(0).u2(0).f4(0).f4(0).f4(0).name("");
}

// 4,383 quads of an 83-quad-wide sheet, every other row split into two
// triangles, the rest kept whole (the reader fans them): 8,766 triangles.
std::string texturedObject()
{
    constexpr int columns = 83;
    constexpr int quadCount = 4383;
    const Sheet s = sheet(columns, (quadCount + columns - 1) / columns, quadCount);
    std::vector<std::vector<int>> polygons;
    std::vector<std::pair<int, int>> tags;
    for (int q = 0; q < s.quads; ++q) {
        std::vector<int> c = quadAt(s, q);
        const int surface = (q / columns) * 4 / ((quadCount + columns - 1) / columns);
        if ((q / columns) % 2 == 0) {
            polygons.push_back({c[0], c[1], c[2]});
            tags.push_back({static_cast<int>(polygons.size()) - 1, surface});
            polygons.push_back({c[0], c[2], c[3]});
        } else {
            polygons.push_back(c);
        }
        tags.push_back({static_cast<int>(polygons.size()) - 1, surface});
    }
    LwoBytes uv;
    for (std::size_t i = 0; i < s.points.size(); ++i)
        uv.vx(static_cast<int>(i)).f4(s.points[i].x * 0.5f).f4(s.points[i].z * 0.5f);
    // A seam along the sheet's first column: its polygons take u 1 there.
    LwoBytes seam;
    for (int row = 0; row < 40; ++row) {
        // Even rows hold two triangles per quad, odd rows one quad.
        const int polygon = row / 2 * 3 * columns + row % 2 * 2 * columns;
        seam.vx(row * (columns + 1)).vx(polygon).f4(1.0f).f4(0.5f);
    }
    auto block = [](int projection, int axis, int clip, bool uvMap) {
        LwoBytes sub;
        sub.raw(LwoWriter::projection(projection).str()).raw(LwoWriter::axis(axis).str());
        sub.raw(LwoWriter::textureMapping({0.1f, 0.0f, 0.2f}, {4.0f, 1.0f, 3.0f}, {0.0f, 0.3f, 0.0f}).str());
        sub.raw(LwoWriter::image(clip).str());
        if (uvMap)
            sub.raw(LwoWriter::uvMapName("Sheet").str());
        sub.raw(LwoWriter::wrapCount("WRPW", 1).str()).raw(LwoWriter::wrapCount("WRPH", 2).str());
        return LwoWriter::imageBlock("COLR", sub);
    };
    auto surface = [](float r, float g, float b, LwoBytes const& extra) {
        LwoBytes sub;
        sub.raw(LwoWriter::colour(r, g, b).str())
            .raw(LwoWriter::value("DIFF", 1.0f).str())
            .raw(LwoWriter::value("SPEC", 0.4f).str())
            .raw(LwoWriter::smoothingAngle(1.2f).str())
            .raw(extra.str());
        return sub;
    };
    return LwoWriter()
        .tags({"Bark", "Leaves", "Stone", "Paint"})
        .chunk("LAYR", layer())
        .points(s.points)
        .vertexMap("TXUV", 2, "Sheet", uv)
        .polygons(polygons)
        .polygonTags(tags)
        .discontinuousMap("TXUV", 2, "Sheet", seam)
        .clip(1, "Images/bark.iff")
        .clip(2, "Images/stone.tga")
        .surface("Bark", surface(0.5f, 0.3f, 0.1f, block(5, 2, 1, true)))
        .surface("Leaves", surface(0.1f, 0.7f, 0.2f, block(1, 2, 1, false)))
        .surface("Stone", surface(0.6f, 0.6f, 0.6f, block(2, 1, 2, false)))
        .surface("Paint", surface(0.9f, 0.1f, 0.1f, LwoWriter::value("TRAN", 0.5f)))
        .bytes();
}

// 224 x 224 quads, one surface: 100,352 triangles.
std::string gridObject()
{
    constexpr int side = 224;
    const Sheet s = sheet(side, side, side * side);
    std::vector<std::vector<int>> polygons;
    std::vector<std::pair<int, int>> tags;
    for (int q = 0; q < s.quads; ++q) {
        polygons.push_back(quadAt(s, q));
        tags.push_back({q, 0});
    }
    return LwoWriter()
        .tags({"Ground"})
        .chunk("LAYR", layer())
        .points(s.points)
        .polygons(polygons)
        .polygonTags(tags)
        .surface("Ground", LwoWriter::colour(0.4f, 0.5f, 0.3f))
        .bytes();
}

// A textured 224 x 224-quad grid (100,352 triangles, quads fanned by the
// reader) in four bands of rows, one surface each; every surface maps one
// image by the projection and axis given (file codes: 0 planar, 1
// cylindrical, 2 spherical, 4 front; axis 0 X, 1 Y, 2 Z), centred on the
// grid, sized to it, rotated a little on all three axes.
struct Mapping {
    int projection;
    int axis;
};

std::string texturedGrid(std::vector<Mapping> const& mappings)
{
    constexpr int side = 224;
    const Sheet s = sheet(side, side, side * side);
    const int surfaces = static_cast<int>(mappings.size());
    std::vector<std::vector<int>> polygons;
    std::vector<std::pair<int, int>> tags;
    for (int q = 0; q < s.quads; ++q) {
        polygons.push_back(quadAt(s, q));
        tags.push_back({q, q / side * surfaces / side});
    }
    std::vector<std::string> names;
    for (int k = 0; k < surfaces; ++k)
        names.push_back("Band" + std::to_string(k));
    LwoWriter writer;
    writer.tags(names).chunk("LAYR", layer()).points(s.points).polygons(polygons).polygonTags(tags);
    writer.clip(1, "Images/bands.iff").clip(2, "Images/rock.tga");
    for (int k = 0; k < surfaces; ++k) {
        LwoBytes block;
        block.raw(LwoWriter::projection(mappings[static_cast<std::size_t>(k)].projection).str())
            .raw(LwoWriter::axis(mappings[static_cast<std::size_t>(k)].axis).str())
            .raw(LwoWriter::textureMapping({11.2f, 0.1f, 11.2f}, {22.4f, 0.8f, 22.4f}, {0.1f, 0.2f, 0.3f}).str())
            .raw(LwoWriter::image(1 + k % 2).str())
            .raw(LwoWriter::wrapCount("WRPW", 2).str())
            .raw(LwoWriter::wrapCount("WRPH", 1).str());
        LwoBytes sub;
        sub.raw(LwoWriter::colour(0.2f * static_cast<float>(k), 0.5f, 0.3f).str())
            .raw(LwoWriter::value("DIFF", 1.0f).str())
            .raw(LwoWriter::smoothingAngle(1.2f).str())
            .raw(LwoWriter::imageBlock("COLR", block).str());
        writer.surface(names[static_cast<std::size_t>(k)], sub);
    }
    return writer.bytes();
}

struct Object {
    const char* name;  // base name in the scratch folder's "o/"
    std::string (*make)();  // its bytes, made when it is used
};

std::vector<Object> objects()
{
    return {{"textured", texturedObject},
            {"grid", gridObject},
            {"planar", [] { return texturedGrid({{0, 0}, {0, 1}, {0, 2}, {4, 2}}); }},
            {"cylinder", [] { return texturedGrid({{1, 0}, {1, 1}, {1, 2}, {1, 1}}); }},
            {"sphere", [] { return texturedGrid({{2, 0}, {2, 1}, {2, 2}, {2, 1}}); }},
            {"mixed", [] { return texturedGrid({{0, 1}, {1, 1}, {2, 1}, {0, 2}}); }}};
}

double msSince(double start)
{
    return (cpuSeconds() - start) * 1000.0;
}

void removeCaches(std::string const& base)
{
    for (std::string cache : {"o/vertex/" + base + ".vertex", "o/vertexe/" + base + ".vertexe",
                              "o/vertbin/" + base + ".vertbin", "o/vertbin/" + base + ".vertbin2"})
        std::remove(cache.c_str());
}

// The mesh with its own image lists, so no round reuses another's records.
struct Mesh {
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    LwoLoader loader{&images, &textures, nullptr};
};

// Not inlined, so a profiler can single each kind out.
[[gnu::noinline]] double timeParse(std::string const& path, int* triangles)
{
    auto mesh = std::make_unique<Mesh>();
    mesh->loader.objectPath = String(path.c_str());
    const double start = cpuSeconds();
    mesh->loader.deriveCachePaths();
    const int status = mesh->loader.parseObjectFile();
    const double ms = msSince(start);
    *triangles = status == 1 && mesh->loader.cornerA ? mesh->loader.cornerA->size : -1;
    return ms;
}

// Leaves the caches it writes for the cached load after it.
[[gnu::noinline]] double timeFirstLoad(std::string const& path, std::string const& base, int* status)
{
    removeCaches(base);
    auto mesh = std::make_unique<Mesh>();
    const double start = cpuSeconds();
    *status = mesh->loader.scanLwoFile(String(path.c_str()));
    return msSince(start);
}

// The load a scene's later runs make: every cache present.
[[gnu::noinline]] double timeCachedLoad(std::string const& path, int* status)
{
    auto mesh = std::make_unique<Mesh>();
    const double start = cpuSeconds();
    *status = mesh->loader.scanLwoFile(String(path.c_str()));
    return msSince(start);
}

#ifdef PLAYER_HAVE_ASSIMP
[[gnu::noinline]] double timeLibrary(std::string const& path, int* faces)
{
    auto importer = std::make_unique<Assimp::Importer>();
    const double start = cpuSeconds();
    const aiScene* scene = importer->ReadFile(path, 0);
    const double ms = msSince(start);
    *faces = 0;
    for (unsigned m = 0; scene && m < scene->mNumMeshes; ++m)
        *faces += static_cast<int>(scene->mMeshes[m]->mNumFaces);
    if (!scene)
        *faces = -1;
    return ms;
}
#endif

int writeObjects(const char* dir)
{
    for (Object const& object : objects()) {
        std::string path = std::string(dir) + "/" + object.name + ".lwo";
        std::ofstream out(path, std::ios::binary);
        out << object.make();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    char const* const usage = "lwo_load_bench [rounds] [object] | --cached N OBJECT | --write DIR";
    const std::string option = argc > 1 ? argv[1] : "";
    if (option == "--write")
        return argc == 3 ? writeObjects(argv[2]) : usageError(usage);
    const bool cachedOnly = option == "--cached";
    if (cachedOnly) {
        if (argc != 4)
            return usageError(usage);
        ++argv;
        --argc;
    } else if (argc > 3) {
        return usageError(usage);
    }
    const int rounds = argc > 1 ? countArgument("lwo_load_bench", "rounds", argv[1]) : 15;
    const std::string only = argc > 2 ? argv[2] : "";
    // The loader's progress lines would drown the table.
    System::setDebugMode(true);
    // Every kind runs on memory the process already has: large blocks come
    // from the heap and freed ones stay there. Otherwise each kind's time
    // swings with the page faults the others' frees leave it (a fault costs
    // 10-15 us here, several milliseconds per grid).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    const std::vector<Object> all = objects();
    if (!only.empty() &&
        std::none_of(all.begin(), all.end(), [&](Object const& object) { return only == object.name; })) {
        std::string names;
        for (Object const& object : all)
            names += std::string(names.empty() ? "" : ", ") + object.name;
        std::fprintf(stderr, "lwo_load_bench: no object named '%s' (objects: %s)\n", only.c_str(), names.c_str());
        return 1;
    }
#ifndef PLAYER_HAVE_ASSIMP
    std::printf("The model-import library (assimp) was not found at build time: its comparison is skipped.\n");
#endif
    ScratchDir dir;
    for (const char* folder : {"o/vertex", "o/vertexe", "o/vertbin"})
        dir.makeDir(folder);

    std::printf("%-9s %7s %9s %7s %7s %7s %7s %9s %10s %10s %10s\n", "object", "KB", "triangles", "parse",
                "library", "cached", "first", "lib faces", "lib/parse", "parse/cache", "first/parse");
    bool failed = false;
    for (Object const& object : all) {
        if (!only.empty() && only != object.name)
            continue;
        const std::string path = std::string("o/") + object.name + ".lwo";
        const std::string bytes = object.make();
        dir.write(path, bytes);
        std::vector<double> parse, first, cached, library;
        int triangles = 0, status = 0, cachedStatus = 0, faces = -1;
        if (cachedOnly) {
            timeFirstLoad(path, object.name, &status);
            for (int r = 0; r < rounds; ++r)
                cached.push_back(timeCachedLoad(path, &cachedStatus));
            removeCaches(object.name);
            std::printf("%s: cached load %.3f ms (median of %d, status %d)\n", object.name, median(cached), rounds,
                        cachedStatus);
            failed = failed || status != 1 || cachedStatus != 1;
            continue;
        }
        for (int r = 0; r < rounds; ++r) {
            parse.push_back(timeParse(path, &triangles));
#ifdef PLAYER_HAVE_ASSIMP
            library.push_back(timeLibrary(path, &faces));
#endif
            first.push_back(timeFirstLoad(path, object.name, &status));
            cached.push_back(timeCachedLoad(path, &cachedStatus));
        }
        removeCaches(object.name);
        if (status != 1 || cachedStatus != 1) {
            std::printf("%s: a load failed (first %d, cached %d)\n", object.name, status, cachedStatus);
            failed = true;
        }
        // Ratios from the same round, then their median: steadier than a
        // ratio of medians on a machine shared with other work.
        std::vector<double> firstRatio, cachedRatio, libraryRatio;
        for (std::size_t r = 0; r < parse.size(); ++r) {
            firstRatio.push_back(first[r] / parse[r]);
            cachedRatio.push_back(parse[r] / cached[r]);
            if (r < library.size())
                libraryRatio.push_back(library[r] / parse[r]);
        }
        char libraryText[16] = "-", ratioText[16] = "-";
        if (!library.empty()) {
            std::snprintf(libraryText, sizeof libraryText, "%.2f", median(library));
            std::snprintf(ratioText, sizeof ratioText, "%.2f", median(libraryRatio));
        }
        std::printf("%-9s %7.1f %9d %7.2f %7s %7.2f %7.2f %9d %10s %10.2f %10.2f\n", object.name,
                    static_cast<double>(bytes.size()) / 1024.0, triangles, median(parse), libraryText,
                    median(cached), median(first), faces, ratioText, median(cachedRatio), median(firstRatio));
    }
    std::printf("(processor milliseconds, medians of %d alternating rounds; ratios: medians of the rounds' own;\n"
                " lib/parse and parse/cache above 1 mean the parse, the cached load, is the faster)\n", rounds);
    return failed ? 1 : 0;
}
