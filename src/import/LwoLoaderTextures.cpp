// Texture blocks (the sub-chunks of a BLOK), image clips and the texture
// layers they fill: one entry per channel in every layer list, one value
// per surface in each entry.
#include "LwoLoader.h"

#include "BinaryInput.h"
#include "SGI.h"
#include "SGIObject.h"

#include <algorithm>
#include <string>

namespace {

// Radians to degrees with the format's own pi of 3.14 (not 180 / pi);
// stored texture rotations and thus the cached coordinates depend on it.
constexpr float degreesPerRadian = static_cast<float>(180.0 / 3.14);

// The list of one channel in a channel-keyed list, or null.
template <class T>
T* channelList(ObjectLinkedList<T>* keyed, String const& channel)
{
    return keyed ? keyed->getObjectByName(channel) : nullptr;
}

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
void appendLayerList(ObjectLinkedList<T>* keyed, String const& channel, int n)
{
    keyed->addLast(new T(n), channel);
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
    if (StringArrayList* names = channelList(layerUvMapName, currentChannel))
        names->setString(name, currentSurface);
    return 1;
}

int LwoLoader::readLayerFloat(ObjectLinkedList<FloatArrayList>* keyed)
{
    float value = binaryInput->getFloat();
    readIndex();  // envelope
    if (FloatArrayList* list = channelList(keyed, currentChannel))
        list->setFloat(value, currentSurface);
    return 1;
}

int LwoLoader::readLayerVector(ObjectLinkedList<FloatArrayList>* keyedX, ObjectLinkedList<FloatArrayList>* keyedY,
                               ObjectLinkedList<FloatArrayList>* keyedZ)
{
    FloatArrayList* x = channelList(keyedX, currentChannel);
    FloatArrayList* y = channelList(keyedY, currentChannel);
    FloatArrayList* z = channelList(keyedZ, currentChannel);
    if (!x || !y || !z)
        return 0;
    x->setFloat(binaryInput->getFloat(), currentSurface);
    y->setFloat(binaryInput->getFloat(), currentSurface);
    z->setFloat(binaryInput->getFloat(), currentSurface);
    readIndex();  // envelope
    return 1;
}

int LwoLoader::computeChunkWRPW(String& tag, int)
{
    if (!(tag == "WRPW") || currentSurface >= surfaceCount)
        return 0;
    return readLayerFloat(layerWidthWraps);
}

int LwoLoader::computeChunkWRPH(String& tag, int)
{
    if (!(tag == "WRPH") || currentSurface >= surfaceCount)
        return 0;
    return readLayerFloat(layerHeightWraps);
}

int LwoLoader::computeChunkSIZE(String& tag, int)
{
    if (!(tag == "SIZE") || currentSurface >= surfaceCount)
        return 0;
    return readLayerVector(layerSizeX, layerSizeY, layerSizeZ);
}

int LwoLoader::computeChunkCNTR(String& tag, int)
{
    if (!(tag == "CNTR") || currentSurface >= surfaceCount)
        return 0;
    return readLayerVector(layerCentreX, layerCentreY, layerCentreZ);
}

int LwoLoader::computeChunkAXIS(String& tag, int)
{
    if (!(tag == "AXIS") || currentSurface >= surfaceCount)
        return 0;
    int axis = binaryInput->getShort();
    if (IntArrayList* axes = channelList(layerAxis, currentChannel))
        axes->setInt(axis + 1, currentSurface);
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
    if (IntArrayList* images = channelList(layerImageIndex, currentChannel))
        images->setInt(clip - 1, currentSurface);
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
    if (FloatArrayList* h = channelList(layerRotationH, currentChannel))
        h->setFloat(heading, currentSurface);
    if (FloatArrayList* p = channelList(layerRotationP, currentChannel))
        p->setFloat(pitch, currentSurface);
    if (FloatArrayList* b = channelList(layerRotationB, currentChannel))
        b->setFloat(bank, currentSurface);
    return 1;
}

int LwoLoader::computeChunkPROJ(String& tag, int)
{
    if (!(tag == "PROJ") || currentSurface >= surfaceCount)
        return 0;
    int projection = binaryInput->getShort();
    if (IntArrayList* projections = channelList(layerProjection, currentChannel)) {
        // 1 planar .. 6 UV map; anything else is no projection.
        projections->setInt(projection >= 0 && projection <= 5 ? projection + 1 : 0, currentSurface);
    }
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
    if (layerImages->getObjectByName(channel))
        return 0;
    textureChannels->addLast(channel);
    layerImages->addLast(new ObjectArrayList<SGIObject>(clipPaths ? clipPaths->count : 0), channel);

    const int n = surfaceCount;
    auto* images = new IntArrayList(n);
    images->clearBuffer(-1);
    layerImageIndex->addLast(images, channel);
    appendLayerList(layerWidthWraps, channel, n);
    appendLayerList(layerHeightWraps, channel, n);
    appendLayerList(layerWidthWrapMode, channel, n);
    appendLayerList(layerHeightWrapMode, channel, n);
    appendLayerList(layerAxis, channel, n);
    appendLayerList(layerProjection, channel, n);
    appendLayerList(layerCentreX, channel, n);
    appendLayerList(layerCentreY, channel, n);
    appendLayerList(layerCentreZ, channel, n);
    appendLayerList(layerSizeX, channel, n);
    appendLayerList(layerSizeY, channel, n);
    appendLayerList(layerSizeZ, channel, n);
    appendLayerList(layerRotationH, channel, n);
    appendLayerList(layerRotationP, channel, n);
    appendLayerList(layerRotationB, channel, n);
    appendLayerList(layerUvMapName, channel, n);
    return 1;
}

// Every layer gets a wrapper for every clip; the image record of a path is
// made once per shared image list and holds only its path until loaded.
void LwoLoader::setUpTextureSurfaces()
{
    if (!clipPaths || !textureChannels || textureChannels->count == 0 || !layerImages)
        return;
    for (int i = 0; i < textureChannels->count; ++i) {
        ObjectArrayList<SGIObject>* slots = layerImages->getObject(i);
        if (!slots)
            continue;
        for (int j = 0; j < clipPaths->count; ++j) {
            String path = clipPaths->getString(j);
            if (path.getLength() == 0) {
                SGI* none = imageList ? imageList->getObjectByName(String("NULL")) : nullptr;
                if (none && j < slots->getSize())
                    slots->setObject(new SGIObject(none), j);
                continue;
            }
            // The images belong to the engine's list; without one there is
            // nobody to own a new record.
            if (!imageList)
                continue;
            SGI* image = imageList->getObjectByName(path);
            if (!image) {
                image = new SGI(path, screenHandler, isLwo2 ? 0 : i);
                imageList->addLast(image, path);
            }
            if (meshTextures && !meshTextures->getObjectByName(path))
                meshTextures->addLast(new SGIObject(image), path);
            if (j < slots->getSize())
                slots->setObject(new SGIObject(image), j);
        }
    }
}
