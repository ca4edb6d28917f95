// Texture coordinates of every triangle corner, per texture layer, by the
// projection of the triangle's surface in that layer.
//
// The formulas fix the cached coordinates of every textured object, so
// their particular points stay: 3.14 stands for pi (a double constant in
// the cylindrical, a float one in the spherical formula), only planar Y
// honours the rotation, and the spherical latitude is scaled by a quarter.
#include "LwoLoader.h"

#include "Matris.h"
#include "Rotations.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// A size of 0 (a block without SIZE) would make every coordinate infinite
// or NaN, and that text would go into the caches: the offset then counts
// as 0, i.e. the point sits on the projection's centre.
float over(float offset, float size)
{
    float q = offset / size;
    return std::isfinite(q) ? q : 0.0f;
}

// pivot x bank x pitch x heading x position of the rotation given, in the
// nine scratch matrices m; returns the product.
float const (*rotationOf(float heading, float pitch, float bank, float (*m)[4][4]))[4]
{
    // m[0] bank, m[1] heading, m[2] pitch, m[3] pivot, m[4] position.
    Rotations::makeObject3dMatris(heading, pitch, bank, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, m[0], m[1], m[2], m[3],
                                  m[4]);
    for (int i = 5; i < 9; ++i)
        Matris::clear4x4Matris(m[i]);
    Matris::mul4x4Matris(m[3], m[0], m[5]);
    Matris::mul4x4Matris(m[5], m[2], m[6]);
    Matris::mul4x4Matris(m[6], m[1], m[7]);
    Matris::mul4x4Matris(m[7], m[4], m[8]);
    return m[8];
}

void rotate(float const (*r)[4], float x, float y, float z, float* ox, float* oy, float* oz)
{
    *ox = x * r[0][0] + y * r[1][0] + z * r[2][0] + r[3][0];
    *oy = x * r[0][1] + y * r[1][1] + z * r[2][1] + r[3][1];
    *oz = x * r[0][2] + y * r[1][2] + z * r[2][2] + r[3][2];
}

struct Layer {
    int projection;
    int axis;
    float sx, sy, sz;
    float cx, cy, cz;
    float h, p, b;
    float widthWraps, heightWraps;
    // The rotation of planar Y, made once per surface rather than per corner.
    float rotation[4][4];
};

// The projections whose coordinates depend on the point and the surface
// alone (not on the triangle): planar, cylindrical, spherical, front.
bool perPoint(int projection)
{
    return projection == 1 || projection == 2 || projection == 3 || projection == 5;
}

// A point's coordinates as last computed in one channel, and for which
// surface: the triangles around a point share them.
struct PointUV {
    int surface;
    bool known;
    float u, v;
};

constexpr double cylinderPi = 3.14;
constexpr float spherePi = 3.14f;

// Walks a channel-keyed list alongside the channels in order, giving what
// a search by name from the head gives: the element in step when it is the
// channel's and the first of its key, else the search itself.
template <class T>
class KeyedWalk {
public:
    explicit KeyedWalk(ObjectLinkedList<T>* keyed) : keyed(keyed), element(keyed ? keyed->head : nullptr) {}
    T* next(String const& channel)
    {
        auto* at = element;
        if (element)
            element = element->next;
        // The first element of its key is the one a search would find.
        if (at && at->key && walked.insert(textKey(*at->key)).second && *at->key == channel)
            return at->object;
        return keyed ? keyed->getObjectByName(channel) : nullptr;
    }

private:
    static std::string textKey(String const& text)
    {
        return text.getString() ? std::string(text.getString()) : std::string(1, '\0');
    }

    ObjectLinkedList<T>* keyed;
    typename ObjectLinkedList<T>::Element* element;
    std::unordered_set<std::string> walked;
};

template <class T>
T valueAt(SurfaceValues<T> const* list, int surface)
{
    return list ? list->get(surface) : T{};
}

}  // namespace

// One channel's per-surface lists, resolved once instead of per corner.
struct LwoLoader::ChannelLayer {
    SurfaceValues<int>* projection = nullptr;
    SurfaceValues<int>* axis = nullptr;
    SurfaceValues<float>* size[3] = {};
    SurfaceValues<float>* centre[3] = {};
    SurfaceValues<float>* rotation[3] = {};
    SurfaceValues<float>* widthWraps = nullptr;
    SurfaceValues<float>* heightWraps = nullptr;
    SurfaceValues<std::string>* uvMapName = nullptr;
    // A UV map's first record of each point, per map name, made on first use.
    struct UvMap {
        FloatArrayList* u = nullptr;
        FloatArrayList* v = nullptr;
        std::unordered_map<int, int> recordOfPoint;
    };
    std::unordered_map<std::string, UvMap> uvMaps;

