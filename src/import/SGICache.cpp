// Texture load road and the cache files of each frame depth.
//
// Cache files are record streams: int width, int height and one char buffer
// of pixels (24-bit: bytes B, G, R, 0 per pixel; 16-bit: RGB565 words
// little-endian; 8-bit: index bytes), and "_Palette.bin": int entry count and
// one char buffer of 0x00RRGGBB words little-endian. Payloads are decoded
// byte by byte into buffers of the image's own, so the pixels never depend on
// where a record happens to sit inside its stream.
//
// A cache whose records run past its end, or whose size or entry count
// disagrees with its payload, is damaged: named once a run and made again
// from the source, or, without one, not used.
#include <cstdio>
#include <cstring>
#include <string>
#include <iterator>
#include <set>
#include <vector>

#include "Binary.h"
#include "BinaryInput.h"
#include "Engine3dSettings.h"
#include "FileTools.h"
#include "IntArrayList.h"
#include "M.h"
#include "SGI.h"
#include "System.h"
#include "UnwritableCacheFolder.h"

namespace {

// Each line once a run: several owners load the same file (the font is
// loaded by two), and each would name it.
void nameOnce(std::string const& line)
{
    static std::set<std::string> named;
    if (named.insert(line).second)
        std::fprintf(stderr, "%s\n", line.c_str());
}

void nameUnreadable(std::string const& reason, String const& source)
{
    nameOnce("Image not loaded, " + reason + ": " + FileTools::refusedName(source.getString()));
}

void nameDamaged(std::string const& reason, String const& cache)
{
    nameOnce("Damaged texture cache ignored (" + reason + "): " + FileTools::refusedName(cache.getString()));
}

String joined(String const& head, const char* tail)
{
    String text(head);
    text += tail;
    return text;
}

String joined(String const& head, const char* middle, String const& tail)
{
    String text(head);
    text += middle;
    if (tail.getString() != nullptr)
        text += tail.getString();
    return text;
}

uint32_t littleEndian32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void putLittleEndian32(unsigned char* p, uint32_t value)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
    p[2] = static_cast<unsigned char>(value >> 16);
    p[3] = static_cast<unsigned char>(value >> 24);
}

// Why the records of a stream read from a file disagree with its length (a
// cut or a scrambled record length); empty when each lies wholly inside it.
std::string recordsReason(Binary const& stream)
{
    const auto* data = reinterpret_cast<const unsigned char*>(stream.getBuffer());
    const long long size = stream.getSize();
    long long at = 0;
    while (at < size) {
        long long end = at + 5;
        if (end <= size)
            end += littleEndian32(data + at + 1);
        if (end > size)
            return "truncated to " + std::to_string(size) + " bytes, its records need at least " + std::to_string(end);
        at = end;
    }
    return "";
}

// Size records and pixel record of a cache stream; null when absent or when
// the pixel record's length disagrees with width × height × bytesPerPixel,
// with why in *damage when the file itself says so.
const unsigned char* pixelRecord(Binary& stream, int bytesPerPixel, int* w, int* h, std::string* damage)
{
    *damage = recordsReason(stream);
    if (!damage->empty())
        return nullptr;
    *w = stream.getInt(0);
    *h = stream.getInt(1);
    int length = 0;
    const auto* payload = reinterpret_cast<const unsigned char*>(stream.getCharBuffer(0, &length));
    if (payload == nullptr) {
        *damage = "no pixel record";
        return nullptr;
    }
    // w · h stays below 2^62; times the pixel size it could pass 2^63.
    const long long pixels = static_cast<long long>(*w) * *h;
    if (*w < 1 || *h < 1 || length % bytesPerPixel != 0 || pixels != length / bytesPerPixel) {
        *damage = "its size " + std::to_string(*w) + " x " + std::to_string(*h) + " disagrees with its " +
                  std::to_string(length) + " pixel bytes";
        return nullptr;
    }
    return payload;
}

// Entry count and entries of a palette cache stream, as pixelRecord.
const unsigned char* paletteRecord(Binary& stream, int* count, std::string* damage)
{
    *damage = recordsReason(stream);
    if (!damage->empty())
        return nullptr;
    *count = stream.getInt(0);
    int length = 0;
    const auto* payload = reinterpret_cast<const unsigned char*>(stream.getCharBuffer(0, &length));
    if (payload == nullptr) {
        *damage = "no entry record";
        return nullptr;
    }
    if (*count < 0 || 4LL * *count != length) {
        *damage = "its count " + std::to_string(*count) + " disagrees with its " + std::to_string(length) +
                  " entry bytes";
        return nullptr;
    }
    return payload;
}

