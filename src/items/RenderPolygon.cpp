/*
 * Turns a mesh item's triangles, or the entries of a ZSort's sorted lists, into mapper calls
 * chosen at compile time. Each public fill picks a Frame struct, which sets the texel buffer and
 * colour format of the frame depth, and a Family of mapper singletons for the depth mode. prepare
 * gathers the item's arrays into a Fill. A loop or a sorted walk then decides per triangle whether
 * to draw it and with which option. drawTriangle binds the texture or colour, has the clipper cut
 * the triangle and hands each piece to the mapper. Calls share state through the static image
 * table, the shared TPolytri and the mapper singletons.
 */
#include "RenderPolygon.h"

#include "Clipping3d.h"
#include "EngineObject3d.h"
#include "IntArrayList.h"
#include "LwoLoader.h"
#include "SGI.h"
#include "TPolytri.h"
#include "ZSort.h"

#include "TColourMapareFLow.h"
#include "TColourMapareFLow16.h"
#include "TColourMapareFLow8.h"
#include "TColourMapareFMedium.h"
#include "TColourMapareFMedium16.h"
#include "TColourMapareFMedium8.h"
#include "TColourMapareFSort.h"
#include "TColourMapareFSort16.h"
#include "TColourMapareFSort8.h"
#include "TGMapareFLow.h"
#include "TGMapareFLow16.h"
#include "TGMapareFMedium.h"
#include "TGMapareFMedium16.h"
#include "TGMapareFSort.h"
#include "TGMapareFSort16.h"
#include "TGRGBMapareFLow.h"
#include "TGRGBMapareFLow16.h"
#include "TGRGBMapareFMedium.h"
#include "TGRGBMapareFMedium16.h"
#include "TGRGBMapareFSort.h"
#include "TGRGBMapareFSort16.h"
#include "TMapareFLow.h"
#include "TMapareFLow16.h"
#include "TMapareFLow8.h"
#include "TMapareFMedium.h"
#include "TMapareFMedium16.h"
#include "TMapareFMedium8.h"
#include "TMapareFSort.h"
#include "TMapareFSort16.h"
#include "TMapareFSort8.h"
#include "TTMapareFMedium.h"
#include "TTMapareFMedium16.h"
#include "TTMapareFMedium8.h"
#include "TTMapareFSort.h"
#include "TTMapareFSort16.h"
#include "TTMapareFSort8.h"
#include "TUVGMapareFLow.h"
#include "TUVGMapareFLow16.h"
#include "TUVGMapareFMedium.h"
#include "TUVGMapareFMedium16.h"
#include "TUVGMapareFSort.h"
#include "TUVGMapareFSort16.h"
#include "TUVGRGBMapareFLow.h"
#include "TUVGRGBMapareFLow16.h"
#include "TUVGRGBMapareFMedium.h"
#include "TUVGRGBMapareFMedium16.h"
#include "TUVGRGBMapareFSort.h"
#include "TUVGRGBMapareFSort16.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Shading kinds; the clipper's (channels, kind) pair of each is in clipArgs.
enum class Kind { Flat, Plain, Transparent, Gouraud, TexturedGouraud, Rgb, TexturedRgb };

// The two integers passed to clipPolygonAgainst6Planes after the triangle index; constexpr, so
// each drawTriangle instantiation gets its pair at compile time.
struct ClipArgs {
    int channels;
    int kind;
};

// Plain and Transparent share one pair; they differ only in the mapper used and in which loop
// admits the triangle.
constexpr ClipArgs clipArgs(Kind k)
{
    switch (k) {
    case Kind::Flat: return {0, 4};
    case Kind::Plain:
    case Kind::Transparent: return {2, -1};
    case Kind::Gouraud: return {1, 3};
    case Kind::TexturedGouraud: return {3, 2};
    case Kind::Rgb: return {3, 1};
    case Kind::TexturedRgb: return {5, 5};
    }
    // Reached only for a value outside the enumerators, which falls back to Flat's pair.
    return {0, 4};
}

// Kinds that need an image: drawTriangle looks up and binds its texels before clipping and skips
// the triangle when there is none.
constexpr bool isTextured(Kind k)
{
    return k == Kind::Plain || k == Kind::Transparent || k == Kind::TexturedGouraud || k == Kind::TexturedRgb;
}

