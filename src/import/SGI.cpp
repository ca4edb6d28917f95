/*
 * Builds, loads and tears down SGI images, and keeps the buffer bookkeeping they share. Every
 * constructor except the default one gives the image its own ColourBit. The sized ones take zeroed
 * buffers through allocateZeroed, after byteCount has checked that the size fits an int. Loading
 * runs through readAndLoadSoftware, which drops the old buffers and size before
 * readFileAndConvertToRaw32. The name helpers feed loadDisplacementData. Each buffer goes back
 * through releasePixels, either to its cache stream or to M.
 */
#include "SGI.h"

#include <climits>
#include <cstring>

#include "Binary.h"
#include "BinaryInput.h"
#include "ColourBit.h"
#include "Engine3dSettings.h"
#include "Fire.h"
#include "IntArrayList.h"
#include "M.h"
#include "ObjectArrayList.h"
#include "Parse.h"
#include "Properties.h"
#include "SGIObject.h"

int SGI::totalMemorySize = 0;

SGI::SGI()
{
    imageKind = -3;
}

SGI::SGI(int w, int h) : width(w), height(h)
{
    colourBit = new ColourBit();
    int bytes = 0;
    if (byteCount(w, h, 4, &bytes))
        pixels32 = static_cast<uint32_t*>(allocateZeroed(bytes, &memoryId32));
    if (byteCount(w, h, 2, &bytes))
        pixels16 = static_cast<uint16_t*>(allocateZeroed(bytes, &memoryId16));
    if (byteCount(w, h, 1, &bytes)) {
        pixels8 = static_cast<uint8_t*>(allocateZeroed(bytes, &memoryId8));
        // Seven bytes per pixel (4 + 2 + 1 for the three buffers) are counted from the 8-bit size,
        // so 100 × 100 adds 70000.
        addMemory(7LL * bytes);
    }
}

SGI::SGI(int w, int h, int depth) : width(w), height(h)
{
    colourBit = new ColourBit();
    int bytes = 0;
    if (depth == 24 && byteCount(w, h, 4, &bytes))
        pixels32 = static_cast<uint32_t*>(allocateZeroed(bytes, &memoryId32));
    else if (depth == 16 && byteCount(w, h, 2, &bytes))
        pixels16 = static_cast<uint16_t*>(allocateZeroed(bytes, &memoryId16));
    else if (depth == 8 && byteCount(w, h, 1, &bytes))
        pixels8 = static_cast<uint8_t*>(allocateZeroed(bytes, &memoryId8));
}

SGI::SGI(String name, ScreenHandler* handler, int kind) : screenHandler(handler), fileName(name), imageKind(kind)
{
    colourBit = new ColourBit();
    const char* text = fileName.getString();
    if (text != nullptr) {
        const char* slash = std::strrchr(text, '/');
        const char* last = slash ? slash + 1 : text;
        // Only the start of the last path component is tested. "maps/BumpWall.rgb" and "Bumpy.rgb"
        // both give kind 1, while "maps/Bump/wall.rgb" keeps the given kind.
        if (std::strncmp(last, "Bump", 4) == 0)
            imageKind = 1;
    }
}

SGI::SGI(String name) : fileName(name)
{
    colourBit = new ColourBit();
    readAndLoadSoftware();
    mipMapLevels = 11;
    mipMaps = nullptr;
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    // A failed load leaves 0 x 0, which is no square texture.
    if (settings->mipMap == 1 && settings->openGLMode == 1 && width > 0 && width == height)
        createMipMaps();
}

SGI::SGI(ScreenHandler* handler, int w, int h, int kind)
    : width(w), height(h), screenHandler(handler), imageKind(kind)
{
    colourBit = new ColourBit();
}

SGI::~SGI()
{
    // The chain is removed before the buffers. removeMipMap deletes only the level images of slots
    // 1 and up, never this image.
    removeMipMap();
    delete textureSceneList;
    delete palette;
    delete colourBit;
    releaseAllPixels();
    delete reader;
    delete fire;
    if (openGLTextureName != 0)
        deleteOpenGLTexture();
}

void SGI::readAndLoadSoftware()
{
    if (fileName.getLength() == 0)
        return;
    releasePixels32();
    if (reader == nullptr)
        reader = new BinaryInput();
    // pixels32 was already released above, so for it this second pass changes nothing; the 16- and
    // 8-bit buffers are released here.
    releaseAllPixels();
    // The size is zeroed before the read, so a failed load leaves the 0 × 0 that SGI(String)
    // checks before building mip-maps.
    width = 0;
    height = 0;
    readFileAndConvertToRaw32();
    delete reader;
    reader = nullptr;
}

void SGI::readAndLoad()
{
    readAndLoadSoftware();
    releasePixels32();
}

void SGI::resetDisplacementMapping()
{
    // These are the same ten values as the member initializers in the header.
    heightMapScale = 0.02f;
    lodBias = 0.01f;
    textureWidth = 256.0f;
    textureHeight = 256.0f;
    maxSamples = 12;
    minSamples = 24;
    shadowSoftening = 0.58f;
    heightBiasP = -0.005f;
    heightMapScaleP = 0.01f;
    numberOfP = 3;
}

