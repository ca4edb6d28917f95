// Texture blocks (the sub-chunks of a BLOK), image clips and the texture
// layers they fill: one entry per channel in every layer list, one value
// per surface in each entry.
#include "LwoLoader.h"

#include "BinaryInput.h"
#include "SGI.h"
#include "SGIObject.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Radians to degrees with the format's own pi of 3.14 (not 180 / pi);
// stored texture rotations and thus the cached coordinates depend on it.
constexpr float degreesPerRadian = static_cast<float>(180.0 / 3.14);

// "Images/brick.iff" -> "brick". The part after the last separator, then
// the part before its last '.'. A name without separator or without '.'
// keeps what it has rather than losing the whole name.
String clipBaseName(String const& fileName, char separator)
{
    std::string name = fileName.getString() ? fileName.getString() : "";
    std::size_t cut = name.rfind(separator);
    if (cut != std::string::npos)
        name = name.substr(cut + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    return String(name.c_str());
}

String texturePath(String const& base)
{
    std::string path = "data/texturer/";
    path += base.getString() ? base.getString() : "";
    path += ".rgb";
    return String(path.c_str());
}

template <class T>
SurfaceValues<T>* appendLayerList(ObjectLinkedList<SurfaceValues<T>>* keyed, String const& channel, int n,
                                  T fallback = T{})
{
    return keyed->addLast(new SurfaceValues<T>(n, std::move(fallback)), channel);
}

// A list key as text; a null key (a block without CHAN, a path never) keeps
// one of its own, as the lists tell it from an empty text.
std::string textKey(String const& text)
{
    return text.getString() ? std::string(text.getString()) : std::string(1, '\0');
}

// A UV map name as the name arrays gave it: empty for none.
std::string mapName(String const& name)
{
    return name.getString() ? name.getString() : "";
}

}  // namespace

// The block header: its ordinal string, then sub-chunks of its own, of
// which only the channel is used (a disabled or negative layer is used all
// the same). The block's other entries follow the header.
int LwoLoader::computeChunkIMAP(String& tag, int length)
{
    if (!(tag == "IMAP") || !isLwo2)
        return 0;
    binaryInput->resetCharCounter();
    readPaddedName(length);  // ordinal string
    String channel;
    while (binaryInput->getCharCounter() + 6 <= length) {
        String entry(binaryInput->getWord(4));
        const int entryLength = binaryInput->getShort() & 0xFFFF;
        if (!binaryInput->getBinaryStatus())
            break;
        const int start = binaryInput->getCharCounter();
        const int end = std::min(start + entryLength, length);
        if (entry == "CHAN" && end > start)
            channel = String(binaryInput->getWord(end - start));
        const int next = std::min(start + entryLength + (entryLength & 1), length);
        if (next > binaryInput->getCharCounter() && !binaryInput->jumpForward(next - binaryInput->getCharCounter()))
            break;
    }
    currentChannel = channel;
    addTextureLayer(channel);
    return 1;
}

int LwoLoader::computeChunkVMAP1(String& tag, int length)
{
    if (!(tag == "VMAP"))
        return 0;
    binaryInput->resetCharCounter();
    String name = readPaddedName(length);
    if (LayerLists const* layer = currentLayer())
        layer->uvMapName->set(mapName(name), currentSurface);
    return 1;
}

LwoLoader::LayerLists const* LwoLoader::currentLayer() const
{
    auto found = layerListsByChannel.find(textKey(currentChannel));
    return found != layerListsByChannel.end() ? &found->second : nullptr;
}

int LwoLoader::readLayerFloat(SurfaceValues<float>* LayerLists::*field)
{
    float value = binaryInput->getFloat();
    readIndex();  // envelope
    if (LayerLists const* layer = currentLayer())
        (layer->*field)->set(value, currentSurface);
    return 1;
}

int LwoLoader::readLayerVector(SurfaceValues<float>* const (LayerLists::*field)[3])
{
    LayerLists const* layer = currentLayer();
    if (!layer)
        return 0;
    for (SurfaceValues<float>* list : layer->*field)
        list->set(binaryInput->getFloat(), currentSurface);
    readIndex();  // envelope
    return 1;
}

int LwoLoader::computeChunkWRPW(String& tag, int)
{
    if (!(tag == "WRPW") || currentSurface >= surfaceCount)
        return 0;
    return readLayerFloat(&LayerLists::widthWraps);
}