// Texture-only kinds carry u, v through the projection, scaled to texels here.
constexpr bool isTextureOnly(Kind k)
{
    return k == Kind::Plain || k == Kind::Transparent;
}

// What one fill reads, fetched once.
struct Fill {
    Clipping3d* clipper = nullptr;
    TPolytri* tri = nullptr;
    // Per triangle: -1 for untextured, else a position in images; read only for t below count.
    const int* textureIndex = nullptr;
    const int* visible = nullptr;
    // The smallest of the three per-triangle array sizes, so every t below it is in range for each
    // of them.
    int count = 0;
    // Points at the one static table of imageTable, so it stays valid only until the next prepare
    // call.
    const std::vector<SGI*>* images = nullptr;
    const IntArrayList* colourTable = nullptr;  // 8 bits only
    // Passed to getBuffer8 at 8 bits; the other frame depths ignore it.
    int palette = -1;

    SGI* image(int t) const
    {
        // A negative index, including -1 for untextured, or one past the list gives null, which
        // drawTriangle treats as a skip. Example: with three images, index 3 gives null.
        const int index = textureIndex[t];
        if (index < 0 || index >= static_cast<int>(images->size()))
            return nullptr;
        return (*images)[static_cast<std::size_t>(index)];
    }

    // Some corner before the far distance and some beyond the near one.
    bool inDepthRange(int t) const
    {
        // Example with nearZ 0 and farZ 1060: corners at z 1100, 1200 and 1300 fail the far test
        // and are skipped; corners at -5, -3 and 10 pass both tests and go on to the clipper.
        const float* z = clipper->vertexZ;
        const float z0 = z[clipper->corner0[t]], z1 = z[clipper->corner1[t]], z2 = z[clipper->corner2[t]];
        const float nearZ = clipper->nearZ, farZ = clipper->farZ;
        return (z0 > nearZ || z1 > nearZ || z2 > nearZ) && (z0 < farZ || z1 < farZ || z2 < farZ);
    }
};

// Frame-depth rules: texel buffer, flat colour word and Gouraud colour.
struct Frame24 {
    static constexpr bool hasLitMappers = true;
    // The palette argument matters only at 8 bits.
    static const void* texels(SGI& image, int) { return image.getBuffer(); }
    static bool flatColour(const Fill& f, int t, uint32_t& out)
    {
        if (!f.clipper->triangleColour)
            return false;
        // Keeps the low 24 bits, the 0x00RRGGBB layout of the 24-bit frame.
        out = static_cast<uint32_t>(f.clipper->triangleColour[t]) & 0x00FFFFFFu;
        return true;
    }
    static void gouraudColour(int word, float& r, float& g, float& b)
    {
        // Channels stay in 0..255 at this depth.
        r = static_cast<float>((word >> 16) & 0xFF);
        g = static_cast<float>((word >> 8) & 0xFF);
        b = static_cast<float>(word & 0xFF);
    }
};

struct Frame16 {
    static constexpr bool hasLitMappers = true;
    static const void* texels(SGI& image, int) { return image.getBuffer16(); }
    static bool flatColour(const Fill& f, int t, uint16_t& out)
    {
        if (!f.clipper->triangleColour)
            return false;
        const uint32_t word = static_cast<uint32_t>(f.clipper->triangleColour[t]);
        // Keeps the top 5, 6 and 5 bits of red, green and blue. Example: 0x00FF8040 gives 0xF800 |
        // 0x0400 | 0x0008 = 0xFC08.
        out = static_cast<uint16_t>(((word >> 8) & 0xF800u) | ((word >> 5) & 0x07E0u) | ((word >> 3) & 0x001Fu));
        return true;
    }
    // In RGB565 field units.
    static void gouraudColour(int word, float& r, float& g, float& b)
    {
        // Example: a channel of 255 becomes 31.875 for red or blue and 63.75 for green, near the
        // top of the 5- and 6-bit fields.
        r = static_cast<float>((word >> 16) & 0xFF) * 0.125f;
        g = static_cast<float>((word >> 8) & 0xFF) * 0.25f;
        b = static_cast<float>(word & 0xFF) * 0.125f;
    }
};