const char* sourceFolder(int depth)
{
    return depth == 8 ? "/texturer8/" : depth == 16 ? "/texturer16/" : "/texturer/";
}

const char* cacheFolder(int depth)
{
    return depth == 8 ? "/texturerbin8/" : depth == 16 ? "/texturerbin16/" : "/texturerbin/";
}

const char* mainCacheSuffix(int depth)
{
    return depth == 8 ? "_8.bin" : depth == 16 ? "_16.bin" : ".bin";
}

}  // namespace

int SGI::readFileAndConvertToRaw32()
{
    const int depth = Engine3dSettings::getInstance()->frameDepth;
    const String base = baseName(fileName);
    const String root = rootName(fileName);
    const String source = joined(joined(root, sourceFolder(depth), base), ".rgb");
    const String cacheBase = joined(root, cacheFolder(depth), base);

    // Caches older than the source (an edited texture) are written anew:
    // those readBinaryData may read at this depth.
    const bool smaller = depth == 8 || depth == 16;
    const char* const caches[] = {mainCacheSuffix(depth), depth == 8 ? "_Palette.bin" : nullptr,
                                  smaller ? ".bin" : nullptr};
    String paths[std::size(caches)];
    for (std::size_t k = 0; k < std::size(caches); ++k)
        if (caches[k] != nullptr)
            paths[k] = joined(cacheBase, caches[k]);
    // A missing source (a texture the data set lacks) is looked up once.
    FileTools::removeOutOfDateCaches({paths[0].getString(), paths[1].getString(), paths[2].getString()},
                                     source.getString());
    bool rebuild = false;
    const int cached = readBinaryData(cacheBase, depth, &rebuild);
    if (cached == 1 && !rebuild)
        return 1;
    if (reader == nullptr)
        reader = new BinaryInput();
    // A cache that exists but cannot be used (no memory) is not replaced
    // from the source; one that is damaged is.
    if (!rebuild && reader->readFile(joined(cacheBase, mainCacheSuffix(depth))) == 1)
        return readBinaryData(cacheBase, depth);

    if (depth == 16)
        System::println("16 bit");
    else if (depth != 8)
        System::println("24 bit");
    if (depth == 8) {
        System::println(source);
    } else {
        System::println(fileName);
        System::println(cacheBase);
    }
    const int status = reader->readFile(source);
    // A missing source is a texture the data set lacks; one that is there
    // and cannot be read is named.
    const std::string fault = FileTools::lastReadFault();
    if (status != 1 && !fault.empty())
        nameUnreadable(fault, source);
    else if (status == 3)
        nameUnreadable("empty or unreadable", source);
    // Without its source, what another cache gave stays.
    if (status != 1)
        return cached == 1 ? 1 : status;
    // From here as a first load: nothing of a cache read before is kept.
    releaseAllPixels();
    width = 0;
    height = 0;
    System::println(fileName);
    System::println("kkka");
    if (convertSgiToRaw32(reader) != 1) {
        const std::string reason = unreadableReason(reader);
        nameUnreadable(reason.empty() ? "no memory for its pixels" : reason, source);
        releasePixels32();
        width = 0;
        height = 0;
        return 0;
    }
    return createBinaryData(cacheBase, depth);
}

int SGI::readBinaryData(String cacheBase, int depth)
{
    bool rebuild = false;
    return readBinaryData(cacheBase, depth, &rebuild);
}

int SGI::readBinaryData(String const& cacheBase, int depth, bool* rebuild)
{
    if (depth == 16) {
        if (readCache16(joined(cacheBase, "_16.bin"), rebuild) == 1)
            return 1;
    } else if (depth == 8) {
        // Pixels without their palette (or a palette without pixels) are not
        // a load: fall back to the 24-bit cache and rebuild both.
        const String paletteName = joined(cacheBase, "_Palette.bin");
        const int pixels = readCache8(joined(cacheBase, "_8.bin"), rebuild);
        if (pixels == 1) {
            const int entries = readPaletteCache(paletteName, rebuild);
            if (entries == 1)
                return 1;
            releasePixels8();
            width = 0;
            height = 0;
            // Whole pixels without a palette file are half a cache: the
            // source makes both.
            if (entries == -1)
                *rebuild = true;
        } else if (*rebuild) {
            // Damaged pixels: their palette is made anew with them, so it is
            // named now when damaged too, or never.
            Binary stream;
            int count = 0;
            std::string damage;
            if (stream.readFile(paletteName) == 1 && paletteRecord(stream, &count, &damage) == nullptr)
                nameDamaged(damage, paletteName);
        }
    }
    return readCache32(joined(cacheBase, ".bin"), depth, rebuild);
}

