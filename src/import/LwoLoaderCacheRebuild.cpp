// Turning the values of a vertex list into the drawable mesh; shared by the
// text and the raw vertex-list readers.
#include "LwoLoader.h"

#include "BackFaceCull.h"
#include "LightHandler.h"
#include "SGI.h"
#include "VertexListData.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace {

template <class T>
void release(T*& field)
{
    delete field;
    field = nullptr;
}

// The old list goes before its successor is made: a reload replaces lists
// by lists of the same sizes, which can then take the memory just freed
// instead of fresh pages.
template <class T, class Make>
void renew(T*& field, Make make)
{
    release(field);
    field = make();
}

// A keyed list holding one new list of n values under key (their values
// unset when the caller writes every one).
template <class List, class... Unset>
ObjectLinkedList<List>* single(int n, char const* key, Unset... unset)
{
    auto* keyed = new ObjectLinkedList<List>();
    if (key)
        keyed->addLast(new List(n, unset...), String(key));
    else
        keyed->addLast(new List(n, unset...));
    return keyed;
}

#if defined(__SSE2__)
// Rows of three little-endian words (as RawSource reads them) into three
// lists: four rows (three loads) at a time, the words only moved by
// shuffles. Returns the rows done; the caller does the rest.
template <class T>
int spreadTriples(char const* rows, int count, T* out0, T* out1, T* out2)
{
    static_assert(sizeof(T) == 4 && std::endian::native == std::endian::little);
    auto load = [](char const* p) { return _mm_loadu_ps(reinterpret_cast<float const*>(p)); };
    auto store = [](T* p, __m128 v) { _mm_storeu_ps(reinterpret_cast<float*>(p), v); };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        char const* const r = rows + 12 * static_cast<std::size_t>(i);
        // r0 = a0 b0 c0 a1, r1 = b1 c1 a2 b2, r2 = c2 a3 b3 c3
        const __m128 r0 = load(r), r1 = load(r + 16), r2 = load(r + 32);
        const __m128 a2b2c2a3 = _mm_shuffle_ps(r1, r2, _MM_SHUFFLE(1, 0, 3, 2));
        const __m128 b0b0b1b1 = _mm_shuffle_ps(r0, r1, _MM_SHUFFLE(0, 0, 1, 1));
        const __m128 b2b2b3b3 = _mm_shuffle_ps(r1, r2, _MM_SHUFFLE(2, 2, 3, 3));
        const __m128 c0c0c1c1 = _mm_shuffle_ps(r0, r1, _MM_SHUFFLE(1, 1, 2, 2));
        const __m128 c2c2c3c3 = _mm_shuffle_ps(r2, r2, _MM_SHUFFLE(3, 3, 0, 0));
        store(out0 + i, _mm_shuffle_ps(r0, a2b2c2a3, _MM_SHUFFLE(3, 0, 3, 0)));
        store(out1 + i, _mm_shuffle_ps(b0b0b1b1, b2b2b3b3, _MM_SHUFFLE(2, 0, 2, 0)));
        store(out2 + i, _mm_shuffle_ps(c0c0c1c1, c2c2c3c3, _MM_SHUFFLE(2, 0, 2, 0)));
    }
    return i;
}
#endif

// Values side by side (value k of row i: value(i, k)) into the N fresh
// lists of count values each; a list without storage takes none.
// rows: the values as rows of three little-endian words, where the source
// has them so (else null).
template <std::size_t N, class List, class Value>
void spread(List* const (&lists)[N], int count, Value value, char const* rows = nullptr)
{
    bool whole = true;
    for (List* list : lists)
        whole = whole && list->data && list->size == count;
    if (whole) {
        // One pass over the values, row by row: a pass per list would read
        // them all N times.
        decltype(lists[0]->data) outs[N];
        for (std::size_t k = 0; k < N; ++k)
            outs[k] = lists[k]->data;
        int i = 0;
#if defined(__SSE2__)
        if constexpr (N == 3)
            if (rows)
                i = spreadTriples(rows, count, outs[0], outs[1], outs[2]);
#endif
        for (; i < count; ++i)
            for (std::size_t k = 0; k < N; ++k)
                outs[k][i] = value(static_cast<std::size_t>(i), k);
        return;
    }
    for (std::size_t k = 0; k < N; ++k) {
        auto* out = lists[k]->data;
        if (out && lists[k]->size == count)
            for (int i = 0; i < count; ++i)
                out[i] = value(static_cast<std::size_t>(i), k);
    }
}