struct Frame8 {
    // Gates the Gouraud and RGB branches of drawWithOption, whose mapper types are void in the
    // 8-bit families.
    static constexpr bool hasLitMappers = false;
    static const void* texels(SGI& image, int palette) { return image.getBuffer8(palette); }
    // The palette index of the scene's colour table; the colour word is not used.
    static bool flatColour(const Fill& f, int t, uint8_t& out)
    {
        // Each condition guards the read of data[t]: a missing table, a table shorter than t or
        // absent data skips the triangle.
        if (!f.colourTable || t >= f.colourTable->size || !f.colourTable->data)
            return false;
        // The low byte is used as the palette index.
        out = static_cast<uint8_t>(f.colourTable->data[t] & 0xFF);
        return true;
    }
};

// Shared by every path. K and Frame are compile-time, so each instantiation keeps only the
// branches its kind needs. The texture and colour are fetched before clipping, so a triangle that
// cannot be drawn costs no clipping. They are set on the shared TPolytri or mapper before drawing
// because those objects keep whatever the previous draw left.
template <Kind K, class Frame, class Mapper>
void drawTriangle(Fill& f, Mapper* mapper, int t)
{
    int width = 0, height = 0;
    if constexpr (isTextured(K)) {
        SGI* image = f.image(t);
        if (!image)
            return;
        // The buffer of this frame depth; at 8 bits it depends on the palette and may be absent,
        // which skips the triangle.
        const void* texels = Frame::texels(*image, f.palette);
        width = image->getWidth();
        height = image->getHeight();
        if (!texels || width <= 0 || height <= 0)
            return;
        // Stored on the shared TPolytri before clipping, so every piece read back below carries
        // it.
        f.tri->texels = const_cast<void*>(texels);
    }
    [[maybe_unused]] uint32_t flatWord = 0;
    [[maybe_unused]] float red = 0.0f, green = 0.0f, blue = 0.0f;
    if constexpr (K == Kind::Flat) {
        // Typed as the mapper's colour field, so Frame::flatColour must write the same width: 32,
        // 16 or 8 bits.
        decltype(mapper->colour) word{};
        if (!Frame::flatColour(f, t, word))
            return;
        // Held widened to 32 bits across the piece loop and narrowed back to the mapper's type
        // when set.
        flatWord = word;
    }
    if constexpr (K == Kind::Gouraud) {
        // One colour word per triangle, split into channels before clipping and reused for every
        // piece.
        if (!f.clipper->triangleColour)
            return;
        Frame::gouraudColour(f.clipper->triangleColour[t], red, green, blue);
    }

    Clipping3d& clipper = *f.clipper;
    constexpr ClipArgs args = clipArgs(K);
    // The loop below draws the clipper's resultCount pieces; with zero it draws nothing.
    clipper.clipPolygonAgainst6Planes(t, args.channels, args.kind);
    TPolytri* tri = f.tri;
    for (int k = 0; k < clipper.resultCount; ++k) {
        if constexpr (isTextureOnly(K)) {
            // Only a piece whose read-back returns 1 is drawn; any other result skips that piece
            // alone.
            if (clipper.getClippedData(tri, k, t) != 1)
                continue;
            const float w = static_cast<float>(width), h = static_cast<float>(height);
            // Example: u 0.5 on a 256-texel-wide image becomes 128; v is scaled by the height the
            // same way.
            tri->tu0 *= w;
            tri->tu1 *= w;
            tri->tu2 *= w;
            tri->tv0 *= h;
            tri->tv1 *= h;
            tri->tv2 *= h;
            // Set for each piece because the mapper is a singleton shared with every drawer.
            mapper->textureWidth = width;
            mapper->textureHeight = height;
            mapper->drawtpolyperspsubtri(tri);
        } else {
            if (clipper.getClippedChannelData(tri, k, t) != 1)
                continue;
            if constexpr (isTextured(K)) {
                mapper->textureWidth = width;
                mapper->textureHeight = height;
            }
            if constexpr (K == Kind::Flat)
                mapper->colour = static_cast<decltype(mapper->colour)>(flatWord);
            if constexpr (K == Kind::Gouraud) {
                mapper->colourRed = red;
                mapper->colourGreen = green;
                mapper->colourBlue = blue;
            }
            // The channel pieces also pass the clipper's lastPiece; the texture-only mapper call
            // above does not take it.
            mapper->drawtpolyperspsubtri(tri, clipper.lastPiece);
        }
    }
}

