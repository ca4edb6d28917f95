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

namespace {

template <class T>
T* channelList(ObjectLinkedList<T>* keyed, String const& channel)
{
    return keyed ? keyed->getObjectByName(channel) : nullptr;
}

float valueAt(ObjectLinkedList<FloatArrayList>* keyed, String const& channel, int surface)
{
    FloatArrayList* list = channelList(keyed, channel);
    return list ? list->getFloat(surface) : 0.0f;
}

int valueAt(ObjectLinkedList<IntArrayList>* keyed, String const& channel, int surface)
{
    IntArrayList* list = channelList(keyed, channel);
    return list ? list->getInt(surface) : 0;
}

// A size of 0 (a block without SIZE) would make every coordinate infinite
// or NaN, and that text would go into the caches: the offset then counts
// as 0, i.e. the point sits on the projection's centre.
float over(float offset, float size)
{
    float q = offset / size;
    return std::isfinite(q) ? q : 0.0f;
}

struct Layer {
    int projection;
    int axis;
    float sx, sy, sz;
    float cx, cy, cz;
    float h, p, b;
    float widthWraps, heightWraps;
};

constexpr double cylinderPi = 3.14;
constexpr float spherePi = 3.14f;

}  // namespace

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
    for (int i = 0; i < textureChannels->count; ++i) {
        String channel = textureChannels->getString(i);
        for (auto* field : corners)
            (*field)->addLast(new FloatArrayList(triangles), channel);
    }
    for (int i = 0; i < textureChannels->count; ++i) {
        String channel = textureChannels->getString(i);
        for (int t = 0; t < triangles; ++t) {
            for (int k = 0; k < 3; ++k) {
                float u = 0.0f;
                float v = 0.0f;
                calcUVForAVertices(t, k, &u, &v, channel);
                // Whatever the input, no NaN or infinity reaches the caches.
                (*corners[2 * k])->getObject(i)->setFloat(std::isfinite(u) ? u : 0.0f, t);
                (*corners[2 * k + 1])->getObject(i)->setFloat(std::isfinite(v) ? v : 0.0f, t);
            }
        }
    }
}

// One projection per code; a dispatch on code and axis, so it runs long.
void LwoLoader::calcUVForAVertices(int triangle, int corner, float* u, float* v, String channel)
{
    if (!triangleSurfaces)
        return;
    const int s = triangleSurfaces->getInt(triangle);
    IntArrayList* corners = corner == 0 ? cornerA : corner == 1 ? cornerB : cornerC;
    if (!corners)
        return;
    const int vertex = corners->getInt(triangle);

    Layer layer{};
    layer.projection = valueAt(layerProjection, channel, s);
    layer.axis = valueAt(layerAxis, channel, s);
    layer.sx = valueAt(layerSizeX, channel, s);
    layer.sy = valueAt(layerSizeY, channel, s);
    layer.sz = valueAt(layerSizeZ, channel, s);
    layer.cx = valueAt(layerCentreX, channel, s);
    layer.cy = valueAt(layerCentreY, channel, s);
    layer.cz = valueAt(layerCentreZ, channel, s);
    if (channelList(layerRotationH, channel) && channelList(layerRotationP, channel) &&
        channelList(layerRotationB, channel)) {
        layer.h = valueAt(layerRotationH, channel, s);
        layer.p = valueAt(layerRotationP, channel, s);
        layer.b = valueAt(layerRotationB, channel, s);
    }
    layer.widthWraps = valueAt(layerWidthWraps, channel, s);
    layer.heightWraps = valueAt(layerHeightWraps, channel, s);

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
            initRotate(dx, 0.0f, dz, layer.h, layer.p, layer.b, &ox, &oy, &oz);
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
        StringArrayList* names = channelList(layerUvMapName, channel);
        if (!names)
            break;
        String name(names->getString(s));
        FloatArrayList* mapU = uvMapU && uvMapU->getObject(0) ? uvMapU->getObject(0)->getObjectByName(name) : nullptr;
        FloatArrayList* mapV = uvMapV && uvMapV->getObject(0) ? uvMapV->getObject(0)->getObjectByName(name) : nullptr;
        IntArrayList* points =
            uvMapVertices && uvMapVertices->getObject(0) ? uvMapVertices->getObject(0)->getObjectByName(name) : nullptr;
        if (!mapU || !mapV || !points || points->size == 0)
            break;
        for (int j = 0; j < points->size; ++j) {
            if (points->getInt(j) == vertex) {
                *u = mapU->getFloat(j);
                *v = std::fabs(mapV->getFloat(j) - 1.0f);
                break;
            }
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
    float(*m)[4][4] = workMatrices;
    // m[0] bank, m[1] heading, m[2] pitch, m[3] pivot, m[4] position.
    Rotations::makeObject3dMatris(heading, pitch, bank, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, m[0], m[1], m[2], m[3],
                                  m[4]);
    for (int i = 5; i < 9; ++i)
        Matris::clear4x4Matris(m[i]);
    // pivot x bank x pitch x heading x position
    Matris::mul4x4Matris(m[3], m[0], m[5]);
    Matris::mul4x4Matris(m[5], m[2], m[6]);
    Matris::mul4x4Matris(m[6], m[1], m[7]);
    Matris::mul4x4Matris(m[7], m[4], m[8]);
    float const(*r)[4] = m[8];
    *ox = x * r[0][0] + y * r[1][0] + z * r[2][0] + r[3][0];
    *oy = x * r[0][1] + y * r[1][1] + z * r[2][1] + r[3][1];
    *oz = x * r[0][2] + y * r[1][2] + z * r[2][2] + r[3][2];
}