    // The values of surface s, kept for the next call: triangles come
    // surface by surface, and each value is a search in its list.
    Layer const& of(int s)
    {
        if (cached && cachedSurface == s)
            return layer;
        layer = Layer{};
        layer.projection = valueAt(projection, s);
        layer.axis = valueAt(axis, s);
        layer.sx = valueAt(size[0], s);
        layer.sy = valueAt(size[1], s);
        layer.sz = valueAt(size[2], s);
        layer.cx = valueAt(centre[0], s);
        layer.cy = valueAt(centre[1], s);
        layer.cz = valueAt(centre[2], s);
        if (rotation[0] && rotation[1] && rotation[2]) {
            layer.h = valueAt(rotation[0], s);
            layer.p = valueAt(rotation[1], s);
            layer.b = valueAt(rotation[2], s);
        }
        layer.widthWraps = valueAt(widthWraps, s);
        layer.heightWraps = valueAt(heightWraps, s);
        if (layer.projection == 1 && layer.axis == 2) {
            float scratch[9][4][4] = {};
            std::memcpy(layer.rotation, rotationOf(layer.h, layer.p, layer.b, scratch), sizeof layer.rotation);
        }
        cached = true;
        cachedSurface = s;
        return layer;
    }

private:
    Layer layer{};
    bool cached = false;
    int cachedSurface = 0;
};

void LwoLoader::calcTextureMapping()
{
    ObjectLinkedList<FloatArrayList>** corners[] = {&cornerU1, &cornerV1, &cornerU2, &cornerV2, &cornerU3, &cornerV3};
    for (auto* field : corners) {
        delete *field;
        *field = new ObjectLinkedList<FloatArrayList>();
    }
    // Views into the lists just replaced.
    firstLayerU1 = firstLayerV1 = firstLayerU2 = firstLayerV2 = firstLayerU3 = firstLayerV3 = nullptr;
    if (!textureChannels)
        return;
    const int triangles = triangleSurfaces ? triangleSurfaces->size : 0;
    KeyedWalk<SurfaceValues<int>> projections(layerProjection), axes(layerAxis);
    KeyedWalk<SurfaceValues<float>> sizes[3] = {KeyedWalk(layerSizeX), KeyedWalk(layerSizeY), KeyedWalk(layerSizeZ)};
    KeyedWalk<SurfaceValues<float>> centres[3] = {KeyedWalk(layerCentreX), KeyedWalk(layerCentreY),
                                                  KeyedWalk(layerCentreZ)};
    KeyedWalk<SurfaceValues<float>> rotations[3] = {KeyedWalk(layerRotationH), KeyedWalk(layerRotationP),
                                                    KeyedWalk(layerRotationB)};
    KeyedWalk<SurfaceValues<float>> widthWraps(layerWidthWraps), heightWraps(layerHeightWraps);
    KeyedWalk<SurfaceValues<std::string>> uvMapNames(layerUvMapName);
    IntArrayList* const cornerLists[3] = {cornerA, cornerB, cornerC};
    const int points = vertexX ? vertexX->size : 0;
    std::vector<PointUV> pointUVs;

    int i = 0;
    for (auto* name = textureChannels->head; name && i < textureChannels->count; name = name->next, ++i) {
        String channel(*name->value);
        ChannelLayer layer;
        layer.projection = projections.next(channel);
        layer.axis = axes.next(channel);
        for (int k = 0; k < 3; ++k) {
            layer.size[k] = sizes[k].next(channel);
            layer.centre[k] = centres[k].next(channel);
            layer.rotation[k] = rotations[k].next(channel);
        }
        layer.widthWraps = widthWraps.next(channel);
        layer.heightWraps = heightWraps.next(channel);
        layer.uvMapName = uvMapNames.next(channel);

        // A layer with no projection and no UV map on any surface maps every
        // corner to (0, 0): it gets empty lists, which read 0 everywhere. The
        // first layer is drawn and cached, so it always gets its own.
        bool carries = i == 0;
        for (std::size_t k = 0; !carries && layer.projection && k < layer.projection->stored().size(); ++k)
            carries = layer.projection->stored()[k].second != 0;
        for (std::size_t k = 0; !carries && layer.uvMapName && k < layer.uvMapName->stored().size(); ++k)
            carries = !layer.uvMapName->stored()[k].second.empty();
        FloatArrayList* lists[6];
        for (int k = 0; k < 6; ++k)
            lists[k] = (*corners[k])->addLast(carries ? new FloatArrayList(triangles) : new FloatArrayList(), channel);
        if (!carries)
            continue;
        // Made when the channel first meets such a projection.
        bool pointsCleared = false;
        for (int t = 0; t < triangles; ++t) {
            const int surface = triangleSurfaces->getInt(t);
            const int projection = layer.of(surface).projection;
            if (projection == 0)
                continue;  // no projection: (0, 0), as the lists start
            const bool shared = perPoint(projection) && cornerA && cornerB && cornerC;
            if (shared && !pointsCleared) {
                pointUVs.assign(static_cast<std::size_t>(points), PointUV{0, false, 0.0f, 0.0f});
                pointsCleared = true;
            }
            for (int k = 0; k < 3; ++k) {
                const int vertex = shared ? cornerLists[k]->getInt(t) : -1;
                PointUV* known = vertex >= 0 && vertex < points ? &pointUVs[static_cast<std::size_t>(vertex)] : nullptr;
                float u = 0.0f;
                float v = 0.0f;
                if (known && known->known && known->surface == surface) {
                    u = known->u;
                    v = known->v;
                } else {
                    cornerUV(layer, t, k, &u, &v);
                    // Whatever the input, no NaN or infinity reaches the caches.
                    u = std::isfinite(u) ? u : 0.0f;
                    v = std::isfinite(v) ? v : 0.0f;
                    if (known)
                        *known = PointUV{surface, true, u, v};
                }
                lists[2 * k]->setFloat(u, t);
                lists[2 * k + 1]->setFloat(v, t);
            }
        }
    }
}