// The mappers of one family (depth mode and frame depth) of the opaque loop.
template <class FlatM, class PlainM, class GM = void, class UvgM = void, class RgbM = void, class UvRgbM = void>
struct Family {
    using Flat = FlatM;
    using Plain = PlainM;
    using G = GM;
    using Uvg = UvgM;
    using Rgb = RgbM;
    using UvRgb = UvRgbM;
};

using Low24 = Family<TColourMapareFLow, TMapareFLow, TGMapareFLow, TUVGMapareFLow, TGRGBMapareFLow, TUVGRGBMapareFLow>;
using Medium24 = Family<TColourMapareFMedium, TMapareFMedium, TGMapareFMedium, TUVGMapareFMedium, TGRGBMapareFMedium,
                        TUVGRGBMapareFMedium>;
using Low16 = Family<TColourMapareFLow16, TMapareFLow16, TGMapareFLow16, TUVGMapareFLow16, TGRGBMapareFLow16,
                     TUVGRGBMapareFLow16>;
using Medium16 = Family<TColourMapareFMedium16, TMapareFMedium16, TGMapareFMedium16, TUVGMapareFMedium16,
                        TGRGBMapareFMedium16, TUVGRGBMapareFMedium16>;
using Low8 = Family<TColourMapareFLow8, TMapareFLow8>;
using Medium8 = Family<TColourMapareFMedium8, TMapareFMedium8>;
using Sort24 = Family<TColourMapareFSort, TMapareFSort, TGMapareFSort, TUVGMapareFSort, TGRGBMapareFSort,
                      TUVGRGBMapareFSort>;
using Sort16 = Family<TColourMapareFSort16, TMapareFSort16, TGMapareFSort16, TUVGMapareFSort16, TGRGBMapareFSort16,
                      TUVGRGBMapareFSort16>;
using Sort8 = Family<TColourMapareFSort8, TMapareFSort8>;

// Triangle t with the pair of one light option; other options draw nothing.
template <class Frame, class F>
void drawWithOption(Fill& f, int option, int t)
{
    // Decided by the index alone: an index that names no image still takes the textured mapper,
    // and drawTriangle then skips it.
    const bool textured = f.textureIndex[t] != -1;
    switch (option) {
    // Option 0 has mappers at every frame depth.
    case 0:
        if (textured)
            drawTriangle<Kind::Plain, Frame>(f, F::Plain::getInstance(), t);
        else
            drawTriangle<Kind::Flat, Frame>(f, F::Flat::getInstance(), t);
        break;
    case 1:
        // Discarded at compile time when the frame has no lit mappers, so the void members of the
        // 8-bit families are never named; an 8-bit option 1 or 2 reaching here draws nothing.
        if constexpr (Frame::hasLitMappers) {
            if (textured)
                drawTriangle<Kind::TexturedGouraud, Frame>(f, F::Uvg::getInstance(), t);
            else
                drawTriangle<Kind::Gouraud, Frame>(f, F::G::getInstance(), t);
        }
        break;
    case 2:
        if constexpr (Frame::hasLitMappers) {
            if (textured)
                drawTriangle<Kind::TexturedRgb, Frame>(f, F::UvRgb::getInstance(), t);
            else
                drawTriangle<Kind::Rgb, Frame>(f, F::Rgb::getInstance(), t);
        }
        break;
    // Any other option draws nothing. opaqueLoop returns before its loop for such options, while
    // the sorted path reaches here once per entry.
    default:
        break;
    }
}

// Inner loop of the opaque family.
template <class Frame, class F>
void opaqueLoop(Fill& f, int option, bool cull)
{
    // Checked once for the whole item rather than per triangle.
    if (option < 0 || option > 2)
        return;
    for (int t = 0; t < f.count; ++t) {
        // With culling off, every triangle is considered, whatever its flag.
        if (cull && f.visible[t] == 0)
            continue;
        if (!f.inDepthRange(t))
            continue;
        drawWithOption<Frame, F>(f, option, t);
    }
}

// Every textured triangle in the depth range, facing or not.
template <class Frame, class Mapper>
void transparentLoop(Fill& f, Mapper* mapper)
{
    // The transparent path reads neither the visibility flags nor the light option: only depth
    // range and texture decide.
    for (int t = 0; t < f.count; ++t) {
        if (!f.inDepthRange(t) || f.textureIndex[t] == -1)
            continue;
        drawTriangle<Kind::Transparent, Frame>(f, mapper, t);
    }
}

