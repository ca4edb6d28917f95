// Turning the values of a vertex list into the drawable mesh; shared by the
// text and the raw vertex-list readers.
#include "LwoLoader.h"

#include "BackFaceCull.h"
#include "LightHandler.h"
#include "SGI.h"
#include "VertexListData.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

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

// Values side by side (value i of list k at values[i * N + k]) into the N
// fresh lists of count values each; a list without storage takes none.
template <std::size_t N, class T, class List>
void spread(T const* values, List* const (&lists)[N], int count)
{
    bool whole = true;
    for (List* list : lists)
        whole = whole && list->data && list->size == count;
    if (whole) {
        // One pass over the values, row by row: a pass per list would read
        // them all N times.
        T* outs[N];
        for (std::size_t k = 0; k < N; ++k)
            outs[k] = lists[k]->data;
        for (int i = 0; i < count; ++i) {
            T const* row = values + static_cast<std::size_t>(i) * N;
            for (std::size_t k = 0; k < N; ++k)
                outs[k][i] = row[k];
        }
        return;
    }
    // Indexed, not a pointer stepped: values is null for an empty list.
    for (std::size_t k = 0; k < N; ++k) {
        T* out = lists[k]->data;
        if (out && lists[k]->size == count)
            for (int i = 0; i < count; ++i)
                out[i] = values[static_cast<std::size_t>(i) * N + k];
    }
}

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
    // A rebuild left unbuilt comes first: this one may keep some of its lists.
    buildUnbuiltList();
    std::vector<int> positions;
    if (!geometryOnly)
        positions = imagesOfNames(list, true);
    buildLists(list, geometryOnly, internNames, positions);
    if (!geometryOnly)
        sortByTextures();
}

void LwoLoader::buildUnbuiltList()
{
    if (!unbuiltList)
        return;
    const std::unique_ptr<VertexListData> list = std::move(unbuiltList);
    // Its images exist now; its sortByTextures only printed (no texture
    // names, no groups: nothing has changed either since).
    const std::vector<int> positions = imagesOfNames(*list, false);
    buildLists(*list, false, false, positions);
    remove(2);
}

std::vector<int> LwoLoader::imagesOfNames(VertexListData const& list, bool makeImages)
{
    // Images are created for names the scene does not have yet; the scene
    // owns them. Each name is resolved once, not per triangle.
    // The scene's images indexed once: a list of many names must not walk
    // the image list once per name.
    std::unordered_map<std::string, int> imagePositions = textureImagePositions();
    // Only names some triangle uses get an image made (and its files
    // tried): a list may hold far more names than it draws.
    std::vector<bool> referenced(list.textureNames.size(), false);
    for (int texture : list.textures)
        if (texture >= 0 && static_cast<std::size_t>(texture) < referenced.size())
            referenced[static_cast<std::size_t>(texture)] = true;
    std::vector<int> positionOfName;
    positionOfName.reserve(list.textureNames.size());
    for (std::size_t k = 0; k < list.textureNames.size(); ++k) {
        std::string const& text = list.textureNames[k];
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

void LwoLoader::buildLists(VertexListData const& list, bool geometryOnly, bool internNames,
                           std::vector<int> const& positionOfName)
{
    const int T = list.triangleCount;
    const int V = list.vertexCount;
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
    // later runs need them as much as its first.
    renew(collisionX, [&] { return new FloatArrayList(V); });
    renew(collisionY, [&] { return new FloatArrayList(V); });
    renew(collisionZ, [&] { return new FloatArrayList(V); });
    renew(collisionNormalX, [&] { return new FloatArrayList(T); });
    renew(collisionNormalY, [&] { return new FloatArrayList(T); });
    renew(collisionNormalZ, [&] { return new FloatArrayList(T); });
    renew(collisionPlaneDistance, [&] { return new FloatArrayList(T); });
    spread(list.corners.data(), {cornerA, cornerB, cornerC}, T);
    spread(list.points.data(), {vertexX, vertexY, vertexZ}, V);
    if (geometryOnly) {
        makeNormalsWithDistanceCollision(T);
        return;
    }
    // Raw normals and plane distances; the normals are made unit below.
    makeNormalsWithDistance(T);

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
        for (std::string const& text : list.textureNames)
            textureLWOInternList->addLast(String(text.c_str()));
    }
    const int names = static_cast<int>(positionOfName.size());
    spread(list.uv.data(), {uvLists[0], uvLists[1], uvLists[2], uvLists[3], uvLists[4], uvLists[5]}, T);
    for (int t = 0; t < T; ++t) {
        std::size_t at = static_cast<std::size_t>(t);
        colours->setInt(list.colours[at], t);
        const int texture = list.textures[at];
        // A number outside the names names no image.
        const bool named = texture >= 0 && texture < names;
        triangleSurfaces->setInt(named ? positionOfName[static_cast<std::size_t>(texture)] : -1, t);
    }

    if (list.hasBones) {
        renew(boneWeights, [&] { return single<FloatArrayList>(V, nullptr); });
        FloatArrayList* weights = boneWeights->getObject(0);
        for (auto const& [vertex, weight] : list.bones)
            weights->setFloat(weight, vertex);  // outside the points: ignored
    }

    // After a cache load the mesh has exactly one vertex-normal set.
    surfaceCount = 1;
    renew(vertexNormalSetsX, [&] { return single<FloatArrayList>(V, nullptr); });
    renew(vertexNormalSetsY, [&] { return single<FloatArrayList>(V, nullptr); });
    renew(vertexNormalSetsZ, [&] { return single<FloatArrayList>(V, nullptr); });
    renew(vertexNormalSetCounts, [&] { return single<IntArrayList>(V, nullptr); });
    renew(vertexSurfaceLists, [&] { return single<IntArrayList>(V, nullptr); });
    renew(transformedVertexNormalSetsX, [&] { return single<FloatArrayList>(V, nullptr); });
    renew(transformedVertexNormalSetsY, [&] { return single<FloatArrayList>(V, nullptr); });
    renew(transformedVertexNormalSetsZ, [&] { return single<FloatArrayList>(V, nullptr); });
    renew(vertexLightValues, [&] { return new FloatArrayList(V); });

    initBackFaceCull();
    initLightHandler();
    // makeNormals() without its cross products again.
    unitTriangleNormals();
    makeVerticesNormals();
}
