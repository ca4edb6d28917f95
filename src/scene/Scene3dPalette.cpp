// The scene's 8-bit palette: the palettes of the images it shows, the flat
// colours of its untextured triangles and its background colour, with the
// per-scene 8-bit copies of the images and the meshes' colour tables.
// Entries are colour words 0x00RRGGBB, as every palette of the system.
#include "Scene3d.h"

#include "EngineObject3d.h"
#include "IntArrayList.h"
#include "IntLinkedList.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "SGI.h"
#include "SGIObject.h"
#include "System.h"

#include <array>
#include <vector>

namespace {

// Size of the scene palette. Every fill here starts at slot 1 and nearestSlot also starts at 1, so
// slot 0 stays free for black entries.
constexpr int paletteSlots = 256;

// Slot of the palette (1 … 255) whose colour lies nearest to word; 0 when
// the palette has none.
int nearestSlot(IntArrayList const* palette, uint32_t word)
{
    // Picks the slot at the least squared RGB distance, over slots 1 up to the palette's size and
    // at most 255. For example, word 0x00FF0000 against a slot holding 0x00FE0000 gives distance
    // 1. Because the test is strict less-than, the lowest slot wins a tie.
    const int r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
    int best = 0;
    long long bestDistance = -1;
    for (int s = 1; s < paletteSlots && s < palette->size; ++s) {
        const uint32_t p = static_cast<uint32_t>(palette->getInt(s));
        const long long dr = r - static_cast<int>((p >> 16) & 0xFF), dg = g - static_cast<int>((p >> 8) & 0xFF),
                        db = b - static_cast<int>(p & 0xFF);
        const long long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return best;
}

// The mesh's colour word per triangle, or null when it has none.
IntArrayList* triangleColours(LwoLoader* mesh)
{
    // Only the first list in surfaceColours is read, and an empty list counts as no colours.
    if (!mesh || !mesh->surfaceColours || mesh->surfaceColours->getSize() < 1)
        return nullptr;
    IntArrayList* colours = mesh->surfaceColours->getObject(0);
    return colours && colours->size > 0 ? colours : nullptr;
}

// Calls visit(mesh) for every mesh child of every group with a root, in order.
template <class Visit>
void forEachMesh(ObjectArrayList<Object3d>* groups, Visit visit)
{
    // A group without a root is skipped whole. When visit returns false, the walk stops for all
    // remaining groups, not just the current one.
    for (int g = 0; groups && g < groups->size; ++g) {
        Object3d* group = groups->getObject(g);
        if (!group || !group->root)
            continue;
        for (int c = 0; group->children && c < group->children->size; ++c) {
            EngineObject3d* item = group->children->getObject(c);
            if (item && item->mesh && triangleColours(item->mesh))
                if (!visit(item->mesh))
                    return;
        }
    }
}

}  // namespace

void Scene3d::createPalette(ObjectLinkedList<SGIObject>* overlays, int slotCount)
{
    whichTexturesContainsThisScene();
    delete palette;
    palette = new IntArrayList(paletteSlots);
    // The fitted background may hold pixels of the former palette.
    fittedBackground.image = nullptr;

    // This order decides who gets slots first: overlays, then the background image, then the
    // scene's textures. Null entries keep their place and are skipped below.
    std::vector<SGI*> images;
    for (int i = 0; overlays && i < overlays->getSize(); ++i) {
        SGIObject* entry = overlays->getObject(i);
        images.push_back(entry ? entry->image : nullptr);
    }
    images.push_back(backgroundImage);
    for (int j = 0; textureObjectList && j < textureObjectList->size; ++j) {
        SGIObject* entry = textureObjectList->getObject(j);
        images.push_back(entry ? entry->image : nullptr);
    }

    // Fills start at 1 so that slot 0 stays free for black entries.
    int next = 1;
    bool full = false;
    for (SGI* image : images) {
        if (!image || !image->palette)
            continue;
        // These are the indices of the image's own palette whose word is 0; their pixels go to
        // slot 0 in the scene copy.
        IntLinkedList black;
        for (int k = 0; k < image->palette->size; ++k)
            if (image->palette->getInt(k) == 0)
                black.addLast(k);
        if (full) {
            // No slot is left: the image takes the nearest colours there are.
            createNewPaletteTexture(image, &black, paletteSlots);
            continue;
        }
        const int first = next;
        // Copies the image's palette in order from next, stopping at 255. For example, next 200
        // with a 100-entry palette puts entries 0 … 55 in slots 200 … 255 and leaves next at 256.
        // Entries 56 … 99 are then fitted to the nearest slot by createNewPaletteTexture.
        for (int k = 0; k < image->palette->size && next < paletteSlots; ++k)
            palette->setInt(image->palette->getInt(k), next++);
        createNewPaletteTexture(image, &black, first);
        full = next > paletteSlots - 1;
    }
    // With no slot left, neither the flat colours nor the background colour are placed, and
    // backgroundIndex keeps its former value.
    if (full)
        return;

    // The returned value is the slot after the flat colours, or -1 when a mesh lacks its colour
    // table. The background takes that slot, and gets none when the value is -1 or 256.
    const int bg = createColorForThisScene2(next, slotCount);
    if (bg >= 0 && bg < paletteSlots) {
        palette->setInt((backgroundRed << 16) | (backgroundGreen << 8) | backgroundBlue, bg);
        // Repeats the slot in each of the four bytes; for example, slot 5 gives 0x05050505.
        backgroundIndex = static_cast<uint32_t>(bg) * 0x01010101u;
        String text("ColorIndex=");
        text += bg + 1;
        System::println(text);
    }
}

void Scene3d::createNewPaletteTexture(SGI* image, IntLinkedList* blackEntries, int firstSlot)
{
    if (!image)
        return;
    const uint8_t* src = image->getBuffer8();
    uint8_t* dst = image->getBuffer8(paletteNumber);
    ObjectArrayList<SGI>* copies = image->getTextureSceneList();
    // A missing scene copy is created and stored at paletteNumber, but only when that position
    // exists in the image's scene list.
    if (!dst && copies && paletteNumber >= 0 && paletteNumber < copies->size) {
        auto* copy = new SGI(image->getWidth(), image->getHeight(), 8);
        copies->setObject(copy, paletteNumber);
        dst = copy->getBuffer8();
    }
    System::println("12");
    if (src && dst) {
        // One scene slot per own index: 0 for black entries, the shifted slot
        // where it fits, else the nearest colour already in the palette.
        std::array<uint8_t, paletteSlots> slotOf{};
        for (int k = 0; k < paletteSlots; ++k) {
            const int shifted = firstSlot + k;
            // With firstSlot 200, index 10 maps to slot 210. Index 60 would be 260, so it takes
            // the nearest slot to the image's colour at index 60 instead.
            if (shifted < paletteSlots)
                slotOf[k] = static_cast<uint8_t>(shifted);
            else if (palette && image->palette && k < image->palette->size)
                slotOf[k] = static_cast<uint8_t>(nearestSlot(palette, static_cast<uint32_t>(image->palette->getInt(k))));
            else
                slotOf[k] = 0;
        }
        const int blackCount = blackEntries ? blackEntries->count : 0;
        // Black entries are set after the shift, so they override any slot they were given above.
        for (int b = 0; b < blackCount; ++b) {
            const int k = blackEntries->getInt(b);
            if (k >= 0 && k < paletteSlots)
                slotOf[k] = 0;
        }
        // The pixel count is taken as long long, so width times height cannot overflow int.
        const long long n = static_cast<long long>(image->getWidth()) * image->getHeight();
        System::println(image->getWidth());
        System::println(image->getHeight());
        System::println(static_cast<int>(n));
        System::println(blackCount);
        for (long long i = 0; i < n; ++i)
            dst[i] = slotOf[src[i]];
    }
    System::println("13");
}

int Scene3d::createColorForThisScene2(int nextSlot, int slotCount)
{
    // First pass: collects the distinct colour words of untextured triangles (surface -1, or no
    // surface list) over all meshes, in the order first seen. A mesh without a colour table gets
    // one built with slotCount.
    std::vector<int> colours;
    forEachMesh(groupList, [&](LwoLoader* mesh) {
        if (!mesh->surfaceColourTable)
            mesh->createSurfaceColour8Bit(slotCount);
        IntArrayList* words = triangleColours(mesh);
        IntArrayList* textures = mesh->triangleSurfaces;
        for (int t = 0; t < words->size; ++t) {
            if (textures && textures->getInt(t) != -1)
                continue;
            const int word = words->getInt(t);
            bool known = false;
            for (int c : colours)
                known = known || c == word;
            if (!known)
                colours.push_back(word);
        }
        return true;
    });
    bool missingTable = false;
    // Second pass: each untextured triangle's entry in this scene's table becomes nextSlot plus
    // the position of its word in colours. For example, nextSlot 40 and the third distinct word
    // give slot 42.
    forEachMesh(groupList, [&](LwoLoader* mesh) {
        IntArrayList* table = mesh->getSurfaceColour8Bit(paletteNumber);
        if (!table) {
            // A missing table stops the walk. Meshes already visited keep the slots just written,
            // the palette receives none of the colours, and -1 is returned.
            missingTable = true;
            return false;
        }
        IntArrayList* words = triangleColours(mesh);
        IntArrayList* textures = mesh->triangleSurfaces;
        for (int t = 0; t < words->size && t < table->size; ++t) {
            if (textures && textures->getInt(t) != -1)
                continue;
            const int word = words->getInt(t);
            int k = 0;
            while (k < static_cast<int>(colours.size()) && colours[static_cast<size_t>(k)] != word)
                ++k;
            const int slot = k + nextSlot;
            // Words past slot 255 all share slot 255, which holds whichever colour is written
            // there below.
            table->setInt(slot > paletteSlots - 1 ? paletteSlots - 1 : slot, t);
        }
        return true;
    });
    if (missingTable)
        return -1;
    if (!colours.empty() && nextSlot <= paletteSlots - 1) {
        // Writes the colours from nextSlot up to 255 and returns the slot after the last one
        // written, at most 256. With no colours, nextSlot comes back unchanged.
        for (size_t k = 0; k < colours.size() && nextSlot < paletteSlots; ++k) {
            if (palette)
                palette->setInt(colours[k], nextSlot);
            ++nextSlot;
        }
    }
    return nextSlot;
}

int Scene3d::createColorForThisScene(int nextSlot)
{
    // Each mesh keeps its own list of seen words, so a word shared by two meshes takes two slots.
    // The triangle colour words are overwritten in place with slot numbers.
    forEachMesh(groupList, [&](LwoLoader* mesh) {
        IntArrayList* words = triangleColours(mesh);
        IntArrayList* textures = mesh->triangleSurfaces;
        std::vector<int> seen;
        std::vector<int> slots;
        for (int t = 0; t < words->size; ++t) {
            if (textures && textures->getInt(t) != -1)
                continue;
            const int word = words->getInt(t);
            size_t k = 0;
            while (k < seen.size() && seen[k] != word)
                ++k;
            if (k == seen.size()) {
                // When slots run out, the walk stops, and the triangles not yet reached, in this
                // mesh and later ones, keep their colour words.
                if (nextSlot > paletteSlots - 1)
                    return false;
                seen.push_back(word);
                slots.push_back(nextSlot);
                if (palette)
                    palette->setInt(word, nextSlot);
                ++nextSlot;
            }
            words->setInt(slots[k], t);
        }
        return true;
    });
    return nextSlot;
}