// Reused between fills so a frame allocates nothing once it has seen the
// largest texture list.
std::vector<SGI*>& imageTable()
{
    // prepare clears and refills this table, so any Fill is usable only until the next prepare
    // call.
    static std::vector<SGI*> table;
    return table;
}

// Reads what the fill needs; false when the item cannot be filled at all.
bool prepare(EngineObject3d* item, int palette, bool eightBit, Fill& f)
{
    // A null item gives a null mesh and clipper, so the check below also rejects null items,
    // including null entries of a sorted list.
    LwoLoader* mesh = item ? item->mesh : nullptr;
    Clipping3d* clipper = item ? item->clipper : nullptr;
    // cornerA must be present, although only its size is read here.
    if (!mesh || !clipper || !mesh->triangleSurfaces || !mesh->triangleVisible || !clipper->vertexZ ||
        !clipper->corner0 || !clipper->corner1 || !clipper->corner2 || !mesh->cornerA)
        return false;
    f.clipper = clipper;
    f.tri = TPolytri::getInstance();
    f.textureIndex = mesh->triangleSurfaces->data;
    f.visible = mesh->triangleVisible->data;
    // Example: 120 surfaces, 120 flags and 118 corners give 118 triangles, so no array is read
    // past its end.
    f.count = std::min({mesh->triangleSurfaces->size, mesh->triangleVisible->size, mesh->cornerA->size});
    f.palette = palette;
    if (eightBit)
        f.colourTable = mesh->getSurfaceColour8Bit(palette);

    std::vector<SGI*>& images = imageTable();
    images.clear();
    if (ObjectLinkedList<SGI>* list = mesh->textureImageList) {
        auto* element = list->head;
        // Stops at the list's count or at the first null link, whichever comes first, so positions
        // in images match the indices in triangleSurfaces.
        for (int i = 0; i < list->count && element; ++i, element = element->next)
            images.push_back(element->object);
    }
    f.images = &images;
    // An item with no triangles returns false, so callers draw nothing for it.
    return f.count > 0 && f.textureIndex && f.visible;
}

template <class Frame, class Low, class Medium, class Transparent>
void fill(EngineObject3d* item, int palette, bool eightBit)
{
    // The Fill and the image table are rebuilt on each call, so changes to the mesh between frames
    // are picked up.
    Fill f;
    if (!prepare(item, palette, eightBit, f))
        return;
    // Transparent items skip culling, light option and precision.
    if (item->transparent) {
        transparentLoop<Frame>(f, Transparent::getInstance());
        return;
    }
    // Without the lit mappers the lit options draw as option 0, as the
    // sorted path of the same depth does.
    int option = item->lightOption;
    if (!Frame::hasLitMappers && (option == 1 || option == 2))
        option = 0;
    // The flags are written only when the item tests back faces.
    const bool cull = item->backFaceCull == 1;
    // Precision 0 picks the Low mappers and 1 the Medium ones; any other value draws nothing.
    if (item->precision == 0)
        opaqueLoop<Frame, Low>(f, option, cull);
    else if (item->precision == 1)
        opaqueLoop<Frame, Medium>(f, option, cull);
}

// The option an entry of the sorted list is drawn with: an item whose
// drawing found no light this frame has no fresh vertex lights, so it is
// drawn unlit whatever option it keeps.
int sortedOption(EngineObject3d const& item)
{
    return item.unlitFrame ? 0 : item.lightOption;
}

// The Fill of the entry being drawn, read again only when the item changes.
struct EntryFill {
    // Valid only while item is the last item passed to bind.
    Fill f;
    EngineObject3d* item = nullptr;
    bool ready = false;
    int palette = -1;
    bool eightBit = false;

    EntryFill(int palette, bool eightBit) : palette(palette), eightBit(eightBit) {}

