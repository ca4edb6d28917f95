// The mesh every load route builds, as one line per list (size and a hash
// of its bytes), so two builds can be compared for identical output: per
// object the first load (no caches), the cache files it leaves, the cached
// load, the same mesh after one frame's transforms, and a load from the
// text list alone. Objects: the load bench's (given as DIR, as its --write
// leaves them), the sample set's two, and small cubes written here. A DIR or
// an object in it that cannot be read ends the program with status 1.
// Not run by CI.
// Usage: lwo_mesh_dump [DIR]   (DIR: extra objects, every *.lwo in it)
#include "LwoLoader.h"
#include "LwoWriter.h"
#include "SGI.h"
#include "SampleDataSet.h"
#include "ScratchDir.h"
#include "System.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the 64-bit FNV-1a hash of n bytes. Passing an earlier result as h continues the hash
// over the next bytes, so a run of calls hashes the concatenated bytes. With n of zero, h comes
// back unchanged.
std::uint64_t hashBytes(void const* bytes, std::size_t n, std::uint64_t h = 1469598103934665603ull)
{
    auto const* p = static_cast<unsigned char const*>(bytes);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Prints one line per value in the form "prefix name size hash". A size of -1 with hash 0 marks a
// list that does not exist, which keeps it apart from an empty list.
struct Dump {
    std::string prefix;
    void line(char const* name, long long size, std::uint64_t hash) const
    {
        // The size is signed so the -1 marker can show. The hash is zero-padded to 16 hex digits,
        // so two runs' outputs can be compared line by line as text.
        std::printf("%s %s %lld %016llx\n", prefix.c_str(), name, size, static_cast<unsigned long long>(hash));
    }
    template <class List>
    void list(char const* name, List const* l) const
    {
        if (!l) {
            line(name, -1, 0);
            return;
        }
        // Hashes exactly size elements of the list's element type. A list whose data pointer is
        // null still prints its size, with hash 0.
        line(name, l->size, l->data ? hashBytes(l->data, sizeof *l->data * static_cast<std::size_t>(l->size)) : 0);
    }
    template <class List>
    void keyed(char const* name, ObjectLinkedList<List> const* k) const
    {
        if (!k) {
            line(name, -1, 0);
            return;
        }
        // Walks the chain by next but stops after count entries, so a chain longer than its count
        // is cut there. Each entry's label gets its index and, if present, its key, as in
        // "cornerU1[2]:key".
        int i = 0;
        for (auto* e = k->head; e && i < k->count; e = e->next, ++i) {
            std::string n = name;
            n += '[';
            n += std::to_string(i);
            n += ']';
            if (e->key && e->key->getString()) {
                n += ':';
                n += e->key->getString();
            }
            list(n.c_str(), e->object);
        }
        // The count comes after the entries. A chain shorter than its count therefore shows fewer
        // entry lines than the count it states.
        line((std::string(name) + ".count").c_str(), k->count, 0);
    }
    void strings(char const* name, StringLinkedList const* s) const
    {
        if (!s) {
            line(name, -1, 0);
            return;
        }
        // Each string is hashed with its terminating zero, so the boundaries between strings
        // count: "ab","c" and "a","bc" give different hashes. A null string counts as empty but
        // still adds its zero byte.
        std::uint64_t h = 1469598103934665603ull;
        for (int i = 0; i < s->count; ++i) {
            String t = s->getString(i);
            char const* c = t.getString() ? t.getString() : "";
            h = hashBytes(c, std::strlen(c) + 1, h);
        }
        line(name, s->count, h);
    }
};

void dumpMesh(Dump const& d, LwoLoader const& m)
{
// #f stringizes the member name, so each line's label is exactly the LwoLoader field it reports.
#define L(f) d.list(#f, m.f)
#define K(f) d.keyed(#f, m.f)
    // Scalars go in the size column with hash 0.
    d.line("surfaceCount", m.surfaceCount, 0);
    d.line("cacheState", m.cacheState, 0);
    L(cornerA); L(cornerB); L(cornerC);
    L(vertexX); L(vertexY); L(vertexZ);
    L(collisionX); L(collisionY); L(collisionZ);
    L(collisionNormalX); L(collisionNormalY); L(collisionNormalZ); L(collisionPlaneDistance);
    L(triangleNormalX); L(triangleNormalY); L(triangleNormalZ); L(trianglePlaneDistance);
    L(transformedNormalX); L(transformedNormalY); L(transformedNormalZ);
    K(cornerU1); K(cornerV1); K(cornerU2); K(cornerV2); K(cornerU3); K(cornerV3);
    L(triangleSurfaces); K(surfaceColours);
    K(vertexNormalSetsX); K(vertexNormalSetsY); K(vertexNormalSetsZ); K(vertexNormalSetCounts);
    K(vertexSurfaceLists);
    K(transformedVertexNormalSetsX); K(transformedVertexNormalSetsY); K(transformedVertexNormalSetsZ);
    L(vertexLightValues); K(boneWeights);
    L(transformedX); L(transformedY); L(transformedZ);
    L(boneX); L(boneY); L(boneZ);
    L(triangleVisible); L(vertexUseCount);
    L(firstLayerU1); L(firstLayerV1); L(firstLayerU2); L(firstLayerV2); L(firstLayerU3); L(firstLayerV3);
    d.strings("textureLWOInternList", m.textureLWOInternList);
    // Each texture group's list is printed in index order, then the group count. An absent table
    // gets the -1 marker.
    if (m.trianglesByTexture) {
        for (int g = 0; g < m.trianglesByTexture->getSize(); ++g)
            d.list(("trianglesByTexture[" + std::to_string(g) + "]").c_str(), m.trianglesByTexture->getObject(g));
        d.line("trianglesByTexture.size", m.trianglesByTexture->getSize(), 0);
    } else {
        d.line("trianglesByTexture", -1, 0);
    }
    // Pointers are reported only as present or absent. Their addresses differ from run to run and
    // would break the comparison.
    d.line("backFaceCull", m.backFaceCull ? 1 : 0, 0);
    d.line("lightHandler", m.lightHandler ? 1 : 0, 0);
    // Only the keys are hashed, in chain order, and the walk goes to the null end rather than to
    // count. An absent list prints no line at all.
    if (m.textureImageList) {
        std::uint64_t h = 1469598103934665603ull;
        for (auto* e = m.textureImageList->head; e; e = e->next) {
            char const* key = e->key && e->key->getString() ? e->key->getString() : "";
            h = hashBytes(key, std::strlen(key) + 1, h);
        }
        d.line("textureImageList", m.textureImageList->count, h);
    }
#undef L
#undef K
}

// Whole file as bytes. If the stream has failed, as when the file cannot be opened, it returns
// "<missing>", so a missing cache file still gives a fixed size and hash line.
std::string fileBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string("<missing>");
}