// A vertex list's values as buildLists reads them: from the decoded
// vectors...
struct DecodedSource {
    VertexListData const& list;
    int triangleCount() const { return list.triangleCount; }
    int vertexCount() const { return list.vertexCount; }
    int corner(std::size_t t, std::size_t k) const { return list.corners[t * 3 + k]; }
    float point(std::size_t v, std::size_t k) const { return list.points[v * 3 + k]; }
    float uv(std::size_t t, std::size_t k) const { return list.uv[t * 6 + k]; }
    int colour(std::size_t t) const { return list.colours[t]; }
    int texture(std::size_t t) const { return list.textures[t]; }
    std::vector<std::string> const& textureNames() const { return list.textureNames; }
    bool hasBones() const { return list.hasBones; }
    std::vector<std::pair<int, float>> const& bones() const { return list.bones; }
};

// ...or straight from a raw list's bytes (checked by viewRaw).
struct RawSource {
    using View = VertexListData::RawView;
    View const& view;
    int triangleCount() const { return view.triangleCount; }
    int vertexCount() const { return view.vertexCount; }
    static std::uint32_t at(char const* block, std::size_t stride, std::size_t i, std::size_t k)
    {
        return View::word(block + stride * i + 4 * k);
    }
    int corner(std::size_t t, std::size_t k) const
    {
        return static_cast<int>(at(view.corners, View::cornerStride, t, k));
    }
    float point(std::size_t v, std::size_t k) const
    {
        return std::bit_cast<float>(at(view.points, View::pointStride, v, k));
    }
    float uv(std::size_t t, std::size_t k) const
    {
        return std::bit_cast<float>(at(view.polygons, View::polygonStride, t, k));
    }
    int colour(std::size_t t) const { return static_cast<int>(at(view.polygons, View::polygonStride, t, 6)); }
    int texture(std::size_t t) const { return static_cast<int>(at(view.polygons, View::polygonStride, t, 7)); }
    std::vector<std::string> const& textureNames() const { return view.textureNames; }
    bool hasBones() const { return view.hasBones; }
    std::vector<std::pair<int, float>> const& bones() const { return view.bones; }
};

// The raw list's rows of three words under block, where the source is
// one (null otherwise).
template <class Source>
char const* rowsOf(Source const& source, char const* VertexListData::RawView::*block)
{
    static_assert(VertexListData::RawView::cornerStride == 12 && VertexListData::RawView::pointStride == 12);
    if constexpr (std::is_same_v<Source, RawSource>)
        return source.view.*block;
    else
        return nullptr;
}

// The texture numbers buildLists left in a mesh's triangle list, with the
// names they number, as imagesOfNames reads them.
struct NumberSource {
    IntArrayList const& numbers;
    std::vector<std::string> const& names;
    int triangleCount() const { return numbers.size; }
    int texture(std::size_t t) const { return numbers.data[t]; }
    std::vector<std::string> const& textureNames() const { return names; }
};

}  // namespace

std::unordered_map<std::string, int> LwoLoader::textureImagePositions() const
{
    std::unordered_map<std::string, int> positions;
    if (!textureImageList)
        return positions;
    auto* element = textureImageList->head;
    for (int i = 0; i < textureImageList->count && element; ++i, element = element->next) {
        const char* key = element->key ? element->key->getString() : nullptr;
        positions.emplace(key ? key : "", i);
    }
    return positions;
}

void LwoLoader::releaseFrameState()
{
    release(backFaceCull);
    release(lightHandler);
    release(triangleVisible);
    release(vertexUseCount);
    release(transformedX);
    release(transformedY);
    release(transformedZ);
    release(boneX);
    release(boneY);
    release(boneZ);
}

void LwoLoader::applyVertexList(VertexListData const& list, bool geometryOnly, bool internNames)
{
    applySource(DecodedSource{list}, geometryOnly, internNames);
}

