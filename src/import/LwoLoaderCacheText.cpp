// The text vertex lists: ".vertexe" written after a parse, ".vertex" and
// ".vertexe" read back (the latter also written out as the binary lists).
#include "LwoLoader.h"

#include "FileTools.h"
#include "PrintableName.h"
#include "SGI.h"
#include "StringInput.h"
#include "UnwritableCacheFolder.h"
#include "VertexListData.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Surface colours are 0xRRGGBB00 while parsing, -1 without a colour; the
// list holds 0x00RRGGBB, so "no colour" becomes white (16777215). A surface
// the colour list does not reach is written as white too.
int listColour(IntArrayList const* colours, int surface)
{
    if (!colours || surface < 0 || surface >= colours->size)
        return 0x00FFFFFF;
    return static_cast<int>(static_cast<std::uint32_t>(colours->getInt(surface)) >> 8);
}

template <class T>
T* first(ObjectLinkedList<T> const* list)
{
    return list ? list->getObject(0) : nullptr;
}

char const* text(String const& s)
{
    return s.getString() ? s.getString() : "";
}

bool writeWhole(String const& path, std::string const& bytes)
{
    FileTools files;
    return files.writeFile(path.getString(), bytes.data(), static_cast<int>(bytes.size())) == 1;
}

// Writes what produce hands on, piece by piece, as FileTools::writeFile
// writes a whole buffer; written (when given) describes the file after.
bool writeStreamed(String const& path, std::function<void(FileTools::Output const&)> const& produce,
                   FileTools::Written* written = nullptr)
{
    FileTools files;
    return files.writeFile(path.getString(), produce, written) == 1;
}

// The first count values of each list side by side: out[i * n + k] is
// value i of list k (0 past a list's end or for no list, as its reads give).
template <class T, class List>
void interleave(std::vector<T>& out, std::initializer_list<List const*> lists, int count)
{
    const std::size_t n = lists.size();
    out.assign(static_cast<std::size_t>(count) * n, T{});
    // Indexed, not a pointer stepped: out.data() is null when count is 0.
    std::size_t k = 0;
    for (List const* list : lists) {
        const int have = list && list->data ? std::min(list->size, count) : 0;
        for (int i = 0; i < have; ++i)
            out[static_cast<std::size_t>(i) * n + k] = list->data[i];
        ++k;
    }
}

void reportUnwritable(String const& path)
{
    UnwritableCacheFolder::report(text(path), FileTools::lastWriteError());
}

void reportDamaged(String const& path, std::string const& reason)
{
    std::fprintf(stderr, "Damaged vertex list ignored (%s): %s\n", reason.c_str(),
                 FileTools::refusedName(text(path)).c_str());
}

}  // namespace

void LwoLoader::saveVertexList(int mode)
{
    saveVertexList(mode, nullptr);
}

bool LwoLoader::saveVertexList(int mode, WrittenLists* written)
{
    String const* path = mode == 1 ? &vertexCachePath : mode == 2 ? &vertexeCachePath : nullptr;
    if (!path)
        return false;
    VertexListData list;
    const int T = triangleSurfaces ? triangleSurfaces->size : 0;
    const int V = vertexX ? vertexX->size : 0;
    list.triangleCount = T;
    list.vertexCount = V;
    interleave(list.corners, {cornerA, cornerB, cornerC}, T);
    interleave(list.points, {vertexX, vertexY, vertexZ}, V);

    FloatArrayList* uvLists[6] = {first(cornerU1), first(cornerV1), first(cornerU2),
                                  first(cornerV2), first(cornerU3), first(cornerV3)};
    ObjectArrayList<SGIObject>* slots = first(layerImages);
    SurfaceValues<int>* imageIndex = first(layerImageIndex);
    IntArrayList* colours = first(surfaceColours);
    bool textured = mode == 2 && slots && imageIndex && triangleSurfaces && colours;
    for (FloatArrayList* uv : uvLists)
        textured = textured && uv;

    if (textured) {
        list.hasTexturePart = true;
        // A slot gets a name line only when it can be read back as one name;
        // texture numbers count name lines, so an empty or refused slot
        // leaves no gap and its triangles are written untextured.
        std::vector<int> lineOfSlot(static_cast<std::size_t>(slots->size), -1);
        for (int k = 0; k < slots->size; ++k) {
            SGIObject* slot = slots->getObject(k);
            if (!slot || !slot->image)
                continue;
            std::string name = text(slot->image->getInternFileName());
            if (!VertexListData::isStorableName(name)) {
                std::fprintf(stderr, "Texture name refused by the vertex list, slot left untextured: %s\n",
                             PrintableName::of(name).c_str());
                continue;
            }
            lineOfSlot[static_cast<std::size_t>(k)] = static_cast<int>(list.textureNames.size());
            list.textureNames.push_back(name);
        }
        interleave(list.uv, {uvLists[0], uvLists[1], uvLists[2], uvLists[3], uvLists[4], uvLists[5]}, T);
        list.colours.resize(static_cast<std::size_t>(T));
        list.textures.resize(static_cast<std::size_t>(T));
        for (int t = 0; t < T; ++t) {
            const int surface = triangleSurfaces->getInt(t);
            const int slot = isLwo2 ? imageIndex->get(surface) : surface;
            const bool inSlots = slot >= 0 && slot < slots->size;
            const int line = inSlots ? lineOfSlot[static_cast<std::size_t>(slot)] : -1;
            list.colours[static_cast<std::size_t>(t)] = line >= 0 ? -1 : listColour(colours, surface);
            list.textures[static_cast<std::size_t>(t)] = inSlots ? line : slot;
        }
        FloatArrayList* weights = first(first(weightMapValues));
        IntArrayList* weightVertices = first(first(weightMapVertices));
        if (weights && weightVertices) {
            list.hasBones = true;
            for (int j = 0; j < weights->size; ++j)
                list.bones.emplace_back(weightVertices->getInt(j), weights->getFloat(j));
        }
    }

    // A text too long for one whole write (never met) goes the whole way.
    if (!written || mode != 2 || list.textLengthBound() > INT_MAX) {
        if (!writeWhole(*path, list.text(mode == 2)))
            reportUnwritable(*path);
        else if (mode == 2)
            damagedLists &= ~DamagedFullText;
        return false;
    }
    bool readsBack = false;
    const bool whole = writeStreamed(
        *path, [&](FileTools::Output const& out) { list.textAndReadBack(written->values, &readsBack, out); },
        &written->text);
    if (!whole)
        reportUnwritable(*path);
    else
        damagedLists &= ~DamagedFullText;
    // A text that could not be written is held (written->text says so): the
    // load goes on from its values as from the file.
    return readsBack && (whole || written->text.held);
}