int LwoLoader::computeChunkWRPH(String& tag, int)
{
    if (!(tag == "WRPH") || currentSurface >= surfaceCount)
        return 0;
    return readLayerFloat(&LayerLists::heightWraps);
}

int LwoLoader::computeChunkSIZE(String& tag, int)
{
    if (!(tag == "SIZE") || currentSurface >= surfaceCount)
        return 0;
    return readLayerVector(&LayerLists::size);
}

int LwoLoader::computeChunkCNTR(String& tag, int)
{
    if (!(tag == "CNTR") || currentSurface >= surfaceCount)
        return 0;
    return readLayerVector(&LayerLists::centre);
}

int LwoLoader::computeChunkAXIS(String& tag, int)
{
    if (!(tag == "AXIS") || currentSurface >= surfaceCount)
        return 0;
    int axis = binaryInput->getShort();
    if (LayerLists const* layer = currentLayer())
        layer->axis->set(axis + 1, currentSurface);
    return 1;
}

int LwoLoader::computeChunkIMAG(String& tag, int)
{
    if (!(tag == "IMAG"))
        return 0;
    int clip = readIndex();
    if (clip < 0)
        clip = 0;
    // Clips count from 1 in the file; 0 (no clip) becomes -1.
    if (LayerLists const* layer = currentLayer())
        layer->imageIndex->set(clip - 1, currentSurface);
    return 1;
}

int LwoLoader::computeChunkROTA(String& tag, int)
{
    if (!(tag == "ROTA") || currentSurface >= surfaceCount)
        return 0;
    float heading = binaryInput->getFloat() * degreesPerRadian;
    float pitch = binaryInput->getFloat() * degreesPerRadian;
    float bank = binaryInput->getFloat() * degreesPerRadian;
    readIndex();  // envelope
    if (LayerLists const* layer = currentLayer()) {
        layer->rotation[0]->set(heading, currentSurface);
        layer->rotation[1]->set(pitch, currentSurface);
        layer->rotation[2]->set(bank, currentSurface);
    }
    return 1;
}

int LwoLoader::computeChunkPROJ(String& tag, int)
{
    if (!(tag == "PROJ") || currentSurface >= surfaceCount)
        return 0;
    int projection = binaryInput->getShort();
    // 1 planar .. 6 UV map; anything else is no projection.
    if (LayerLists const* layer = currentLayer())
        layer->projection->set(projection >= 0 && projection <= 5 ? projection + 1 : 0, currentSurface);
    return 1;
}

// A still image is assumed: the first sub-chunk is read as its file name.
int LwoLoader::computeChunkCLIP(String& tag, int length)
{
    if (!(tag == "CLIP"))
        return 0;
    binaryInput->resetCharCounter();
    binaryInput->getInt();    // clip index: clips are numbered by file order
    binaryInput->getWord(4);  // STIL
    binaryInput->getShort();
    String base = clipBaseName(readPaddedName(length), '/');
    if (clipPaths && clipNames) {
        clipPaths->addLast(texturePath(base));
        clipNames->addLast(base);
    }
    return 1;
}

int LwoLoader::computeChunkTIMG(String& tag, int length)
{
    if (!(tag == "TIMG"))
        return 0;
    binaryInput->resetCharCounter();
    String base = clipBaseName(readPaddedName(length), '\\');
    if (clipPaths)
        clipPaths->addLast(texturePath(base));
    return 1;
}

