// Surface sub-chunks (colour, specularity, transparency, flags, smoothing)
// and the renumbering of triangle surfaces from tag order to SURF order.
#include "LwoLoader.h"

#include "BinaryInput.h"
#include "StringElement.h"

#include <string>
#include <unordered_map>

#include <algorithm>
#include <cstdint>

namespace {

// A colour component: 255 above 1.0, else the truncated product with 255.
// Negative values are kept as they are (two's complement, combined
// unchanged); values no int can hold, and NaN, become 0 instead of
// undefined conversions.
std::uint32_t colourComponent(float f)
{
    if (f > 1.0f)
        return 255;
    float scaled = f * 255.0f;
    if (!(scaled > -2147483648.0f))
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled));
}

// Flag bit that marks a smoothed surface in the older format.
constexpr int smoothingFlag = 4;

}  // namespace

int LwoLoader::computeChunkCOLR(String& tag, int)
{
    if (!(tag == "COLR"))
        return 0;
    IntArrayList* colours = surfaceColours ? surfaceColours->getObject(0) : nullptr;
    if (!colours || currentSurface >= surfaceCount)
        return 0;
    std::uint32_t colour;
    if (isLwo2) {
        std::uint32_t red = colourComponent(binaryInput->getFloat());
        std::uint32_t green = colourComponent(binaryInput->getFloat());
        std::uint32_t blue = colourComponent(binaryInput->getFloat());
        colour = red << 24 | green << 16 | blue << 8;
        readIndex();  // envelope
    } else {
        colour = static_cast<std::uint32_t>(binaryInput->getInt());
    }
    colours->setInt(static_cast<int>(colour), currentSurface);
    return 1;
}

int LwoLoader::readSurfaceFloat(ObjectLinkedList<FloatArrayList>* perSurface)
{
    FloatArrayList* values = perSurface->getObject(0);
    if (!values || currentSurface >= surfaceCount)
        return 0;
    values->setFloat(binaryInput->getFloat(), currentSurface);
    readIndex();  // envelope
    return 1;
}

int LwoLoader::computeChunkSPEC(String& tag, int)
{
    if (!(tag == "SPEC") || !isLwo2 || !surfaceSpecularity)
        return 0;
    return readSurfaceFloat(surfaceSpecularity);
}

int LwoLoader::computeChunkTRAN(String& tag, int)
{
    if (!(tag == "TRAN") || !isLwo2 || !surfaceTransparency)
        return 0;
    return readSurfaceFloat(surfaceTransparency);
}

int LwoLoader::computeChunkFLAG(String& tag, int)
{
    if (!(tag == "FLAG") || isLwo2 || !surfaceSmoothing || currentSurface >= surfaceCount)
        return 0;
    int flags = binaryInput->getShort();
    surfaceSmoothing->setInt((flags & smoothingFlag) ? 1 : 0, currentSurface);
    return 1;
}

int LwoLoader::computeChunkSMAN(String& tag, int)
{
    if (!(tag == "SMAN") || !isLwo2 || !surfaceSmoothing || currentSurface >= surfaceCount)
        return 0;
    binaryInput->getFloat();  // the angle does not matter: any SMAN smooths
    surfaceSmoothing->setInt(1, currentSurface);
    return 1;
}

// A tag with no SURF chunk of the same name among the first surfaceCount
// maps to the first surface.
void LwoLoader::fixPolygonSurfacesOrder()
{
    if (!triangleSurfaces)
        return;
    IntArrayList map(surfaceCount);
    if (surfaceNames && tagNames) {
        // Names indexed once (the first SURF of a name wins), both lists
        // walked in order: loading stays near linear in the surface count.
        const int tags = std::min(surfaceCount, tagNames->count);
        const int surfaces = std::min(surfaceCount, surfaceNames->count);
        std::unordered_map<std::string, int> surfaceOfName;
        StringElement* element = surfaceNames->head;
        for (int j = 0; j < surfaces && element; ++j, element = element->next) {
            const char* text = element->value ? element->value->getString() : nullptr;
            surfaceOfName.emplace(text ? text : "", j);
        }
        element = tagNames->head;
        for (int i = 0; i < tags && element; ++i, element = element->next) {
            const char* text = element->value ? element->value->getString() : nullptr;
            auto found = surfaceOfName.find(text ? text : "");
            if (found != surfaceOfName.end())
                map.setInt(found->second, i);
        }
    }
    int* const surfaces = triangleSurfaces->data;
    const int* const numbers = map.data;
    const unsigned known = static_cast<unsigned>(map.size);
    for (int t = 0; t < triangleSurfaces->size; ++t) {
        const unsigned s = static_cast<unsigned>(surfaces[t]);
        surfaces[t] = s < known ? numbers[s] : 0;
    }
}
