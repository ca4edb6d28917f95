// Triangles grouped by texture for the accelerated draws, and the loader of
// texture data kept in a chunked record stream.
#include "LwoLoader.h"

#include "Binary.h"
#include "SGI.h"
#include "System.h"

#include <algorithm>
#include <vector>

namespace {

template <class T>
void release(T*& field)
{
    delete field;
    field = nullptr;
}

// Triangle indices (ascending) whose value equals value.
IntArrayList* groupOf(IntArrayList const& surfaces, int value)
{
    int count = 0;
    for (int t = 0; t < surfaces.size; ++t)
        if (surfaces.data[t] == value)
            ++count;
    auto* group = new IntArrayList(count);
    int next = 0;
    for (int t = 0; t < surfaces.size && next < count; ++t)
        if (surfaces.data[t] == value)
            group->setInt(t, next++);
    return group;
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
    trianglesByTexture = new ObjectArrayList<IntArrayList>(n + 1);
    trianglesByTexture->setObject(groupOf(*triangleSurfaces, -1), 0);
    // Slot k + 1 stays the group of name k. A name resolving to an image
    // already grouped (a repeated name, or one naming no image, which
    // would repeat group 0) gets an empty group: each triangle is drawn once.
    std::vector<int> grouped{-1};
    StringElement* name = textureLWOInternList->head;
    for (int k = 0; k < n && name; ++k, name = name->next) {
        const int position = textureImagePosition(*name->value);
        const bool seen = std::find(grouped.begin(), grouped.end(), position) != grouped.end();
        trianglesByTexture->setObject(seen ? new IntArrayList(0) : groupOf(*triangleSurfaces, position), k + 1);
        grouped.push_back(position);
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
