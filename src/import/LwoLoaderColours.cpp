// Per-corner colours of the parsed mesh (flat surface colour, or none on a
// textured surface, overlaid by the colour vertex maps) and the per-palette
// colour table of the 8-bit modes.
#include "LwoLoader.h"

#include "BinaryInput.h"
#include "SGIObject.h"

#include <string>
#include <unordered_map>

namespace {

// -1 in every corner, unless the caller writes every one.
ObjectLinkedList<IntArrayList>* cornerColours(int triangles, bool written)
{
    auto* list = new ObjectLinkedList<IntArrayList>();
    auto* colours = new IntArrayList(triangles, UnsetValues{});
    if (!written)
        colours->clearBuffer(-1);
    list->addLast(colours, String("COLR"));
    return list;
}

}  // namespace

int LwoLoader::computeChunkVCOL(String& tag, int length)
{
    if (!(tag == "VCOL"))
        return 0;
    binaryInput->resetCharCounter();
    StringArrayList* names = surfaceVertexColourMaps ? surfaceVertexColourMaps->getObject(0) : nullptr;
    if (!names || currentSurface >= surfaceCount || !isLwo2)
        return 0;
    binaryInput->getFloat();  // intensity
    readIndex();              // envelope
    char* word = binaryInput->getWord(4);
    String type(word);
    // Any other map type is no colour map: the loop skips the whole
    // sub-chunk instead of reading on inside it.
    if (!(type == "RGBA" || type == "RGB "))
        return 0;
    names->setString(readPaddedName(length), currentSurface);
    return 1;
}

void LwoLoader::calcColour(String channel)
{
    const int triangles = triangleSurfaces ? triangleSurfaces->size : 0;
    ObjectArrayList<SGIObject>* slots = layerImages ? layerImages->getObjectByName(channel) : nullptr;
    SurfaceValues<int>* imageIndex = layerImageIndex ? layerImageIndex->getObjectByName(channel) : nullptr;
    IntArrayList* flat = surfaceColours ? surfaceColours->getObject(0) : nullptr;
    const bool flatColours = slots && imageIndex && flat;
    ObjectLinkedList<IntArrayList>** fields[] = {&cornerColour1, &cornerColour2, &cornerColour3};
    for (auto* field : fields) {
        delete *field;
        *field = cornerColours(triangles, flatColours);
    }
    IntArrayList* colours[3] = {cornerColour1->getObject(0), cornerColour2->getObject(0), cornerColour3->getObject(0)};
    if (!flatColours)
        return;

    // Flat colours; a textured triangle has none.
    // Triangles come surface by surface: the last surface's value is kept.
    int lastSurface = 0;
    int value = 0;
    for (int t = 0; t < triangles; ++t) {
        const int s = triangleSurfaces->getInt(t);
        if (t == 0 || s != lastSurface) {
            const int i = isLwo2 ? imageIndex->get(s) : s;
            SGIObject* slot = slots->getObject(i);
            const bool textured = slot && slot->image;
            value = textured ? -1 : flat->getInt(s);
            lastSurface = s;
        }
        for (IntArrayList* c : colours)
            c->setInt(value, t);
    }

    // Continuous colour maps. A surface's VCOL only switches them on: every
    // map reaches every surface that names one, later maps winning. Within
    // a map the last record of a point wins.
    ObjectLinkedList<IntArrayList>* values = colourMapValues ? colourMapValues->getObject(0) : nullptr;
    ObjectLinkedList<IntArrayList>* points = colourMapVertices ? colourMapVertices->getObject(0) : nullptr;
    StringArrayList* vcolNames = surfaceVertexColourMaps ? surfaceVertexColourMaps->getObject(0) : nullptr;
    if (!values || !points || !vcolNames || !cornerA || !cornerB || !cornerC)
        return;
    // The maps folded into one table in order, so a point holds what the
    // last map naming it gives; one pass over the triangles then lays it
    // down (a pass per map made many maps times many triangles). The two
    // map lists are walked side by side, not looked up by number.
    std::unordered_map<int, int> colourOfPoint;
    auto* valuesAt = values->head;
    auto* pointsAt = points->head;
    for (int m = 0; m < values->getSize() && valuesAt; ++m, valuesAt = valuesAt->next) {
        IntArrayList* mapValues = valuesAt->object;
        IntArrayList* mapPoints = pointsAt && m < points->getSize() ? pointsAt->object : nullptr;
        if (pointsAt)
            pointsAt = pointsAt->next;
        if (!mapValues || !mapPoints)
            continue;
        for (int j = 0; j < mapPoints->size; ++j)
            colourOfPoint[mapPoints->getInt(j)] = mapValues->getInt(j);
    }
    if (colourOfPoint.empty())
        return;
    for (int t = 0; t < cornerC->size && t < triangles; ++t) {
        const int s = triangleSurfaces->getInt(t);
        if (s < 0 || s >= vcolNames->size || !vcolNames->getString(s))
            continue;
        const int corner[3] = {cornerA->getInt(t), cornerB->getInt(t), cornerC->getInt(t)};
        for (int k = 0; k < 3; ++k) {
            auto found = colourOfPoint.find(corner[k]);
            if (found != colourOfPoint.end())
                colours[k]->setInt(found->second, t);
        }
    }
}