int LwoLoader::readVertexList()
{
    return readVertexList(nullptr);
}

int LwoLoader::readVertexList(WrittenLists* written)
{
    // A rebuild left unbuilt before this load is settled by its end.
    const bool settles = unbuiltList != nullptr;
    const int status = readVertexListOnce(written);
    if (settles)
        buildUnbuiltList();
    return status;
}

int LwoLoader::readVertexListOnce(WrittenLists* written)
{
    std::string reason;
    cacheState = 1;
    int geometryStatus = 3;
    // A list found damaged is not read again by this load (the player
    // never writes a ".vertex"): it would be named again.
    if (!(damagedLists & (DamagedGeometryText | PassedOverGeometryText))) {
        StringInput input;
        geometryStatus = input.readFile(vertexCachePath);
        if (geometryStatus == 1) {
            VertexListData list;
            if (list.readText(input, false, &reason)) {
                applyVertexList(list, true, false);
                return 1;
            }
            reportDamaged(vertexCachePath, reason);
            damagedLists |= DamagedGeometryText;
            geometryStatus = 3;
        }
    }

    cacheState = 2;
    if (readBinList(written) == 1)
        return 1;

    StringInput input;
    // The text just written is not read again while the file is as written:
    // its values are known.
    const bool known = written != nullptr;
    int status = 3;
    if (known)
        status = input.readWrittenFile(vertexeCachePath, written->text);
    else if (!(damagedLists & DamagedFullText))
        status = input.readFile(vertexeCachePath);
    if (status != 1) {
        cacheState = 0;
        return status;
    }
    VertexListData list;
    if (known && !input.getInternBuffer()) {
        list = std::move(written->values);
    } else if (!list.readText(input, true, &reason)) {
        reportDamaged(vertexeCachePath, reason);
        damagedLists |= DamagedFullText;
        cacheState = 0;
        return 3;
    }
    String rawPath = vertbinCachePath;
    rawPath += "2";
    if (!writeStreamed(vertbinCachePath, [&](FileTools::Output const& out) { list.writeChunked(out); }))
        reportUnwritable(vertbinCachePath);
    // A raw list that could not be written is held as one that was (raw
    // says which): the rebuild that follows takes it from these values.
    FileTools::Written raw;
    if (!writeStreamed(rawPath, [&](FileTools::Output const& out) { list.writeRaw(out); }, &raw))
        reportUnwritable(rawPath);
    else
        damagedLists &= ~DamagedRaw;
    // The raw list reads back as exactly these values (every name it holds
    // came through the text reader's checks) unless it was too large for
    // its own encoder.
    const bool rawKnown = written && list.fitsBinary() && raw.known;
    // The rebuild from the raw list that follows a first load's rebuild
    // makes every list this one would (and releases the rest): this one
    // makes only what is seen of it, its images and the lines of its
    // sortByTextures, which without texture names builds no groups.
    if (rawKnown && !unbuiltList && !trianglesByTexture && !textureLWOInternList && triangleSurfaces) {
        releaseFrameState();
        imagesOfNames(list, true);
        sortByTextures();
        written->raw = raw;
        unbuiltList = std::make_unique<VertexListData>(std::move(list));
        return geometryStatus;
    }
    applyVertexList(list, false, false);
    if (written) {
        written->raw = rawKnown ? raw : FileTools::Written();
        written->values = std::move(list);
    }
    return geometryStatus;
}