// images and textures are declared before loader. They are therefore built before it and destroyed
// after it, and the loader holds their addresses for its whole life.
struct Mesh {
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    LwoLoader loader{&images, &textures, nullptr};
};

// Paths are relative to the working directory. The object must already have been written to
// o/<base>.lwo, with the o/vertex, o/vertexe and o/vertbin folders present.
void dumpObject(std::string const& base)
{
    const std::string path = "o/" + base + ".lwo";
    const std::string caches[4] = {"o/vertex/" + base + ".vertex", "o/vertexe/" + base + ".vertexe",
                                   "o/vertbin/" + base + ".vertbin", "o/vertbin/" + base + ".vertbin2"};
    // Removing the caches first makes the first load start with none left over from an earlier
    // object or run.
    for (auto const& c : caches)
        std::remove(c.c_str());
    {
        Mesh mesh;
        const int status = mesh.loader.scanLwoFile(String(path.c_str()));
        Dump d{base + " first"};
        d.line("status", status, 0);
        dumpMesh(d, mesh.loader);
    }
    // Whatever the first load left behind, each of the four files' size and hash. A file it did
    // not write shows as "<missing>".
    for (auto const& c : caches) {
        const std::string bytes = fileBytes(c);
        Dump{base + " file"}.line(c.c_str(), static_cast<long long>(bytes.size()), hashBytes(bytes.data(), bytes.size()));
    }
    {
        // This second load finds the cache files that the first one wrote.
        Mesh mesh;
        const int status = mesh.loader.scanLwoFile(String(path.c_str()));
        Dump d{base + " cached"};
        d.line("status", status, 0);
        dumpMesh(d, mesh.loader);
        // One frame's object-space work over the loaded lists.
        float m[4][4] = {{0.8f, 0.1f, -0.59f, 0}, {-0.2f, 0.97f, 0.1f, 0}, {0.57f, 0.2f, 0.8f, 0}, {1.5f, -2, 7, 1}};
        // The three transform calls run only after a load that returned 1. Otherwise the frame
        // dump repeats the cached state, and the fixed matrix m feeds both builds the same input.
        if (status == 1) {
            mesh.loader.calculateRotation2(m);
            mesh.loader.calcCollisionRotationWithNormals(m, 1.5f, 0.5f, 2.0f);
            mesh.loader.makeNormalsCalculated(m);
        }
        Dump f{base + " frame"};
        dumpMesh(f, mesh.loader);
    }
    // The text lists alone.
    std::remove(caches[3].c_str());
    std::remove(caches[2].c_str());
    {
        Mesh mesh;
        const int status = mesh.loader.scanLwoFile(String(path.c_str()));
        Dump d{base + " text"};
        d.line("status", status, 0);
        dumpMesh(d, mesh.loader);
    }
    // The folders are left empty for the next object.
    for (auto const& c : caches)
        std::remove(c.c_str());
}

// The eight corners of an axis-aligned cube centred at the origin with half-edge s, each
// coordinate ±s.
std::vector<LwoPoint> cubePoints(float s)
{
    return {{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s}, {-s, -s, s}, {s, -s, s}, {s, s, s}, {-s, s, s}};
}