const unsigned char* SGI::readPixelRecord(Binary& stream, String const& name, int bytesPerPixel, int* w, int* h,
                                          int* bytes, bool* damaged)
{
    if (stream.readFile(name) != 1)
        return nullptr;
    std::string damage;
    const unsigned char* payload = pixelRecord(stream, bytesPerPixel, w, h, &damage);
    if (!damage.empty()) {
        nameDamaged(damage, name);
        *damaged = true;
    }
    if (payload == nullptr || !byteCount(*w, *h, bytesPerPixel, bytes))
        return nullptr;
    return payload;
}

int SGI::readCache16(String const& name, bool* damaged)
{
    Binary stream;
    int w = 0, h = 0, bytes = 0;
    const unsigned char* payload = readPixelRecord(stream, name, 2, &w, &h, &bytes, damaged);
    if (payload == nullptr)
        return 0;
    auto* words = static_cast<uint16_t*>(M::mallocx(static_cast<unsigned>(bytes), &memoryId16));
    if (words == nullptr)
        return 0;
    const int n = w * h;
    for (int i = 0; i < n; ++i)
        words[i] = static_cast<uint16_t>(payload[2 * i] | (payload[2 * i + 1] << 8));
    releasePixels16();
    pixels16 = words;
    width = w;
    height = h;
    return 1;
}

int SGI::readCache8(String const& name, bool* damaged)
{
    Binary stream;
    int w = 0, h = 0, bytes = 0;
    const unsigned char* payload = readPixelRecord(stream, name, 1, &w, &h, &bytes, damaged);
    if (payload == nullptr)
        return 0;
    auto* indices = static_cast<uint8_t*>(M::mallocx(static_cast<unsigned>(bytes), &memoryId8));
    if (indices == nullptr)
        return 0;
    std::memcpy(indices, payload, static_cast<size_t>(bytes));
    releasePixels8();
    pixels8 = indices;
    width = w;
    height = h;
    addMemory(bytes);
    System::println(name);
    System::println(w);
    System::println(h);
    return 1;
}

int SGI::readPaletteCache(String const& name, bool* damaged)
{
    Binary stream;
    if (stream.readFile(name) != 1)
        return -1;
    int count = 0;
    std::string damage;
    const unsigned char* payload = paletteRecord(stream, &count, &damage);
    if (payload == nullptr) {
        nameDamaged(damage, name);
        *damaged = true;
        return 0;
    }
    const int length = 4 * count;
    auto* entries = new IntArrayList(count);
    if (entries->size != count) {
        delete entries;
        return 0;
    }
    for (int e = 0; e < count; ++e)
        entries->setInt(static_cast<int>(littleEndian32(payload + 4 * e)), e);
    delete palette;
    palette = entries;
    paletteSize = count;
    System::println(count);
    System::println(name);
    System::println("PaletteSize");
    System::println(length);
    return 1;
}

