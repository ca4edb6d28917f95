// Vertex maps: continuous (VMAP) and discontinuous (VMAD) tables of UV
// coordinates, weights and colours, kept per name as parallel arrays in
// file order, and the discontinuous ones laid over the corner data.
#include "LwoLoader.h"

#include "BinaryInput.h"
#include "FileTools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// One byte of a colour word: 255 above 1.0, else the truncated product
// with 255. Below 0 (and NaN) gives 0, so a component never spills into
// its neighbours.
std::uint32_t colourByte(float f)
{
    if (f > 1.0f)
        return 255;
    if (!(f > 0.0f))
        return 0;
    return static_cast<std::uint32_t>(f * 255.0f);
}

// Red in bits 31-24 down to alpha in 7-0; alpha 0 when the map has none.
int readColourWord(BinaryInput* in, bool alpha)
{
    std::uint32_t red = colourByte(in->getFloat());
    std::uint32_t green = colourByte(in->getFloat());
    std::uint32_t blue = colourByte(in->getFloat());
    std::uint32_t a = alpha ? colourByte(in->getFloat()) : 0;
    return static_cast<int>(red << 24 | green << 16 | blue << 8 | a);
}

// The first entry of a channel-keyed map list: the maps by name.
template <class T>
ObjectLinkedList<T>* mapsOf(LwoLoader::ChannelMaps<T>* field)
{
    return field ? field->getObject(0) : nullptr;
}

template <class T>
T* addMap(LwoLoader::ChannelMaps<T>* field, String const& name, int count)
{
    ObjectLinkedList<T>* maps = mapsOf(field);
    return maps ? maps->addLast(new T(count), name) : nullptr;
}

void fill(IntArrayList* list, std::vector<int> const& values)
{
    for (std::size_t i = 0; list && i < values.size(); ++i)
        list->setInt(values[i], static_cast<int>(i));
}

void fill(FloatArrayList* list, std::vector<float> const& values)
{
    for (std::size_t i = 0; list && i < values.size(); ++i)
        list->setFloat(values[i], static_cast<int>(i));
}

void appendName(ObjectLinkedList<StringLinkedList>* field, String const& name)
{
    if (StringLinkedList* names = field ? field->getObject(0) : nullptr)
        names->addLast(name);
}

void setFloat(FloatArrayList* list, float value, int index)
{
    if (list)
        list->setFloat(value, index);
}

// The triangles each polygon was fanned into, by polygon number, in
// ascending order; laid out flat (one offset per polygon) and made on first
// use, as most objects carry no record that needs it.
class PolygonTriangles {
public:
    explicit PolygonTriangles(IntArrayList const* trianglePolygons) : trianglePolygons(trianglePolygons) {}

    std::pair<int const*, int const*> of(int polygon)
    {
        if (!made)
            make();
        if (polygon < 0 || static_cast<std::size_t>(polygon) + 1 >= offsets.size())
            return {nullptr, nullptr};
        int const* base = triangles.data();
        return {base + offsets[static_cast<std::size_t>(polygon)], base + offsets[static_cast<std::size_t>(polygon) + 1]};
    }

private:
    void make()
    {
        made = true;
        const int n = trianglePolygons ? trianglePolygons->size : 0;
        int const* polygons = n > 0 ? trianglePolygons->data : nullptr;
        int last = -1;
        for (int t = 0; t < n; ++t)
            last = std::max(last, polygons[t]);
        offsets.assign(static_cast<std::size_t>(last) + 2, 0);
        for (int t = 0; t < n; ++t)
            if (polygons[t] >= 0)
                ++offsets[static_cast<std::size_t>(polygons[t]) + 1];
        for (std::size_t p = 1; p < offsets.size(); ++p)
            offsets[p] += offsets[p - 1];
        triangles.resize(static_cast<std::size_t>(offsets.back()));
        std::vector<int> fill(offsets.begin(), offsets.end() - 1);
        for (int t = 0; t < n; ++t)
            if (polygons[t] >= 0)
                triangles[static_cast<std::size_t>(fill[static_cast<std::size_t>(polygons[t])]++)] = t;
    }