void LwoLoader::applyVertexList(VertexListData::RawView const& list, bool geometryOnly, bool internNames)
{
    applySource(RawSource{list}, geometryOnly, internNames);
}

template <class Source>
void LwoLoader::applySource(Source const& list, bool geometryOnly, bool internNames)
{
    // A rebuild left unbuilt comes first: this one may keep some of its lists.
    buildUnbuiltList();
    buildLists(list, geometryOnly, internNames);
    if (geometryOnly)
        return;
    resolveTextureNumbers(list, true);
    sortByTextures();
}

template <class Source>
void LwoLoader::resolveTextureNumbers(Source const& list, bool makeImages)
{
    const int T = list.triangleCount();
    // Read back from the mesh's list, which holds them all but when out
    // of memory: a second pass over the list's records costs more.
    const bool numbered = triangleSurfaces && triangleSurfaces->data && triangleSurfaces->size == T;
    const std::vector<int> positionOfName =
        numbered ? imagesOfNames(NumberSource{*triangleSurfaces, list.textureNames()}, makeImages)
                 : imagesOfNames(list, makeImages);
    if (!triangleSurfaces || !triangleSurfaces->data)
        return;
    const int names = static_cast<int>(positionOfName.size());
    int* const surfaces = triangleSurfaces->data;
    // Numbers come in runs: each run looked up once.
    int number = 0;
    int position = names > 0 ? positionOfName[0] : -1;
    for (int t = 0; t < triangleSurfaces->size; ++t) {
        const int texture = surfaces[t];
        if (texture != number) {
            number = texture;
            // A number outside the names names no image.
            position = texture >= 0 && texture < names ? positionOfName[static_cast<std::size_t>(texture)] : -1;
        }
        surfaces[t] = position;
    }
}

void LwoLoader::buildUnbuiltList()
{
    if (!unbuiltList)
        return;
    const std::unique_ptr<VertexListData> list = std::move(unbuiltList);
    // Its images exist now; its sortByTextures only printed (no texture
    // names, no groups: nothing has changed either since).
    const DecodedSource source{*list};
    buildLists(source, false, false);
    resolveTextureNumbers(source, false);
    remove(2);
}

std::vector<int> LwoLoader::imagesOfNames(VertexListData const& list, bool makeImages)
{
    return imagesOfNames(DecodedSource{list}, makeImages);
}

template <class Source>
std::vector<int> LwoLoader::imagesOfNames(Source const& list, bool makeImages)
{
    // Images are created for names the scene does not have yet; the scene
    // owns them. Each name is resolved once, not per triangle.
    // The scene's images indexed once: a list of many names must not walk
    // the image list once per name.
    std::unordered_map<std::string, int> imagePositions = textureImagePositions();
    // Only names some triangle uses get an image made (and its files
    // tried): a list may hold far more names than it draws.
    std::vector<std::string> const& names = list.textureNames();
    std::vector<bool> referenced(names.size(), false);
    // Triangles mostly come in runs of one texture, and the walk ends once
    // every name is found used.
    std::size_t unseen = names.size();
    int last = -1;
    for (std::size_t t = 0; unseen > 0 && t < static_cast<std::size_t>(list.triangleCount()); ++t) {
        const int texture = list.texture(t);
        if (texture == last)
            continue;
        last = texture;
        if (texture >= 0 && static_cast<std::size_t>(texture) < referenced.size() &&
            !referenced[static_cast<std::size_t>(texture)]) {
            referenced[static_cast<std::size_t>(texture)] = true;
            --unseen;
        }
    }
    std::vector<int> positionOfName;
    positionOfName.reserve(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        std::string const& text = names[k];
        int position = -1;
        if (auto found = imagePositions.find(text); found != imagePositions.end()) {
            position = found->second;
        } else if (makeImages && textureImageList && referenced[k]) {
            String name(text.c_str());
            textureImageList->addLast(new SGI(name), name);
            position = textureImageList->count - 1;
            imagePositions.emplace(text, position);
        }
        positionOfName.push_back(position);
    }
    return positionOfName;
}