    // False when triangle t of the item cannot be drawn.
    bool bind(EngineObject3d* entryItem, int t)
    {
        // Prepared again when the item changes or when the last prepare failed, so a failing item
        // is retried at each of its entries. Example: entries A, A, B, A run prepare three times.
        if (entryItem != item || !ready) {
            item = entryItem;
            f = Fill{};
            ready = prepare(entryItem, palette, eightBit, f);
        }
        // The triangle index comes from the sorted list, so it is checked against this item's
        // count before any array is indexed with it.
        return ready && t >= 0 && t < f.count;
    }
};

// A null triangles pointer marks a ZSort without the arrays of that list; the walks then draw
// nothing.
struct SortedList {
    int* triangles = nullptr;
    EngineObject3d** items = nullptr;
    // Points at the ZSort's own counter, not a copy, so the walk sees its current value.
    int const* count = nullptr;
};

SortedList opaqueList(ZSort* zsort)
{
    if (!zsort || !zsort->opaqueTriangles || !zsort->opaqueItems)
        return {};
    return {zsort->opaqueTriangles->data, zsort->opaqueItems, &zsort->opaqueCount};
}

SortedList transparentList(ZSort* zsort)
{
    if (!zsort || !zsort->transparentTriangles || !zsort->transparentItems)
        return {};
    return {zsort->transparentTriangles->data, zsort->transparentItems, &zsort->transparentCount};
}

// Every opaque entry in sorted order; option < 0 takes each entry's own.
// The count is read again after every entry.
template <class Frame, class F>
void sortedOpaque(ZSort* zsort, int palette, bool eightBit, int option)
{
    SortedList list = opaqueList(zsort);
    if (!list.triangles)
        return;
    EntryFill entry(palette, eightBit);
    // Entries with a null item or a triangle index outside the item's range fail bind and are
    // skipped.
    for (int i = 0; i < *list.count; ++i) {
        EngineObject3d* item = list.items[i];
        const int t = list.triangles[i];
        if (!entry.bind(item, t))
            continue;
        // A fixed option overrides each entry's own, including sortedOption's unlit fallback.
        drawWithOption<Frame, F>(entry.f, option < 0 ? sortedOption(*item) : option, t);
    }
}

template <class Frame, class Mapper>
void sortedTransparent(ZSort* zsort, int palette, bool eightBit)
{
    SortedList list = transparentList(zsort);
    if (!list.triangles)
        return;
    EntryFill entry(palette, eightBit);
    // One mapper for every entry; unlike in the opaque walk, the light option plays no part.
    Mapper* mapper = Mapper::getInstance();
    for (int i = 0; i < *list.count; ++i) {
        const int t = list.triangles[i];
        // bind runs first, so textureIndex is read only for a prepared item and an in-range t.
        if (!entry.bind(list.items[i], t) || entry.f.textureIndex[t] == -1)
            continue;
        drawTriangle<Kind::Transparent, Frame>(entry.f, mapper, t);
    }
}

// The light option of the first opaque entry's item, or -1 when the list is empty.
int firstOption(ZSort* zsort)
{
    SortedList list = opaqueList(zsort);
    // An empty list or a null first item returns -1, which the callers' switches treat as draw
    // nothing.
    if (!list.triangles || *list.count < 1 || !list.items[0])
        return -1;
    return list.items[0]->lightOption;
}

}  // namespace

RenderPolygon* RenderPolygon::getInstance()
{
    // Created on the first call and kept for the rest of the program; nothing deletes it.
    if (!renderPolygon)
        renderPolygon = new RenderPolygon();
    return renderPolygon;
}

void RenderPolygon::fillPoly(EngineObject3d* item)
{
    // At 24 bits, transparent items use the depth-tested Medium mapper.
    fill<Frame24, Low24, Medium24, TTMapareFMedium>(item, paletteNumber, false);
}

void RenderPolygon::fillPoly16(EngineObject3d* item)
{
    fill<Frame16, Low16, Medium16, TTMapareFMedium16>(item, paletteNumber, false);
}

void RenderPolygon::fillPoly8(EngineObject3d* item)
{
    // The only z-buffer fill that passes eightBit, so only here does prepare fetch the colour
    // table.
    fill<Frame8, Low8, Medium8, TTMapareFMedium8>(item, paletteNumber, true);
}

void RenderPolygon::fillPoly2Sort(ZSort* zsort)
{
    // -1: each entry is drawn with its own item's option, as sortedOption chooses it.
    sortedOpaque<Frame24, Sort24>(zsort, paletteNumber, false, -1);
}