    IntArrayList const* trianglePolygons;
    bool made = false;
    std::vector<int> offsets;
    std::vector<int> triangles;
};

// A text as a map key; a null text (which no read name can equal, as
// names end at NUL) keeps a key of its own.
std::string nameKey(const char* text)
{
    return text ? std::string(text) : std::string(1, '\0');
}

// The first map of each name, as a search from the head finds it; built
// once, where a search per name would make many maps quadratic.
template <class T>
std::unordered_map<std::string, T*> firstByName(LwoLoader::ChannelMaps<T>* field)
{
    std::unordered_map<std::string, T*> out;
    ObjectLinkedList<T>* maps = mapsOf(field);
    int i = 0;
    for (auto* e = maps ? maps->head : nullptr; e && i < maps->count; e = e->next, ++i)
        out.try_emplace(nameKey(e->key ? e->key->getString() : nullptr), e->object);
    return out;
}

template <class T>
T* lookUp(std::unordered_map<std::string, T*> const& maps, String const& name)
{
    auto found = maps.find(nameKey(name.getString()));
    return found != maps.end() ? found->second : nullptr;
}

// Which corner of triangle t is point p: 0, 1, 2 (first match), or -1.
int cornerOf(LwoLoader const& mesh, int t, int p)
{
    if (mesh.cornerA && p == mesh.cornerA->getInt(t))
        return 0;
    if (mesh.cornerB && p == mesh.cornerB->getInt(t))
        return 1;
    if (mesh.cornerC && p == mesh.cornerC->getInt(t))
        return 2;
    return -1;
}

}  // namespace

int LwoLoader::computeChunkVMAP2(String& tag, int length)
{
    if (!(tag == "VMAP"))
        return 0;
    binaryInput->resetCharCounter();
    char* word = binaryInput->getWord(4);
    String type(word);
    const bool pick = type == "PICK";
    const bool uv = type == "TXUV";
    const bool weight = type == "WGHT";
    const bool rgb = type == "RGB ";
    const bool rgba = type == "RGBA";
    if (!(pick || uv || weight || rgb || rgba))
        return 0;  // skipped whole by its length
    binaryInput->getShort();  // dimension, implied by the type
    String name = readPaddedName(length);
    const int remaining = length - binaryInput->getCharCounter();

    if (pick) {
        // Selection sets carry nothing the player uses.
        while (binaryInput->getCharCounter() < length) {
            binaryInput->getChar();
            if (!binaryInput->getBinaryStatus())
                break;
        }
        return 1;
    }

    // Records hold the format's variable-length point index, so they are
    // read one by one; a record cut by the chunk's end is dropped.
    std::vector<int> points;
    std::vector<float> first, second;
    std::vector<int> colours;
    while (remaining > 0 && binaryInput->getCharCounter() < length) {
        const int point = readIndex();
        float a = 0, b = 0;
        int colour = 0;
        if (uv) {
            a = binaryInput->getFloat();
            b = binaryInput->getFloat();
        } else if (weight) {
            a = binaryInput->getFloat();
        } else {
            colour = readColourWord(binaryInput, rgba);
        }
        if (point < 0 || !binaryInput->getBinaryStatus() || binaryInput->getCharCounter() > length)
            break;
        points.push_back(point);
        first.push_back(a);
        second.push_back(b);
        colours.push_back(colour);
    }
    const int count = static_cast<int>(points.size());
    if (uv) {
        fill(addMap(uvMapVertices, name, count), points);
        fill(addMap(uvMapU, name, count), first);
        fill(addMap(uvMapV, name, count), second);
    } else if (weight) {
        fill(addMap(weightMapVertices, name, count), points);
        fill(addMap(weightMapValues, name, count), first);
    } else {
        appendName(colourMapNames, name);
        fill(addMap(colourMapVertices, name, count), points);
        fill(addMap(colourMapValues, name, count), colours);
    }
    return 1;
}