void SGI::loadDisplacementData()
{
    // For "root/dir/tex.rgb" the file read is "root/DisplacementData/tex.txt".
    String path(rootName(fileName));
    path += "/DisplacementData/";
    const String base = baseName(fileName);
    if (base.getString() != nullptr)
        path += base.getString();
    path += ".txt";
    Properties properties;
    properties.readFile(path);
    auto value = [&properties](const char* key) {
        const char* text = properties.getData(String(key));
        return text != nullptr ? Parse::stringToFloat(text) : 0.0f;
    };
    heightMapScale = value("heightMapScale");
    lodBias = value("lodBias");
    textureWidth = value("textureWidth");
    textureHeight = value("textureHeight");
    // Whole numbers are written as floats and truncated; out-of-range texts
    // are held at the int limits.
    auto whole = [&value](const char* key) {
        const float v = value(key);
        if (!(v > static_cast<float>(INT_MIN)))
            return v != v ? 0 : INT_MIN;
        // float(INT_MAX) rounds up to 2^31, so >= catches every value that cannot fit. Others
        // truncate toward zero: "7.9" gives 7 and "-3.9" gives -3.
        return v >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(v);
    };
    maxSamples = whole("maxSamples");
    minSamples = whole("minSamples");
    shadowSoftening = value("shadowSoftening");
    heightBiasP = value("heightBiasP");
    heightMapScaleP = value("heightMapScaleP");
    numberOfP = whole("numberOfP");
}

String SGI::baseName(String const& name)
{
    const char* text = name.getString();
    if (text == nullptr)
        return String();
    const char* slash = std::strrchr(text, '/');
    if (slash == nullptr)
        return String();
    const char* last = slash + 1;
    const char* dot = std::strrchr(last, '.');
    if (dot == nullptr)
        return String();
    String base;
    // This keeps the text between the last slash and the last dot after it, so "a/b/tex.rgb" gives
    // "tex". A name without a slash gives empty, even when it has a dot.
    base.setString(last, static_cast<int>(dot - last));
    return base;
}

String SGI::rootName(String const& name)
{
    const char* text = name.getString();
    if (text == nullptr)
        return String();
    const char* last = std::strrchr(text, '/');
    if (last == nullptr)
        return String();
    const char* previous = last;
    // Walks back to the start of the second-to-last component. "root/dir/tex.rgb" stops at "dir",
    // giving root "root"; "dir/tex.rgb" reaches the start and gives empty.
    while (previous > text && *(previous - 1) != '/')
        --previous;
    if (previous == text)
        return String();
    String root;
    root.setString(text, static_cast<int>(previous - 1 - text));
    return root;
}

bool SGI::isAlphaName() const
{
    const char* text = fileName.getString();
    static const char suffix[] = "_ALFA.rgb";
    const int n = sizeof(suffix) - 1;
    const int length = fileName.getLength();
    // A name shorter than the nine-character suffix never matches, and the comparison is
    // case-sensitive.
    return text != nullptr && length >= n && std::memcmp(text + length - n, suffix, n) == 0;
}

bool SGI::byteCount(int w, int h, int bytesPerPixel, int* bytes)
{
    if (w < 0 || h < 0)
        return false;
    // The product is taken in 64 bits, so 40000 × 40000 × 4 is refused instead of wrapping. A zero
    // size passes with 0 bytes.
    const long long total = static_cast<long long>(w) * h * bytesPerPixel;
    if (total > INT_MAX)
        return false;
    *bytes = static_cast<int>(total);
    return true;
}

void SGI::addMemory(long long bytes)
{
    const long long total = totalMemorySize + bytes;
    // The total saturates at INT_MAX instead of wrapping.
    totalMemorySize = total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

void* SGI::allocateZeroed(int bytes, int* memoryId)
{
    void* block = M::mallocx(static_cast<unsigned>(bytes), memoryId);
    if (block != nullptr)
        std::memset(block, 0, static_cast<size_t>(bytes));
    return block;
}

namespace {

// A buffer held by a cache stream goes with the stream; one of our own goes
// back to M under its memory id.
template <class Pixel>
void releasePixels(Binary*& cache, Pixel*& pixels, int memoryId)
{
    // Pixels held by a cache stream point into that stream's bytes, so only the stream is deleted
    // and the pointer is not freed separately.
    if (cache != nullptr) {
        delete cache;
        cache = nullptr;
    } else if (pixels != nullptr) {
        M::freex(pixels, memoryId);
    }
    pixels = nullptr;
}

}  // namespace

void SGI::releasePixels32()
{
    releasePixels(cache32, pixels32, memoryId32);
}

void SGI::releasePixels16()
{
    releasePixels(cache16, pixels16, memoryId16);
}

void SGI::releasePixels8()
{
    releasePixels(cache8, pixels8, memoryId8);
}

void SGI::releaseAllPixels()
{
    releasePixels32();
    releasePixels16();
    releasePixels8();
}