int SGI::readCache32(String const& name, int depth, bool* damaged)
{
    Binary stream;
    int w = 0, h = 0, bytes = 0;
    const unsigned char* payload = readPixelRecord(stream, name, 4, &w, &h, &bytes, damaged);
    if (payload == nullptr)
        return 0;
    System::println(name);

    heightMapScale = stream.getFloat(0);
    lodBias = stream.getFloat(1);
    textureWidth = stream.getFloat(2);
    textureHeight = stream.getFloat(3);
    maxSamples = stream.getInt(2);
    minSamples = stream.getInt(3);
    shadowSoftening = stream.getFloat(4);
    heightBiasP = stream.getFloat(5);
    heightMapScaleP = stream.getFloat(6);
    numberOfP = stream.getInt(4);

    const int n = w * h;
    if (depth == 16) {
        // Only the RGB565 buffer is kept.
        auto* words16 = static_cast<uint16_t*>(M::mallocx(static_cast<unsigned>(2 * n), &memoryId16));
        if (words16 == nullptr)
            return 0;
        for (int i = 0; i < n; ++i) {
            const unsigned char* in = payload + 4 * i;
            words16[i] = rgb565(in[2], in[1], in[0]);
        }
        releasePixels16();
        pixels16 = words16;
        width = w;
        height = h;
        return 1;
    }

    auto* words = static_cast<uint32_t*>(M::mallocx(static_cast<unsigned>(bytes), &memoryId32));
    if (words == nullptr)
        return 0;
    releasePixels32();
    pixels32 = words;
    width = w;
    height = h;
    if (depth == 8) {
        // The palette builder takes the file's words as they are, fourth byte
        // included; only the 8-bit buffer is kept.
        for (int i = 0; i < n; ++i)
            words[i] = littleEndian32(payload + 4 * i);
        uint8_t* indices = createPaletteFrom32BitTexture();
        releasePixels32();
        releasePixels8();
        pixels8 = indices;
        if (indices == nullptr) {
            width = 0;
            height = 0;
            return 0;
        }
        return 1;
    }
    if (Engine3dSettings::getInstance()->openGLMode == 1) {
        auto* out = reinterpret_cast<unsigned char*>(words);
        for (int i = 0; i < n; ++i) {
            const unsigned char* in = payload + 4 * i;
            out[4 * i] = in[2];
            out[4 * i + 1] = in[1];
            out[4 * i + 2] = in[0];
            out[4 * i + 3] = 0;
        }
    } else {
        for (int i = 0; i < n; ++i)
            words[i] = littleEndian32(payload + 4 * i) & 0x00FFFFFF;
    }
    return 1;
}

namespace {

// A cache that cannot be written leaves the image as loaded: its pixels
// are kept, the folder named once a run.
void writeCache(Binary& stream, String const& name)
{
    if (stream.writeToFile(name) != 1)
        UnwritableCacheFolder::report(name.getString(), FileTools::lastWriteError());
}

}  // namespace

int SGI::createBinaryData(String cacheBase, int depth)
{
    if (pixels32 == nullptr)
        return 0;
    // Every read is served from the packed store: a cache written now could
    // never be read, so none is (the pixels made below are kept all the same).
    const bool writes = !FileTools::storeServesReads();
    const int n = width * height;
    Binary stream;
    stream.addInt(width);
    stream.addInt(height);
    if (depth == 24) {
        std::vector<unsigned char> bytes(static_cast<size_t>(n) * 4);
        for (int i = 0; i < n; ++i) {
            int r = 0, g = 0, b = 0;
            channels(i, &r, &g, &b);
            putLittleEndian32(&bytes[4 * static_cast<size_t>(i)], static_cast<uint32_t>((r << 16) | (g << 8) | b));
        }
        stream.addCharBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
        const String name = joined(cacheBase, ".bin");
        System::println(name);
        if (writes)
            writeCache(stream, name);
        return 1;
    }
    if (depth == 16) {
        releasePixels16();
        pixels16 = make16From32(&memoryId16);
        if (pixels16 != nullptr) {
            std::vector<unsigned char> bytes(static_cast<size_t>(n) * 2);
            for (int i = 0; i < n; ++i) {
                bytes[2 * static_cast<size_t>(i)] = static_cast<unsigned char>(pixels16[i]);
                bytes[2 * static_cast<size_t>(i) + 1] = static_cast<unsigned char>(pixels16[i] >> 8);
            }
            stream.addCharBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
            const String name = joined(cacheBase, "_16.bin");
            System::println(name);
            if (writes)
                writeCache(stream, name);
        }
        return 1;
    }
    if (depth == 8) {
        releasePixels8();
        pixels8 = createPaletteFrom32BitTexture();
        if (pixels8 != nullptr) {
            stream.addCharBuffer(reinterpret_cast<const char*>(pixels8), n);
            const String name = joined(cacheBase, "_8.bin");
            System::println(name);
            if (writes)
                writeCache(stream, name);
        }
        if (palette != nullptr && palette->size > 0) {
            std::vector<unsigned char> bytes(static_cast<size_t>(palette->size) * 4);
            for (int e = 0; e < palette->size; ++e)
                putLittleEndian32(&bytes[4 * static_cast<size_t>(e)], static_cast<uint32_t>(palette->getInt(e)));
            Binary entries;
            entries.addInt(palette->size);
            entries.addCharBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
            const String name = joined(cacheBase, "_Palette.bin");
            System::println(name);
            if (writes)
                writeCache(entries, name);
        }
        return 1;
    }
    return 0;
}