int LwoLoader::computeChunkVMAD(String& tag, int length)
{
    if (!(tag == "VMAD"))
        return 0;
    binaryInput->resetCharCounter();
    char* word = binaryInput->getWord(4);
    String type(word);
    binaryInput->getShort();  // dimension
    String name = readPaddedName(length);
    const bool uv = type == "TXUV";
    const bool rgba = type == "RGBA";
    const bool rgb = type == "RGB ";
    if (!(uv || rgba || rgb))
        return 0;  // skipped whole by its length
    const int remaining = length - binaryInput->getCharCounter();
    std::vector<int> points, polygons, colours;
    std::vector<float> us, vs;
    while (remaining > 0 && binaryInput->getCharCounter() < length) {
        const int point = readIndex();
        const int polygon = readIndex();
        float u = 0, v = 0;
        int colour = 0;
        if (uv) {
            u = binaryInput->getFloat();
            v = binaryInput->getFloat();
        } else {
            colour = readColourWord(binaryInput, rgba);
        }
        if (point < 0 || polygon < 0 || !binaryInput->getBinaryStatus() || binaryInput->getCharCounter() > length)
            break;
        points.push_back(point);
        polygons.push_back(polygon);
        us.push_back(u);
        vs.push_back(v);
        colours.push_back(colour);
    }
    const int count = static_cast<int>(points.size());
    if (uv) {
        appendName(uvVmadNames, name);
        fill(addMap(uvVmadVertices, name, count), points);
        fill(addMap(uvVmadPolygons, name, count), polygons);
        fill(addMap(uvVmadU, name, count), us);
        fill(addMap(uvVmadV, name, count), vs);
    } else {
        appendName(colourVmadNames, name);
        fill(addMap(colourVmadVertices, name, count), points);
        fill(addMap(colourVmadPolygons, name, count), polygons);
        fill(addMap(colourVmadValues, name, count), colours);
    }
    return 1;
}

// A record names a point of a polygon: it reaches every triangle fanned
// from that polygon, and only triangles whose surface uses, in this
// channel, the UV map the record belongs to.
void LwoLoader::calcVMAD(String channel)
{
    FloatArrayList* corners[6] = {};
    ObjectLinkedList<FloatArrayList>* fields[6] = {cornerU1, cornerV1, cornerU2, cornerV2, cornerU3, cornerV3};
    for (int k = 0; k < 6; ++k)
        corners[k] = fields[k] ? fields[k]->getObjectByName(channel) : nullptr;
    applyVMAD(corners, layerUvMapName ? layerUvMapName->getObjectByName(channel) : nullptr);
}

// calcVMAD of every layer, the lists of each found by walking them in order.
void LwoLoader::calcVMADForEveryLayer()
{
    if (!textureChannels || !layerUvMapName)
        return;
    ObjectLinkedList<FloatArrayList>* fields[6] = {cornerU1, cornerV1, cornerU2, cornerV2, cornerU3, cornerV3};
    ObjectLinkElement<FloatArrayList>* at[6] = {};
    for (int k = 0; k < 6; ++k)
        at[k] = fields[k] ? fields[k]->head : nullptr;
    auto* names = layerUvMapName->head;
    // An element in step is taken only when it is the first of its key:
    // that is the one a search by name from the head finds.
    std::unordered_set<std::string> walked[7];
    auto inStep = [&walked](auto* element, int list, String const& channel) {
        return element && element->key && walked[list].insert(nameKey(element->key->getString())).second &&
               *element->key == channel;
    };
    int i = 0;
    for (auto* name = textureChannels->head; name && i < textureChannels->count; name = name->next, ++i) {
        String channel(*name->value);
        FloatArrayList* corners[6] = {};
        for (int k = 0; k < 6; ++k) {
            if (inStep(at[k], k, channel))
                corners[k] = at[k]->object;
            else if (fields[k])
                corners[k] = fields[k]->getObjectByName(channel);
            if (at[k])
                at[k] = at[k]->next;
        }
        SurfaceValues<std::string>* mapNames =
            inStep(names, 6, channel) ? names->object : layerUvMapName->getObjectByName(channel);
        if (names)
            names = names->next;
        applyVMAD(corners, mapNames);
    }
}