template <class Source>
void LwoLoader::buildLists(Source const& list, bool geometryOnly, bool internNames)
{
    const int T = list.triangleCount();
    const int V = list.vertexCount();
    // The per-frame helpers point into the lists replaced below (a reload
    // without remove() first would leave them dangling), and so do the
    // first-layer views.
    releaseFrameState();
    firstLayerU1 = firstLayerV1 = firstLayerU2 = firstLayerV2 = firstLayerU3 = firstLayerV3 = nullptr;

    // Lists the loops below write whole are not zeroed first.
    renew(cornerA, [&] { return new IntArrayList(T, UnsetValues{}); });
    renew(cornerB, [&] { return new IntArrayList(T, UnsetValues{}); });
    renew(cornerC, [&] { return new IntArrayList(T, UnsetValues{}); });
    renew(vertexX, [&] { return new FloatArrayList(V, UnsetValues{}); });
    renew(vertexY, [&] { return new FloatArrayList(V, UnsetValues{}); });
    renew(vertexZ, [&] { return new FloatArrayList(V, UnsetValues{}); });
    // Every load, from whichever list: the collision tests of a scene's
    // later runs need them as much as its first. Zero until a collision
    // test places the mesh, which most meshes never meet: fresh pages.
    renew(collisionX, [&] { return new FloatArrayList(V, ZeroPages{}); });
    renew(collisionY, [&] { return new FloatArrayList(V, ZeroPages{}); });
    renew(collisionZ, [&] { return new FloatArrayList(V, ZeroPages{}); });
    renew(collisionNormalX, [&] { return new FloatArrayList(T, ZeroPages{}); });
    renew(collisionNormalY, [&] { return new FloatArrayList(T, ZeroPages{}); });
    renew(collisionNormalZ, [&] { return new FloatArrayList(T, ZeroPages{}); });
    renew(collisionPlaneDistance, [&] { return new FloatArrayList(T, ZeroPages{}); });
    spread({cornerA, cornerB, cornerC}, T, [&list](std::size_t t, std::size_t k) { return list.corner(t, k); },
           rowsOf(list, &RawSource::View::corners));
    spread({vertexX, vertexY, vertexZ}, V, [&list](std::size_t v, std::size_t k) { return list.point(v, k); },
           rowsOf(list, &RawSource::View::points));
    if (geometryOnly) {
        makeNormalsWithDistanceCollision(T);
        return;
    }
    // Plane distances from the raw normals, and the normals made unit in
    // the same pass where they can be (the rest below).
    std::vector<int> rawNormals;
    VertexNormalSums sums;
    sums.values.assign(4 * static_cast<std::size_t>(V), 0.0f);
    const bool mostlyUnit = makeTrianglePlanes(T, false, &rawNormals, &sums);

    ObjectLinkedList<FloatArrayList>** uvFields[6] = {&cornerU1, &cornerV1, &cornerU2, &cornerV2, &cornerU3, &cornerV3};
    FloatArrayList* uvLists[6];
    for (int k = 0; k < 6; ++k) {
        renew(*uvFields[k], [&] { return single<FloatArrayList>(T, "texture", UnsetValues{}); });
        uvLists[k] = (*uvFields[k])->getObject(0);
    }
    renew(triangleSurfaces, [&] { return new IntArrayList(T, UnsetValues{}); });
    renew(surfaceColours, [&] { return single<IntArrayList>(T, nullptr, UnsetValues{}); });
    IntArrayList* colours = surfaceColours->getObject(0);

    if (internNames) {
        renew(textureLWOInternList, [&] { return new StringLinkedList(); });
        for (std::string const& text : list.textureNames())
            textureLWOInternList->addLast(String(text.c_str()));
    }
    // The triangles' texture numbers go in as they are; resolveTextureNumbers
    // turns them into images.
    bool whole = colours->data && colours->size == T && triangleSurfaces->data && triangleSurfaces->size == T;
    for (FloatArrayList* uvList : uvLists)
        whole = whole && uvList->data && uvList->size == T;
    if (whole) {
        // One pass over the triangles' records.
        float* uvOut[6];
        for (int k = 0; k < 6; ++k)
            uvOut[k] = uvLists[k]->data;
        int* const colourOut = colours->data;
        int* const surfaceOut = triangleSurfaces->data;
        std::size_t t = 0;
#if defined(__SSE2__)
        if constexpr (std::is_same_v<Source, RawSource>) {
            // Four records at a time, their halves turned by two 4 x 4
            // transposes; the words only moved, as they lie (little-endian,
            // as word() reads them).
            static_assert(std::endian::native == std::endian::little);
            char const* const records = list.view.polygons;
            auto load = [](char const* p) { return _mm_loadu_ps(reinterpret_cast<float const*>(p)); };
            auto storeInts = [](int* p, __m128 v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v)); };
            for (; t + 4 <= static_cast<std::size_t>(T); t += 4) {
                char const* const r = records + RawSource::View::polygonStride * t;
                __m128 u1 = load(r), v1 = load(r + 32), u2 = load(r + 64), v2 = load(r + 96);
                __m128 u3 = load(r + 16), v3 = load(r + 48), colour = load(r + 80), texture = load(r + 112);
                _MM_TRANSPOSE4_PS(u1, v1, u2, v2);
                _MM_TRANSPOSE4_PS(u3, v3, colour, texture);
                _mm_storeu_ps(uvOut[0] + t, u1);
                _mm_storeu_ps(uvOut[1] + t, v1);
                _mm_storeu_ps(uvOut[2] + t, u2);
                _mm_storeu_ps(uvOut[3] + t, v2);
                _mm_storeu_ps(uvOut[4] + t, u3);
                _mm_storeu_ps(uvOut[5] + t, v3);
                storeInts(colourOut + t, colour);
                storeInts(surfaceOut + t, texture);
            }
        }