int LwoLoader::addTextureLayer(String channel)
{
    // Without the surface lists of TAGS/SRFS there is nowhere to put a layer.
    if (!textureChannels || !layerImages || !layerImageIndex || !layerWidthWraps || !layerHeightWraps ||
        !layerWidthWrapMode || !layerHeightWrapMode || !layerAxis || !layerProjection || !layerCentreX ||
        !layerCentreY || !layerCentreZ || !layerSizeX || !layerSizeY || !layerSizeZ || !layerRotationH ||
        !layerRotationP || !layerRotationB || !layerUvMapName)
        return 0;
    if (layerListsByChannel.count(textKey(channel)))
        return 0;
    textureChannels->addLast(channel);
    // The first layer (the one drawn and cached) wraps every clip at once;
    // another only once a block of it names an image (setUpTextureSurfaces).
    const bool first = layerImages->count == 0;
    layerImages->addLast(new ObjectArrayList<SGIObject>(first && clipPaths ? clipPaths->count : 0), channel);

    const int n = surfaceCount;
    LayerLists lists{};
    lists.imageIndex = appendLayerList(layerImageIndex, channel, n, -1);
    lists.widthWraps = appendLayerList(layerWidthWraps, channel, n);
    lists.heightWraps = appendLayerList(layerHeightWraps, channel, n);
    lists.widthWrapMode = appendLayerList(layerWidthWrapMode, channel, n);
    lists.heightWrapMode = appendLayerList(layerHeightWrapMode, channel, n);
    lists.axis = appendLayerList(layerAxis, channel, n);
    lists.projection = appendLayerList(layerProjection, channel, n);
    lists.centre[0] = appendLayerList(layerCentreX, channel, n);
    lists.centre[1] = appendLayerList(layerCentreY, channel, n);
    lists.centre[2] = appendLayerList(layerCentreZ, channel, n);
    lists.size[0] = appendLayerList(layerSizeX, channel, n);
    lists.size[1] = appendLayerList(layerSizeY, channel, n);
    lists.size[2] = appendLayerList(layerSizeZ, channel, n);
    lists.rotation[0] = appendLayerList(layerRotationH, channel, n);
    lists.rotation[1] = appendLayerList(layerRotationP, channel, n);
    lists.rotation[2] = appendLayerList(layerRotationB, channel, n);
    lists.uvMapName = appendLayerList(layerUvMapName, channel, n, std::string());
    layerListsByChannel.emplace(textKey(channel), lists);
    return 1;
}

// Every layer gets a wrapper for every clip; the image record of a path is
// made once per shared image list and holds only its path until loaded.
void LwoLoader::setUpTextureSurfaces()
{
    if (!clipPaths || !textureChannels || textureChannels->count == 0 || !layerImages)
        return;
    auto* element = layerImages->head;
    auto* images = layerImageIndex ? layerImageIndex->head : nullptr;
    bool indexed = false;
    std::vector<String> paths;
    std::unordered_map<std::string, SGI*> imageByPath;
    std::unordered_set<std::string> inMesh;
    for (int i = 0; i < textureChannels->count && element; ++i, element = element->next) {
        SurfaceValues<int>* imageIndex = images ? images->object : nullptr;
        if (images)
            images = images->next;
        if (i > 0 && element->object && element->object->getSize() == 0 && imageIndex && !imageIndex->stored().empty()) {
            delete element->object;
            element->object = new ObjectArrayList<SGIObject>(clipPaths->count);
        }
        ObjectArrayList<SGIObject>* slots = element->object;
        if (!slots || slots->getSize() == 0)
            continue;
        if (!indexed) {
            // Clips, images and the mesh's textures indexed once: looked up
            // per clip they made many clips quadratic.
            indexed = true;
            int j = 0;
            for (auto* clip = clipPaths->head; clip && j < clipPaths->count; clip = clip->next, ++j)
                paths.push_back(*clip->value);
            j = 0;
            for (auto* e = imageList ? imageList->head : nullptr; e && j < imageList->count; e = e->next, ++j)
                imageByPath.try_emplace(textKey(*e->key), e->object);
            j = 0;
            for (auto* e = meshTextures ? meshTextures->head : nullptr; e && j < meshTextures->count; e = e->next, ++j)
                inMesh.insert(textKey(*e->key));
        }
        for (int j = 0; j < static_cast<int>(paths.size()); ++j) {
            String const& path = paths[static_cast<std::size_t>(j)];
            if (path.getLength() == 0) {
                auto none = imageByPath.find("NULL");
                if (none != imageByPath.end() && j < slots->getSize())
                    slots->setObject(new SGIObject(none->second), j);
                continue;
            }
            // The images belong to the engine's list; without one there is
            // nobody to own a new record.
            if (!imageList)
                continue;
            SGI*& image = imageByPath[textKey(path)];
            if (!image) {
                image = new SGI(path, screenHandler, isLwo2 ? 0 : i);
                imageList->addLast(image, path);
            }
            if (meshTextures && inMesh.insert(textKey(path)).second)
                meshTextures->addLast(new SGIObject(image), path);
            if (j < slots->getSize())
                slots->setObject(new SGIObject(image), j);
        }
    }
}