void LwoLoader::calcUVForAVertices(int triangle, int corner, float* u, float* v, String channel)
{
    ChannelLayer layer;
    auto find = [&channel](auto* keyed) { return keyed ? keyed->getObjectByName(channel) : nullptr; };
    layer.projection = find(layerProjection);
    layer.axis = find(layerAxis);
    layer.size[0] = find(layerSizeX), layer.size[1] = find(layerSizeY), layer.size[2] = find(layerSizeZ);
    layer.centre[0] = find(layerCentreX), layer.centre[1] = find(layerCentreY), layer.centre[2] = find(layerCentreZ);
    layer.rotation[0] = find(layerRotationH), layer.rotation[1] = find(layerRotationP),
    layer.rotation[2] = find(layerRotationB);
    layer.widthWraps = find(layerWidthWraps);
    layer.heightWraps = find(layerHeightWraps);
    layer.uvMapName = find(layerUvMapName);
    cornerUV(layer, triangle, corner, u, v);
}

// One projection per code; a dispatch on code and axis, so it runs long.
void LwoLoader::cornerUV(ChannelLayer& lists, int triangle, int corner, float* u, float* v)
{
    if (!triangleSurfaces)
        return;
    const int s = triangleSurfaces->getInt(triangle);
    IntArrayList* corners = corner == 0 ? cornerA : corner == 1 ? cornerB : cornerC;
    if (!corners)
        return;
    const int vertex = corners->getInt(triangle);

    Layer const& layer = lists.of(s);

    const float x = vertexX ? vertexX->getFloat(vertex) : 0.0f;
    const float y = vertexY ? vertexY->getFloat(vertex) : 0.0f;
    const float z = vertexZ ? vertexZ->getFloat(vertex) : 0.0f;
    const float dx = x - layer.cx;
    const float dy = y - layer.cy;
    const float dz = z - layer.cz;
    const float sx = layer.sx, sy = layer.sy, sz = layer.sz;
    const float ww = layer.widthWraps, wh = layer.heightWraps;

    switch (layer.projection) {
    case 1:  // planar
        if (layer.axis == 1) {
            *u = over(dz, sz) + 0.5f;
            *v = -over(dy, sy) + 0.5f;
        } else if (layer.axis == 2) {
            float ox, oy, oz;
            rotate(layer.rotation, dx, 0.0f, dz, &ox, &oy, &oz);
            *u = over(ox, sx) + 0.5f;
            *v = -over(oz, sz) + 0.5f;
        } else if (layer.axis == 3) {
            *u = over(dx, sx) + 0.5f;
            *v = -over(dy, sy) + 0.5f;
        } else {
            *u = 0.0f;
            *v = 0.0f;
        }
        break;
    case 2: {  // cylindrical; atan2(a, q), a the y argument
        float a, q, e;
        if (layer.axis == 1) {
            a = over(dy, sy), q = -over(dz, sz), e = -over(dx, sx);
        } else if (layer.axis == 2) {
            a = -over(dz, sz), q = over(dx, sx), e = -over(dy, sy);
        } else if (layer.axis == 3) {
            a = over(dy, sy), q = over(dx, sx), e = -over(dz, sz);
        } else {
            break;  // no axis: nothing to wrap around
        }
        double angle = std::atan2(static_cast<double>(a), static_cast<double>(q));
        *u = static_cast<float>(1.0 - (angle * 0.5 * static_cast<double>(ww) / cylinderPi + 0.25));
        *v = e + 0.5f;
        break;
    }
    case 3: {  // spherical, on the unscaled offsets
        float a, q, e;
        if (layer.axis == 1) {
            a = -dy, q = -dz, e = -dx;
        } else if (layer.axis == 2) {
            a = dz, q = dx, e = -dy;
        } else if (layer.axis == 3) {
            a = -dy, q = dx, e = -dz;
        } else {
            break;
        }
        double angle = std::atan2(static_cast<double>(a), static_cast<double>(q));
        *u = static_cast<float>(angle / static_cast<double>(spherePi) * static_cast<double>(ww * 0.5f) +
                                static_cast<double>(ww * -0.25f));
        double length = std::sqrt(static_cast<double>(e * e + q * q + a * a));
        // A point on the centre has no direction: it lies on the equator.
        double sine = length > 0.0 ? static_cast<double>(e) / length : 0.0;
        *v = static_cast<float>(std::asin(sine) * static_cast<double>(wh) * 0.25 + static_cast<double>(wh) * 0.5);
        break;
    }
    case 4: {  // cubic: along the dominant axis of the triangle's normal; ties go Z, X, Y
        float nx = std::fabs(triangleNormalX ? triangleNormalX->getFloat(triangle) : 0.0f);
        float ny = std::fabs(triangleNormalY ? triangleNormalY->getFloat(triangle) : 0.0f);
        float nz = std::fabs(triangleNormalZ ? triangleNormalZ->getFloat(triangle) : 0.0f);
        if (nz >= nx && nz >= ny) {
            *u = over(dx, sx) + 0.5f;
            *v = -over(dy, sy) + 0.5f;
        } else if (nx >= ny) {
            *u = over(dz, sz) + 0.5f;
            *v = -over(dy, sy) + 0.5f;
        } else {
            *u = over(dx, sx) + 0.5f;
            *v = -over(dz, sz) + 0.5f;
        }
        break;
    }
    case 5:  // front
        *u = over(dx, sx) + 0.5f;
        *v = -over(dy, sy) + 0.5f;
        break;
    case 6: {  // the object's UV map of the layer's name; V flipped
        if (!lists.uvMapName)
            break;
        std::string const& name = lists.uvMapName->get(s);
        auto made = lists.uvMaps.try_emplace(name);
        ChannelLayer::UvMap& map = made.first->second;
        if (made.second) {
            // No name reads as a null text, as the name arrays gave it.
            String mapName = name.empty() ? String() : String(name.c_str());
            auto byName = [&mapName](auto* field) {
                return field && field->getObject(0) ? field->getObject(0)->getObjectByName(mapName) : nullptr;
            };
            IntArrayList* points = byName(uvMapVertices);
            map.u = byName(uvMapU);
            map.v = byName(uvMapV);
            for (int j = 0; points && j < points->size; ++j)
                map.recordOfPoint.try_emplace(points->getInt(j), j);
        }
        if (!map.u || !map.v)
            break;
        auto found = map.recordOfPoint.find(vertex);
        if (found != map.recordOfPoint.end()) {
            *u = map.u->getFloat(found->second);
            *v = std::fabs(map.v->getFloat(found->second) - 1.0f);
        }
        break;
    }
    default:
        break;
    }
}

void LwoLoader::initRotate(float x, float y, float z, float heading, float pitch, float bank, float* ox, float* oy,
                           float* oz)
{
    rotate(rotationOf(heading, pitch, bank, workMatrices), x, y, z, ox, oy, oz);
}