void LwoLoader::applyVMAD(FloatArrayList* corners[6], SurfaceValues<std::string> const* mapNames)
{
    if (!mapNames)
        return;
    bool named = false;
    for (std::size_t k = 0; k < mapNames->stored().size() && !named; ++k)
        named = !mapNames->stored()[k].second.empty();
    StringLinkedList* names = uvVmadNames ? uvVmadNames->getObject(0) : nullptr;
    if (!named || !names || !triangleSurfaces)
        return;

    PolygonTriangles byPolygon(trianglePolygons);
    const auto pointMaps = firstByName(uvVmadVertices);
    const auto polygonMaps = firstByName(uvVmadPolygons);
    const auto uMaps = firstByName(uvVmadU);
    const auto vMaps = firstByName(uvVmadV);
    FileTools files;
    int n = 0;
    for (auto* element = names->head; element && n < names->count; element = element->next, ++n) {
        String name(*element->value);
        std::string line = name.getString() ? name.getString() : "";
        line += '\n';
        if (appendMapNames)
            files.writeToFileEnd("map.txt", line.data(), static_cast<int>(line.size()));

        IntArrayList* points = lookUp(pointMaps, name);
        IntArrayList* polygons = lookUp(polygonMaps, name);
        FloatArrayList* us = lookUp(uMaps, name);
        FloatArrayList* vs = lookUp(vMaps, name);
        if (!points || !polygons || !us || !vs)
            continue;
        const std::string wanted = line.substr(0, line.size() - 1);
        for (int i = 0; i < polygons->size; ++i) {
            const int p = points->getInt(i);
            const float u = us->getFloat(i);
            const float w = std::fabs(vs->getFloat(i) - 1.0f);
            const auto [first, last] = byPolygon.of(polygons->getInt(i));
            for (int const* at = first; at != last; ++at) {
                const int t = *at;
                // A surface naming no map matches no record, not even one of
                // an empty name.
                std::string const& used = mapNames->get(triangleSurfaces->getInt(t));
                if (used.empty() || !name.getString() || used != wanted)
                    continue;
                int k = cornerOf(*this, t, p);
                if (k < 0)
                    continue;
                setFloat(corners[2 * k], u, t);
                setFloat(corners[2 * k + 1], w, t);
            }
        }
    }
}

// Every record whose triangle lies on a surface below the VCOL slot count
// sets the first matching corner; records in map order, maps in name order.
void LwoLoader::calcRGBVMAD()
{
    StringLinkedList* names = colourVmadNames ? colourVmadNames->getObject(0) : nullptr;
    StringArrayList* vcolNames = surfaceVertexColourMaps ? surfaceVertexColourMaps->getObject(0) : nullptr;
    if (!names || !vcolNames || !mapsOf(colourVmadValues) || !mapsOf(colourVmadVertices) ||
        !mapsOf(colourVmadPolygons) || !triangleSurfaces)
        return;
    IntArrayList* colours[3] = {};
    ObjectLinkedList<IntArrayList>* fields[3] = {cornerColour1, cornerColour2, cornerColour3};
    for (int k = 0; k < 3; ++k)
        colours[k] = fields[k] ? fields[k]->getObject(0) : nullptr;

    PolygonTriangles byPolygon(trianglePolygons);
    const auto valueMaps = firstByName(colourVmadValues);
    const auto pointMaps = firstByName(colourVmadVertices);
    const auto polygonMaps = firstByName(colourVmadPolygons);
    const int surfaces = vcolNames->size;
    int n = 0;
    for (auto* element = names->head; element && n < names->count; element = element->next, ++n) {
        String name(*element->value);
        IntArrayList* values = lookUp(valueMaps, name);
        IntArrayList* points = lookUp(pointMaps, name);
        IntArrayList* polygons = lookUp(polygonMaps, name);
        if (!values || !points || !polygons || surfaces == 0)
            continue;
        for (int j = 0; j < points->size; ++j) {
            const int p = points->getInt(j);
            const auto [first, last] = byPolygon.of(polygons->getInt(j));
            for (int const* at = first; at != last; ++at) {
                const int t = *at;
                const int s = triangleSurfaces->getInt(t);
                if (s < 0 || s >= surfaces)
                    continue;
                int k = cornerOf(*this, t, p);
                if (k >= 0 && colours[k])
                    colours[k]->setInt(values->getInt(j), t);
            }
        }
    }
}
