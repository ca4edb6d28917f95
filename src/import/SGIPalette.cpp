// The image's own 8-bit palette and its per-scene 8-bit copies.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "IntArrayList.h"
#include "M.h"
#include "ObjectArrayList.h"
#include "SGI.h"

uint8_t* SGI::createPaletteFrom32BitTexture()
{
    int n = 0;
    if (!byteCount(width, height, 1, &n) || (n > 0 && pixels32 == nullptr)) {
        paletteSize = palette != nullptr ? palette->size : 0;
        return nullptr;
    }
    auto* indices = static_cast<uint8_t*>(M::mallocx(static_cast<unsigned>(n), &memoryId8));
    if (indices == nullptr) {
        paletteSize = palette != nullptr ? palette->size : 0;
        return nullptr;
    }

    // Distinct colours by red, green and blue (the fourth byte is ignored), in
    // order of their first pixel; that pixel's whole word is the entry.
    struct Colour {
        uint32_t word;
        int count;
    };
    std::vector<Colour> colours;
    std::vector<int> colourOfPixel(static_cast<size_t>(n));
    std::unordered_map<uint32_t, int> byRgb;
    for (int i = 0; i < n; ++i) {
        const auto [it, added] = byRgb.try_emplace(pixels32[i] & 0x00FFFFFF, static_cast<int>(colours.size()));
        if (added)
            colours.push_back({pixels32[i], 0});
        ++colours[static_cast<size_t>(it->second)].count;
        colourOfPixel[static_cast<size_t>(i)] = it->second;
    }

    // Most frequent first; equal counts keep the order of their first pixels.
    std::vector<int> order(colours.size());
    for (size_t c = 0; c < order.size(); ++c)
        order[c] = static_cast<int>(c);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return colours[static_cast<size_t>(a)].count > colours[static_cast<size_t>(b)].count;
    });

    const int entries = static_cast<int>(order.size());
    auto* built = new IntArrayList(entries);
    if (built->size != entries) {
        delete built;
        M::freex(indices, memoryId8);
        paletteSize = palette != nullptr ? palette->size : 0;
        return nullptr;
    }
    std::vector<int> position(colours.size());
    for (int e = 0; e < entries; ++e) {
        built->setInt(static_cast<int>(colours[static_cast<size_t>(order[static_cast<size_t>(e)])].word), e);
        position[static_cast<size_t>(order[static_cast<size_t>(e)])] = e;
    }
    // Indices past 255 wrap: 8-bit sources are expected to hold at most 256 colours.
    for (int i = 0; i < n; ++i)
        indices[i] = static_cast<uint8_t>(position[static_cast<size_t>(colourOfPixel[static_cast<size_t>(i)])] % 256);

    delete palette;
    palette = built;
    paletteSize = entries;
    return indices;
}

void SGI::createTextureSceneList(int n)
{
    if (textureSceneList == nullptr)
        textureSceneList = new ObjectArrayList<SGI>(n);
}

uint8_t* SGI::getBuffer8(int p)
{
    if (textureSceneList == nullptr)
        return nullptr;
    SGI* copy = textureSceneList->getObject(p);
    return copy != nullptr ? copy->pixels8 : nullptr;
}
