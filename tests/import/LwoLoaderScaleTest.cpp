// Inputs whose size drives the object reader's work: loading stays near
// linear in the file, and memory follows what the file writes.
#include "LwoTextureTestSupport.h"

#include "AllocationHooks.h"
#include "Normal.h"
#include "RequireComponent.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Heap use of the counting thread while `on`: blocks made, bytes held and
// the most held at once (malloc and new alike, the sizes asked for).
struct HeapCount {
    bool on = false;
    pthread_t thread{};
    std::uint64_t blocks = 0;
    std::int64_t held = 0;
    std::int64_t peak = 0;
};
HeapCount heapCount;

#ifdef ALLOCATION_HOOKS
bool counted() { return heapCount.on && pthread_equal(pthread_self(), heapCount.thread); }
void onMalloc(const volatile void*, size_t size)
{
    if (!counted())
        return;
    ++heapCount.blocks;
    heapCount.held += static_cast<std::int64_t>(size);
    heapCount.peak = std::max(heapCount.peak, heapCount.held);
}
void onFree(const volatile void* pointer)
{
    if (counted() && pointer)
        heapCount.held -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer));
}
bool const hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
#else
bool const hooksInstalled = false;
#endif

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Processor time of this process: the bounds hold on a machine busy with
// other work, where wall time would not.
double secondsSince(std::clock_t start)
{
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// Four-character channel names, all distinct.
std::string channelName(int i)
{
    std::string name = "C";
    for (int d : {i / 1600, (i / 40) % 40, i % 40})
        name += static_cast<char>('0' + d);
    return name;
}

template <class T>
std::size_t storedValues(ObjectLinkedList<SurfaceValues<T>>* keyed)
{
    std::size_t n = 0;
    int i = 0;
    for (auto* e = keyed ? keyed->head : nullptr; e && i < keyed->count; e = e->next, ++i)
        n += e->object->stored().size();
    return n;
}

// 20,000 surfaces and 2,000 channels: the old per-channel lists of one value
// per surface asked for about 2.7 GB; every 500th channel projects.
TEST(LwoScale, ManyTextureChannelsCostOnlyWhatTheyWrite)
{
    const int surfaces = 20000;
    const int channels = 2000;
    const int triangles = 300;
    std::vector<std::string> tags(static_cast<std::size_t>(surfaces), "s");
    LwoBytes blocks;
    for (int c = 0; c < channels; ++c)
        blocks.raw(LwoWriter::imageBlock(channelName(c), c % 500 == 0 ? LwoWriter::projection(5) : LwoBytes()).str());
    std::vector<std::vector<int>> fan;
    for (int t = 0; t < triangles; ++t)
        fan.push_back({0, t + 1, t + 2});
    LwoWriter file;
    file.tags(tags).points(pointRow(triangles + 2)).polygons(fan).surface("s", blocks);

    ScratchDir dir;
    const long before = peakKilobytes();
    const std::clock_t start = std::clock();
    auto parsed = parseTextured(dir, file.bytes());
    const double seconds = secondsSince(start);
    LwoLoader& m = *parsed->mesh;

    EXPECT_LT(seconds, 10.0);
    EXPECT_LT(peakKilobytes() - before, 256L * 1024L);
    ASSERT_EQ(m.textureChannels->count, channels);
    EXPECT_EQ(m.layerProjection->getSize(), channels);
    // One stored value per block entry: the four projections.
    EXPECT_EQ(storedValues(m.layerProjection), 4u);
    EXPECT_EQ(storedValues(m.layerImageIndex) + storedValues(m.layerAxis) + storedValues(m.layerSizeX), 0u);
    EXPECT_EQ(intAt(m.layerProjection, channelName(500).c_str(), 0), 6);
    EXPECT_EQ(intAt(m.layerProjection, channelName(501).c_str(), 0), 0);
    EXPECT_EQ(intAt(m.layerImageIndex, channelName(501).c_str(), surfaces - 1), -1);
    // Coordinates only for the layers that project (the first among them).
    int withCoordinates = 0;
    int i = 0;
    for (auto* e = m.cornerU1->head; e && i < m.cornerU1->count; e = e->next, ++i)
        withCoordinates += e->object->size > 0 ? 1 : 0;
    EXPECT_EQ(withCoordinates, 4);
    EXPECT_EQ(channel(m.cornerU1, channelName(1000).c_str())->size, triangles);
    EXPECT_EQ(floatAt(m.cornerU1, channelName(1001).c_str(), 0), 0.0f);
    // Only the first layer wraps the clips before a block names an image.
    EXPECT_EQ(channel(m.layerImages, channelName(1).c_str())->getSize(), 0);
}

// Many clips, colour maps and discontinuous maps over many triangles: each
// was looked up by number or by name per use, or laid over every triangle
// once per map.
TEST(LwoScale, ManyClipsAndVertexMapsLoadInNearLinearTime)
{
    const int clips = 8000;
    const int maps = 3000;
    const int triangles = 6000;
    std::vector<std::vector<int>> fan;
    for (int t = 0; t < triangles; ++t)
        fan.push_back({0, t + 1, t + 2});
    LwoWriter file;
    file.tags({"A"});
    for (int k = 0; k < clips; ++k)
        file.clip(k + 1, "Images/c" + std::to_string(k) + ".iff");
    file.points(pointRow(triangles + 2));
    // Map n names point n + 1, corner B of triangle (and polygon) n.
    for (int n = 0; n < maps; ++n) {
        const std::string id = std::to_string(n);
        file.vertexMap("RGB ", 3, "rgb" + id, LwoBytes().vx(n + 1).f4(1).f4(0).f4(0));
        file.discontinuousMap("RGB ", 3, "seam" + id, LwoBytes().vx(n + 1).vx(n).f4(0).f4(1).f4(0));
        file.discontinuousMap("TXUV", 2, "uv" + id, LwoBytes().vx(n + 1).vx(n).f4(0.25f).f4(0.75f));
    }
    file.polygons(fan);
    file.surface("A", LwoBytes()
                          .raw(LwoWriter::vertexColour("RGB ", "rgb0").str())
                          .raw(LwoWriter::imageBlock("COLR", LwoBytes()
                                                                 .raw(LwoWriter::projection(5).str())
                                                                 .raw(LwoWriter::image(1).str())
                                                                 .raw(LwoWriter::uvMapName("uv7").str()))
                                   .str()));
    ScratchDir dir;
    const std::clock_t start = std::clock();
    auto parsed = parseTextured(dir, file.bytes());
    EXPECT_LT(secondsSince(start), 8.0);
    LwoLoader& m = *parsed->mesh;
    ASSERT_EQ(m.clipPaths->count, clips);
    EXPECT_EQ(m.meshTextures->getSize(), clips);
    EXPECT_EQ(parsed->images.getSize(), clips);
    // Every map reached its corner: red from the continuous colour maps,
    // green where a discontinuous one laid over it, and the UV map the
    // surface's block names (V flipped) on its one triangle.
    IntArrayList* cornerB = m.cornerColour2->getObject(0);
    EXPECT_EQ(cornerB->getInt(maps - 1), static_cast<int>(0x00FF0000u));
    EXPECT_EQ(cornerB->getInt(0), static_cast<int>(0x00FF0000u));
    EXPECT_EQ(cornerB->getInt(maps), -1);  // textured, no map
    EXPECT_EQ(m.cornerColour3->getObject(0)->getInt(5), static_cast<int>(0xFF000000u));  // point 7, corner C of 5
    EXPECT_FLOAT_EQ(floatAt(m.cornerU2, "COLR", 7), 0.25f);
    EXPECT_FLOAT_EQ(floatAt(m.cornerV2, "COLR", 7), 0.25f);
    EXPECT_NE(floatAt(m.cornerU2, "COLR", 8), 0.25f);
}

// A file of 2-byte surface names (an empty name and its pad) may name
// hundreds of thousands of surfaces: each cost several kilobytes and a score
// of allocations, far out of proportion to the file. A name now costs its
// text and a slot in each per-surface list, and the four normal sets of its
// surface, unused and so empty: a few hundred bytes.
TEST(LwoScale, ManyEmptyTagNamesCostAboutWhatTheyHold)
{
    PLAYER_REQUIRE_COMPONENT(hooksInstalled, "allocation counts need the sanitizer build's hooks");
    const int names = 100000;
    LwoWriter file;
    file.tags(std::vector<std::string>(names)).points(pointRow(3)).polygons({{0, 1, 2}});
    ScratchDir dir;
    heapCount = HeapCount{};
    heapCount.thread = pthread_self();
    heapCount.on = true;
    auto parsed = parseTextured(dir, file.bytes());
    heapCount.on = false;
    LwoLoader& m = *parsed->mesh;
    ASSERT_EQ(m.surfaceCount, names);
    ASSERT_EQ(m.vertexNormalSetsX->getSize(), names);
    ASSERT_EQ(m.triangleSurfaces->size, 1);
    EXPECT_EQ(m.vertexNormalSetsX->getObject(0)->size, 3);
    EXPECT_EQ(m.vertexNormalSetsX->getObject(names - 1)->size, 0);
    const double blocks = static_cast<double>(heapCount.blocks) / names;
    const double peak = static_cast<double>(heapCount.peak) / names;
    const double held = static_cast<double>(heapCount.held) / names;
    EXPECT_LE(blocks, 4.0);
    EXPECT_LE(peak, 640.0);
    EXPECT_LE(held, 640.0);
    std::printf("per name: %.2f blocks made, %.0f bytes at the peak, %.0f held after the load\n", blocks, peak, held);
}

// 5,000 surfaces, 40 of them in use by 20,000 triangles: a frame's normal
// update ran the triangles once per surface (4 * 10^8 steps for ten frames).
TEST(LwoScale, NormalUpdatesRunTheTrianglesOncePerFrame)
{
    const int surfaces = 5000;
    const int triangles = 20000;
    std::vector<std::string> tags;
    for (int s = 0; s < surfaces; ++s)
        tags.push_back("t" + std::to_string(s));
    std::vector<std::vector<int>> fan;
    std::vector<std::pair<int, int>> surfaceOf;
    for (int t = 0; t < triangles; ++t) {
        fan.push_back({0, t + 1, t + 2});
        surfaceOf.push_back({t, (t % 40) * 125});
    }
    LwoWriter file;
    file.tags(tags).points(pointRow(triangles + 2)).polygons(fan).polygonTags(surfaceOf);
    for (std::string const& tag : tags)
        file.surface(tag);
    ScratchDir dir;
    auto parsed = parseTextured(dir, file.bytes());
    LwoLoader& m = *parsed->mesh;
    ASSERT_EQ(m.vertexNormalSetsX->getSize(), surfaces);

    float turn[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const std::clock_t start = std::clock();
    for (int frame = 0; frame < 10; ++frame) {
        m.makeNormalsCalculated(turn);
        m.makeVerticesNormals();
    }
    EXPECT_LT(secondsSince(start), 5.0);

    // Every set in use holds the normals of all triangles, as one made alone.
    const int vertices = m.vertexX->size;
    FloatArrayList x(vertices), y(vertices), z(vertices);
    IntArrayList counts(vertices);
    Normal::makeVerticesNormals(m.cornerA, m.cornerB, m.cornerC, m.triangleNormalX, m.triangleNormalY,
                                m.triangleNormalZ, &counts, &x, &y, &z);
    int inUse = 0;
    int i = 0;
    auto* setX = m.vertexNormalSetsX->head;
    auto* setY = m.vertexNormalSetsY->head;
    auto* setCounts = m.vertexNormalSetCounts->head;
    for (; setX && i < surfaces; setX = setX->next, setY = setY->next, setCounts = setCounts->next, ++i) {
        if (setX->object->size == 0)
            continue;
        ++inUse;
        ASSERT_EQ(setX->object->size, vertices);
        for (int v : {0, 1, vertices / 2, vertices - 1}) {
            EXPECT_EQ(setX->object->getFloat(v), x.getFloat(v)) << "set " << i << " vertex " << v;
            EXPECT_EQ(setY->object->getFloat(v), y.getFloat(v)) << "set " << i << " vertex " << v;
            EXPECT_EQ(setCounts->object->getInt(v), counts.getInt(v)) << "set " << i << " vertex " << v;
        }
    }
    EXPECT_EQ(inUse, 40);
}

}  // namespace