// Six quads indexed into cubePoints. Each face's corners are listed so that opposite faces run in
// reverse order.
std::vector<std::vector<int>> cubeFaces()
{
    return {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
}

// Builds one plain cube with one surface, then three textured cubes with projections 0, 1 and 2.
// Their half-edges are 0.5, 1.5 and 2.5, so no two have the same points.
std::vector<std::pair<std::string, std::string>> cubes()
{
    std::vector<std::pair<std::string, std::string>> out;
    out.push_back({"cube_plain", LwoWriter()
                                     .tags({"Box"})
                                     .points(cubePoints(1.0f))
                                     .polygons(cubeFaces())
                                     .polygonTags({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}})
                                     .surface("Box", LwoWriter::colour(0.3f, 0.6f, 0.9f))
                                     .bytes()});
    // Each pair in polygonTags gives a polygon and a tag index, so faces 1 and 4 take "Lid". The
    // weight map gives vertex i the weight 0.125 * i: 0, 0.125, up to 0.875.
    for (int projection : {0, 1, 2}) {
        LwoBytes block;
        block.raw(LwoWriter::projection(projection).str())
            .raw(LwoWriter::axis(1).str())
            .raw(LwoWriter::textureMapping({0, 0, 0}, {2, 2, 2}, {0.1f, 0.2f, 0.3f}).str())
            .raw(LwoWriter::image(1).str());
        LwoBytes sub;
        sub.raw(LwoWriter::colour(0.5f, 0.5f, 0.5f).str()).raw(LwoWriter::imageBlock("COLR", block).str());
        LwoBytes weights;
        for (int i = 0; i < 8; ++i)
            weights.vx(i).f4(0.125f * static_cast<float>(i));
        out.push_back({"cube_tex" + std::to_string(projection),
                       LwoWriter()
                           .tags({"Box", "Lid"})
                           .points(cubePoints(0.5f + static_cast<float>(projection)))
                           .vertexMap("WGHT", 1, "Bend", weights)
                           .polygons(cubeFaces())
                           .polygonTags({{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 1}, {5, 0}})
                           .clip(1, "Images/box.iff")
                           .surface("Box", sub)
                           .surface("Lid", LwoWriter::colour(0.9f, 0.1f, 0.1f))
                           .bytes()});
    }
    return out;
}

// The whole file; false when it cannot be read.
bool readObject(std::string const& path, std::string& bytes)
{
    // Reads in 64 KiB chunks. An empty file returns true with empty bytes. ferror tells a failed
    // read apart from reaching the end.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[65536];
    bytes.clear();
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    bool const read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

}  // namespace

int main(int argc, char** argv)
{
    // Only one optional argument, DIR, is accepted.
    if (argc > 2) {
        std::fprintf(stderr, "usage: lwo_mesh_dump [DIR]\n");
        return 1;
    }
    // DIR's objects are read first: a DIR that cannot be read ends the
    // program before anything is written or dumped.
    std::vector<std::pair<std::string, std::string>> given;
    // Takes names that end in ".lwo" with at least one character before it, so a file named just
    // ".lwo" is skipped. Sorting fixes the order, since readdir's order is unspecified.
    if (argc > 1) {
        DIR* dir = opendir(argv[1]);
        if (dir == nullptr) {
            std::fprintf(stderr, "lwo_mesh_dump: cannot open the folder %s: %s\n", argv[1], std::strerror(errno));
            return 1;
        }
        std::vector<std::string> names;
        while (dirent* e = readdir(dir)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".lwo") == 0)
                names.push_back(n.substr(0, n.size() - 4));
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        for (auto const& n : names) {
            std::string const path = std::string(argv[1]) + "/" + n + ".lwo";
            std::string bytes;
            if (!readObject(path, bytes)) {
                std::fprintf(stderr, "lwo_mesh_dump: cannot read %s\n", path.c_str());
                return 1;
            }
            given.push_back({n, bytes});
        }
    }
    // Debug mode is turned on before any object is loaded.
    System::setDebugMode(true);
    std::vector<std::pair<std::string, std::string>> objects = cubes();
    {
        // The sample set is written to a scratch folder that lasts only for this block. The two
        // objects' bytes are kept in memory before it goes.
        ScratchDir sample;
        SampleDataSet::write(sample.path() + "/data");
        for (char const* name : {"demo", "moon"})
            objects.push_back({std::string("sample_") + name, fileBytes(sample.path() + "/data/object/" + name + ".lwo")});
    }
    // The dump order is the cubes, then the two samples, then DIR's objects in sorted order.
    objects.insert(objects.end(), given.begin(), given.end());
    // The loader writes its cache files into these three folders.
    ScratchDir dir;
    for (const char* folder : {"o/vertex", "o/vertexe", "o/vertbin"})
        dir.makeDir(folder);
    // Each object is written and then fully dumped before the next one is written.
    for (auto const& [name, bytes] : objects) {
        dir.write("o/" + name + ".lwo", bytes);
        dumpObject(name);
    }
    return 0;
}