void RenderPolygon::fillPoly2Sort16(ZSort* zsort)
{
    sortedOpaque<Frame16, Sort16>(zsort, paletteNumber, false, -1);
}

void RenderPolygon::fillPolySort8(ZSort* zsort)
{
    // At 8 bits only option 0 mappers exist, so the sorted fill is the light-0 one.
    fillPolySort8Light0(zsort);
}

void RenderPolygon::fillPolySort8Light0(ZSort* zsort)
{
    sortedOpaque<Frame8, Sort8>(zsort, paletteNumber, true, 0);
}

void RenderPolygon::fillPolyTransparentSort(ZSort* zsort)
{
    sortedTransparent<Frame24, TTMapareFSort>(zsort, paletteNumber, false);
}

void RenderPolygon::fillPolyTransparentSort16(ZSort* zsort)
{
    sortedTransparent<Frame16, TTMapareFSort16>(zsort, paletteNumber, false);
}

void RenderPolygon::fillPolyTransparentSort8(ZSort* zsort)
{
    sortedTransparent<Frame8, TTMapareFSort8>(zsort, paletteNumber, true);
}

void RenderPolygon::fillPolySort(ZSort* zsort)
{
    // Only the first entry's option is read; options outside 0 to 2 and an empty list draw
    // nothing.
    switch (firstOption(zsort)) {
    case 0: fillPolySortLight0(zsort); break;
    case 1: fillPolySortLight1(zsort); break;
    case 2: fillPolySortLight2(zsort); break;
    default: break;
    }
}

void RenderPolygon::fillPolySortLight0(ZSort* zsort)
{
    sortedOpaque<Frame24, Sort24>(zsort, paletteNumber, false, 0);
}

void RenderPolygon::fillPolySortLight1(ZSort* zsort)
{
    sortedOpaque<Frame24, Sort24>(zsort, paletteNumber, false, 1);
}

void RenderPolygon::fillPolySortLight2(ZSort* zsort)
{
    sortedOpaque<Frame24, Sort24>(zsort, paletteNumber, false, 2);
}

void RenderPolygon::fillPolySort16(ZSort* zsort)
{
    switch (firstOption(zsort)) {
    case 0: fillPolySort16Light0(zsort); break;
    case 1: fillPolySort16Light1(zsort); break;
    case 2: fillPolySort16Light2(zsort); break;
    default: break;
    }
}

void RenderPolygon::fillPolySort16Light0(ZSort* zsort)
{
    sortedOpaque<Frame16, Sort16>(zsort, paletteNumber, false, 0);
}

void RenderPolygon::fillPolySort16Light1(ZSort* zsort)
{
    sortedOpaque<Frame16, Sort16>(zsort, paletteNumber, false, 1);
}

void RenderPolygon::fillPolySort16Light2(ZSort* zsort)
{
    sortedOpaque<Frame16, Sort16>(zsort, paletteNumber, false, 2);
}

void RenderPolygon::fillPolySort(EngineObject3d* item, int t)
{
    // A fresh EntryFill per call, so prepare and the rebuild of the image table run for every
    // triangle drawn this way.
    EntryFill entry(paletteNumber, false);
    if (entry.bind(item, t))
        drawWithOption<Frame24, Sort24>(entry.f, sortedOption(*item), t);
}

void RenderPolygon::fillPolySort16(EngineObject3d* item, int t)
{
    EntryFill entry(paletteNumber, false);
    if (entry.bind(item, t))
        drawWithOption<Frame16, Sort16>(entry.f, sortedOption(*item), t);
}

void RenderPolygon::fillPolyTransparentSort(EngineObject3d* item, int t)
{
    EntryFill entry(paletteNumber, false);
    // Untextured triangles are skipped before any texture lookup.
    if (entry.bind(item, t) && entry.f.textureIndex[t] != -1)
        drawTriangle<Kind::Transparent, Frame24>(entry.f, TTMapareFMedium::getInstance(), t);
}

void RenderPolygon::fillPolyTransparentSort16(EngineObject3d* item, int t)
{
    EntryFill entry(paletteNumber, false);
    if (entry.bind(item, t) && entry.f.textureIndex[t] != -1)
        drawTriangle<Kind::Transparent, Frame16>(entry.f, TTMapareFSort16::getInstance(), t);
}