#endif
        for (; t < static_cast<std::size_t>(T); ++t) {
            for (std::size_t k = 0; k < 6; ++k)
                uvOut[k][t] = list.uv(t, k);
            colourOut[t] = list.colour(t);
            surfaceOut[t] = list.texture(t);
        }
    } else {
        spread(uvLists, T, [&list](std::size_t t, std::size_t k) { return list.uv(t, k); });
        for (int t = 0; t < T; ++t) {
            colours->setInt(list.colour(static_cast<std::size_t>(t)), t);
            triangleSurfaces->setInt(list.texture(static_cast<std::size_t>(t)), t);
        }
    }

    if (list.hasBones()) {
        renew(boneWeights, [&] { return single<FloatArrayList>(V, nullptr); });
        FloatArrayList* weights = boneWeights->getObject(0);
        for (auto const& [vertex, weight] : list.bones())
            weights->setFloat(weight, vertex);  // outside the points: ignored
    }

    // After a cache load the mesh has exactly one vertex-normal set.
    surfaceCount = 1;
    // Written whole by loadedVertexNormals.
    renew(vertexNormalSetsX, [&] { return single<FloatArrayList>(V, nullptr, UnsetValues{}); });
    renew(vertexNormalSetsY, [&] { return single<FloatArrayList>(V, nullptr, UnsetValues{}); });
    renew(vertexNormalSetsZ, [&] { return single<FloatArrayList>(V, nullptr, UnsetValues{}); });
    renew(vertexNormalSetCounts, [&] { return single<IntArrayList>(V, nullptr, UnsetValues{}); });
    renew(vertexSurfaceLists, [&] { return single<IntArrayList>(V, nullptr); });
    renew(transformedVertexNormalSetsX, [&] { return single<FloatArrayList>(V, nullptr); });
    renew(transformedVertexNormalSetsY, [&] { return single<FloatArrayList>(V, nullptr); });
    renew(transformedVertexNormalSetsZ, [&] { return single<FloatArrayList>(V, nullptr); });
    renew(vertexLightValues, [&] { return new FloatArrayList(V); });

    initBackFaceCull();
    initLightHandler();
    // makeNormals() without its cross products again.
    const bool fromRaw = unitTriangleNormals(mostlyUnit ? &rawNormals : nullptr);
    // The vertex sums begun with the planes hold only while the unit
    // normals are the ones made with them.
    loadedVertexNormals(mostlyUnit && fromRaw ? &sums : nullptr);
}
