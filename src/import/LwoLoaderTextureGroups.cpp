// Triangles grouped by texture for the accelerated draws, and the loader of
// texture data kept in a chunked record stream.
#include "LwoLoader.h"

#include "Binary.h"
#include "SGI.h"
#include "System.h"

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

template <class T>
void release(T*& field)
{
    delete field;
    field = nullptr;
}

// Full records of one tag, read in order; past the last: 0 or null.
class IntRecords {
public:
    explicit IntRecords(Binary& stream) : stream(stream), valid(stream.resetInternIndexForInt() != 0) {}
    int next()
    {
        if (!valid)
            return 0;
        int value = stream.getInt();
        valid = stream.internIndexForwardForInt() != 0;
        return value;
    }

private:
    Binary& stream;
    bool valid;
};

class StringRecords {
public:
    explicit StringRecords(Binary& stream) : stream(stream), valid(stream.resetInternIndexForString() != 0) {}
    char* next()
    {
        if (!valid)
            return nullptr;
        char* value = stream.getString();
        valid = stream.internIndexForwardForString() != 0;
        return value;
    }

private:
    Binary& stream;
    bool valid;
};

}  // namespace

void LwoLoader::sortByTextures()
{
    System::println("SortByTextures");
    System::println(baseName);
    if (!triangleSurfaces || trianglesByTexture)
        return;
    if (!textureLWOInternList) {
        System::println("textureLWOInternList is NULL");
        return;
    }
    const int n = textureLWOInternList->count;
    // Triangles counted by image once, then each written straight into its
    // group, sized by that count; images indexed by name once: the names
    // come from a cache and may be many. Triangles of one image mostly come
    // in runs: looked up once per run (a map's values stay where they are
    // as it grows).
    const int* const images = triangleSurfaces->data;
    const int triangles = triangleSurfaces->size;
    // The end of the run of one image starting at t.
    auto runEnd = [images, triangles](int t) {
        const int image = images[t];
        int end = t + 1;
#if defined(__SSE2__)
        // Four at a time while all four match: runs are long.
        const __m128i same = _mm_set1_epi32(image);
        while (end + 4 <= triangles) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<__m128i const*>(images + end));
            const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, same)));
            if (equal != 0xF) {
                // The first that differs ends the run.
                return end + std::countr_one(static_cast<unsigned>(equal));
            }
            end += 4;
        }
#endif
        while (end < triangles && images[end] == image)
            ++end;
        return end;
    };
    std::unordered_map<int, int> countOf;
    for (int t = 0, end = 0; t < triangles; t = end) {
        end = runEnd(t);
        countOf[images[t]] += end - t;
    }
    // The next free place in each group made, by image.
    std::unordered_map<int, int*> placeOf;
    auto groupOf = [&](int image) {
        auto found = countOf.find(image);
        // Written whole below, so not zeroed first.
        auto* group = new IntArrayList(found == countOf.end() ? 0 : found->second, UnsetValues{});
        if (group->data)
            placeOf[image] = group->data;
        return group;
    };
    const std::unordered_map<std::string, int> positions = textureImagePositions();
    trianglesByTexture = new ObjectArrayList<IntArrayList>(n + 1);
    trianglesByTexture->setObject(groupOf(-1), 0);
    // Slot k + 1 stays the group of name k. A name resolving to an image
    // already grouped (a repeated name, or one naming no image, which
    // would repeat group 0) gets an empty group: each triangle is drawn once.
    std::unordered_set<int> grouped{-1};
    StringElement* name = textureLWOInternList->head;
    for (int k = 0; k < n && name; ++k, name = name->next) {
        const char* text = name->value ? name->value->getString() : nullptr;
        auto found = positions.find(text ? text : "");
        const int position = found == positions.end() ? -1 : found->second;
        const bool seen = !grouped.insert(position).second;
        trianglesByTexture->setObject(seen ? new IntArrayList(0) : groupOf(position), k + 1);
    }
    // Ascending within each group; an image no group takes is passed over.
    for (int t = 0, end = 0; t < triangles; t = end) {
        end = runEnd(t);
        auto found = placeOf.find(images[t]);
        if (found == placeOf.end())
            continue;
        // A local cursor: stores through the map's pointer could alias it.
        int* place = found->second;
        for (int k = t; k < end; ++k)
            *place++ = k;
        found->second = place;
    }
}

int LwoLoader::existElseLoad(Binary* stream)
{
    release(binaryTextureSlots);
    release(binaryIndexLists);
    release(binaryIndexPairCounts);
    release(binaryTextures);
    if (!stream)
        return 0;
    // Counts from the stream are bounded by the records it can hold (an int
    // record is 9 bytes) before anything is allocated.
    const int maxRecords = stream->getSize() / 9;
    auto bounded = [maxRecords](int count) { return std::clamp(count, 0, maxRecords); };

    IntRecords ints(*stream);
    StringRecords strings(*stream);
    ints.next();  // not used
    const int nameCount = bounded(ints.next());
    binaryTextures = new ObjectLinkedList<SGIObject>();
    for (int i = 0; i < nameCount; ++i) {
        char* text = strings.next();
        String name(text);
        SGI* image = imageList ? imageList->getObjectByName(name) : nullptr;
        if (!image && imageList)
            image = imageList->addLast(new SGI(name, screenHandler, 0), name);
        binaryTextures->addLast(new SGIObject(image), name);
    }

    const int slotCount = bounded(ints.next());
    binaryTextureSlots = new ObjectArrayList<SGIObject>(slotCount);
    for (int s = 0; s < slotCount; ++s) {
        const int v = ints.next();
        if (v == -1) {
            if (SGI* none = imageList ? imageList->getObjectByName(String("NULL")) : nullptr)
                binaryTextureSlots->setObject(new SGIObject(none), s);
        } else if (v >= 0 && v < binaryTextures->getSize()) {
            binaryTextureSlots->setObject(new SGIObject(binaryTextures->getObject(v)->image), s);
        }
    }

    const int listCount = bounded(ints.next());
    binaryIndexLists = new ObjectArrayList<IntArrayList>(listCount);
    binaryIndexPairCounts = new IntArrayList(listCount);
    for (int l = 0; l < listCount; ++l) {
        const int length = bounded(ints.next());
        auto* values = new IntArrayList(length);
        for (int i = 0; i < length; ++i)
            values->setInt(ints.next(), i);
        binaryIndexLists->setObject(values, l);
        binaryIndexPairCounts->setInt(length / 2, l);
    }
    return 1;
}