// Matches colour maps to surfaces by name: "anything_Surface" colours the
// triangles of "Surface". Nothing calls it.
void LwoLoader::calcVMAP(String)
{
    ObjectLinkedList<IntArrayList>* values = colourMapValues ? colourMapValues->getObject(0) : nullptr;
    ObjectLinkedList<IntArrayList>* points = colourMapVertices ? colourMapVertices->getObject(0) : nullptr;
    StringLinkedList* names = colourMapNames ? colourMapNames->getObject(0) : nullptr;
    if (!values || !points || !names || !cornerA || !cornerB || !cornerC || !triangleSurfaces || !surfaceNames)
        return;
    IntArrayList* colours[3] = {cornerColour1 ? cornerColour1->getObject(0) : nullptr,
                                cornerColour2 ? cornerColour2->getObject(0) : nullptr,
                                cornerColour3 ? cornerColour3->getObject(0) : nullptr};
    for (int n = 0; n < names->count; ++n) {
        String name = names->getString(n);
        IntArrayList* mapValues = values->getObjectByName(name);
        IntArrayList* mapPoints = points->getObjectByName(name);
        if (!mapValues || !mapPoints)
            continue;
        std::string text = name.getString() ? name.getString() : "";
        std::size_t cut = text.find('_');
        if (cut == std::string::npos || cut + 1 == text.size())
            continue;  // no surface name: matches no surface
        String surface(text.substr(cut + 1).c_str());
        for (int j = 0; j < mapPoints->size; ++j) {
            const int p = mapPoints->getInt(j);
            for (int t = 0; t < cornerA->size; ++t) {
                const int s = triangleSurfaces->getInt(t);
                if (s < 0 || s >= surfaceNames->count || !(surfaceNames->getString(s) == surface))
                    continue;
                int k = p == cornerA->getInt(t) ? 0 : p == cornerB->getInt(t) ? 1 : p == cornerC->getInt(t) ? 2 : -1;
                if (k >= 0 && colours[k])
                    colours[k]->setInt(mapValues->getInt(j), t);
            }
        }
    }
}

void LwoLoader::createSurfaceColour8Bit(int n)
{
    if (surfaceColourTable)
        return;
    const int triangles = triangleSurfaces ? triangleSurfaces->size : 0;
    surfaceColourTable = new ObjectArrayList<IntArrayList>(n);
    for (int i = 0; i < surfaceColourTable->getSize(); ++i) {
        auto* indices = new IntArrayList(triangles);
        indices->clearBuffer(1);
        surfaceColourTable->setObject(indices, i);
    }
}

IntArrayList* LwoLoader::getSurfaceColour8Bit(int palette)
{
    return surfaceColourTable ? surfaceColourTable->getObject(palette) : nullptr;
}
