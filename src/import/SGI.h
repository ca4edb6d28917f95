#pragma once
// The system's one image type: a name, a size and up to three pixel buffers,
// one per frame depth, plus the image's own 8-bit palette and its per-scene
// 8-bit copies. Loaded by name from texture cache files or an SGI ".rgb"
// source (see readFileAndConvertToRaw32).
//
// Pixel layouts (rows from the top of the picture down, back to back):
//   pixels32  width × height words. Software rendering: 0x00RRGGBB in host
//             order (alpha, where present, in bits 24-31). OpenGL mode: the
//             bytes R, G, B, A in memory order (as handed to GL_RGBA).
//   pixels16  width × height RGB565 words in host order.
//   pixels8   width × height palette indices (own palette, or a scene's
//             palette for a per-scene copy).
// Each buffer is null when absent. Buffers are released by the image: through
// their cache stream when one holds them, else with M::freex and their id.
//
// Ownership: the image owns its buffers, palette, reader, cache streams,
// ColourBit, Fire, mip-map chain (not the level-0 image, which is itself)
// and the texture scene list with its copies; it never owns screenHandler.
// A failed load leaves width and height 0 and no buffers; a source that is
// there but cannot be read is named in one line on stderr, once a run.
// Main thread only.

#include <cstdint>
#include <string>

#include "String.h"

class Binary;
class BinaryInput;
class ColourBit;
class Fire;
class IntArrayList;
class SGIObject;
class ScreenHandler;
template <class T>
class ObjectArrayList;

class SGI {
public:
    // Empty image: no name, no buffers, size 0, kind -3, no ColourBit.
    SGI();
    // Blank image with all three buffers zeroed; counts 7·w·h bytes.
    SGI(int w, int h);
    // Blank image with only the buffer of depth (24, 16 or 8) zeroed; other
    // depths allocate nothing.
    SGI(int w, int h, int depth);
    // Record only: nothing is read. Kind 1 when the name's last component
    // begins with "Bump", else kind.
    SGI(String name, ScreenHandler* handler, int kind);
    // Stores the name and loads the image at once.
    explicit SGI(String name);
    SGI(ScreenHandler* handler, int w, int h, int kind);
    ~SGI();
    SGI(SGI const&) = delete;
    SGI& operator=(SGI const&) = delete;

    // Loading (empty name: nothing happens).
    void readAndLoadSoftware();
    // As readAndLoadSoftware, then drops the 32-bit buffer.
    void readAndLoad();
    // Big-endian width (offset 6) and height (offset 8) as unsigned 16-bit
    // values into width and height; returns the height.
    int readHeader(BinaryInput* in);
    // 1 when in holds a verbatim SGI file of 4 one-byte channels whose planes
    // fit in the file (magic 474); anything else is refused.
    static int isReadableSgi(BinaryInput* in);
    // Why isReadableSgi refuses in, as one line names it; empty when it
    // does not.
    static std::string unreadableReason(BinaryInput* in);
    // Decodes the planes of in into out (width × height words, as readHeader
    // left them). Returns 1, or 0 without writing when the file is refused or
    // its size differs from width and height.
    int convertSgiToRaw32(BinaryInput* in, char* out);
    // readHeader, allocate pixels32, decode; 1 on success.
    int convertSgiToRaw32(BinaryInput* in);
    // New RGB565 buffer from pixels32 (caller owns it, M::freex); null when
    // there are no 32-bit pixels or no memory.
    uint16_t* convertFrom32to16();

    // Texture load road: cache files of the frame depth first, else the
    // ".rgb" source, whose conversion writes the caches. 1 when loaded.
    int readFileAndConvertToRaw32();
    // Reads the cache files of depth for cacheBase; 1 when pixels were read.
    int readBinaryData(String cacheBase, int depth);
    // Derives the buffer of depth from pixels32 and writes its cache files;
    // 0 without 32-bit pixels or for a depth other than 8, 16 and 24.
    int createBinaryData(String cacheBase, int depth);

    // Own palette from pixels32, most frequent colour first; returns a new
    // width × height index buffer (caller stores it) or null when there is
    // no memory, in which case palette and paletteSize stay as they were.
    uint8_t* createPaletteFrom32BitTexture();
    // Creates n empty per-scene slots once; later calls do nothing.
    void createTextureSceneList(int n);
    ObjectArrayList<SGI>* getTextureSceneList() { return textureSceneList; }
    // 8-bit buffer of the copy for palette p; null when there is none.
    uint8_t* getBuffer8(int p);

    // Mip-map chain: slot 0 wraps this image, slot s ≥ 1 an image of 32-bit
    // pixels only, the previous level halved; mipMapLevels of them are used
    // by the upload and the alpha pass (256 × 256 gives 7, 2 × 2 gives 0).
    // A chain built before is removed first.
    void createMipMaps();
    // Deletes the level images of slots 1 and up and the chain; keeps
    // mipMapLevels.
    void removeMipMap();
    // New buffer of ceil(w/fx) × ceil(h/fy) pixels (pixelAllocator, id),
    // each the box average of bytes 0-2 of its fx × fy block (fewer at the
    // right and bottom edges), byte 3 zero. Null when src is null, a size or
    // factor is below 1, or there is no memory.
    static uint32_t* reduce_mipmap(const uint32_t* src, int w, int h, int fx, int fy, int* id);
    // The same filter on 0x00RRGGBB words into dst (ceil(w/fx) × ceil(h/fy)
    // words), top byte 0. Does nothing on the refusals above.
    static void reduce_mipmap_without_alloc(const uint32_t* src, uint32_t* dst, int w, int h, int fx, int fy);

    // Nearest-neighbour resample of the buffer of the frame depth to w × h.
    // 24 and 16: that buffer only. 8: the per-scene copies and the own 8-bit
    // buffer together, all or nothing (nothing without a texture scene list);
    // with paletteNumber -1 the own buffer takes the last resampled copy.
    // Every buffer kept stays width × height, and so do the copies' sizes.
    // Sizes below 1 or a failed allocation change nothing.
    void resizeTexture(int w, int h, int paletteNumber);
    // New newW × newH buffer, pixel (x, y) = src[floor(x·w/newW) +
    // w·floor(y·h/newH)]; null on a refusal as above.
    static uint32_t* resizePixels(const uint32_t* src, int w, int h, int newW, int newH, int* id);

    // OpenGL mode: once per image, alpha of every used level becomes alpha
    // where the pixel is not pure black, else 0. Any mode: marks it done.
    void changeALPHA(unsigned char alpha);
    // OpenGL mode, no texture yet: a texture object (through Gl::current())
    // with repeat wrapping, nearest filtering, and the mip-map levels when a
    // chain exists. Left bound. Prints "error 0" when no name is given.
    void generateOpenGLTexture();
    // Unbinds, deletes the texture object and sets its name to 0.
    void deleteOpenGLTexture();
    // Starts a fire on the 32-bit pixels (removing the chain) unless one
    // burns or there are none. In OpenGL mode it draws R, G, B, A bytes.
    void initFire(int dispersalMode, int speckleValueA, int speckleValueB, int rowDivisor, int warmUpPasses,
                  float stepPeriod);
    // One fire frame, then in OpenGL mode the pixels re-uploaded into the
    // texture. The fire draws only while the image keeps its starting size.
    void fireLoop(float dt);

    // Allocator of the mip-map and resize buffers: M::mallocx unless
    // a test installs one that fails.
    using PixelAllocator = void* (*)(unsigned int size, int* memoryId);
    static PixelAllocator pixelAllocator;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    uint32_t* getBuffer() const { return pixels32; }
    uint16_t* getBuffer16() const { return pixels16; }
    uint8_t* getBuffer8() const { return pixels8; }
    String getInternFileName() const { return fileName; }
    static int getTotalMemorySize() { return totalMemorySize; }
    int getTimesUsed() const { return timesUsed; }
    void addTimesUsed() { ++timesUsed; }

    // Fixed answers kept for callers of the original interface.
    int textureLoaded() { return 0; }
    int fixSurfaceAcc() { return 0; }
    int fixCompressedSurfaceAcc() { return 0; }
    int fix3dAccTexture() { return 0; }
    int fix3dAccCompressedTexture() { return 0; }
    int fix3dAccBumpTexture() { return 0; }
    int readCompressedTextureAndConvert(String, String) { return -1; }
    void clearBuffer(int) {}
    void fillBuffer(int*) {}
    void clear() {}
    void textureExistElseLoad() {}
    void resetDisplacementMapping();
    // Sets the ten displacement parameters from the key/value file
    // root + "/DisplacementData/" + base name + ".txt"; a missing key gives 0.
    void loadDisplacementData();

    // Base name (last component without its extension) and root (the name
    // without its last two components), empty when the name lacks them.
    static String baseName(String const& name);
    static String rootName(String const& name);

    // Load level of the image as the mesh's texture loader marks it: 0 not
    // requested, 1 plain, 2 and 3 with the loader's flags. First field.
    int loadLevel = 0;

    // Displacement-mapping parameters; nothing in the player reads them.
    float heightMapScale = 0.02f;
    float lodBias = 0.01f;
    float textureWidth = 256.0f;
    float textureHeight = 256.0f;
    int maxSamples = 12;
    int minSamples = 24;
    float shadowSoftening = 0.58f;
    float heightBiasP = -0.005f;
    float heightMapScaleP = 0.01f;
    int numberOfP = 3;

    uint32_t openGLTextureName = 0;  // 0 = no texture object
    IntArrayList* palette = nullptr; // 0x00RRGGBB words, one per colour
    int paletteSize = 32;            // entries of palette once built or read
    uint32_t* pixels32 = nullptr;
    uint16_t* pixels16 = nullptr;
    uint8_t* pixels8 = nullptr;
    int width = 0;
    int height = 0;
    BinaryInput* reader = nullptr;   // only while a file is read
    Binary* cache32 = nullptr;       // a stream holding a pixel buffer, if any
    Binary* cache16 = nullptr;
    Binary* cache8 = nullptr;
    ScreenHandler* screenHandler = nullptr;
    ColourBit* colourBit = nullptr;
    String fileName;
    int imageKind = -2;              // -3 empty or mip level, -2 blank/loaded, 1 bump
    int timesUsed = 0;
    Fire* fire = nullptr;
    unsigned char alphaDone = 0;
    ObjectArrayList<SGIObject>* mipMaps = nullptr;
    int mipMapLevels = 11;
    ObjectArrayList<SGI>* textureSceneList = nullptr;
    int memoryId32 = -1;
    int memoryId16 = -1;
    int memoryId8 = -1;

    // Bytes of pixel memory ever allocated by blank images and 8-bit reads;
    // never decreased.
    static int totalMemorySize;

private:
    void releasePixels32();
    void releasePixels16();
    void releasePixels8();
    void releaseAllPixels();
    // False when w × h × bytesPerPixel is negative or does not fit an int.
    static bool byteCount(int w, int h, int bytesPerPixel, int* bytes);
    static void addMemory(long long bytes);
    // Allocates a zeroed buffer of bytes through M::mallocx; null when none.
    static void* allocateZeroed(int bytes, int* memoryId);
    bool isAlphaName() const;
    // Channels of pixel i of pixels32 in the layout of the current mode.
    void channels(int i, int* r, int* g, int* b) const;
    uint16_t* make16From32(int* memoryId);
    static uint16_t rgb565(int r, int g, int b)
    {
        return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
    }
    // The pixel record of cache file name, read into stream (which owns the
    // bytes); w, h and its size in bytes. Null when the file is missing or
    // the record unusable; a file whose records disagree with its length or
    // its size records is named and sets *damaged.
    static const unsigned char* readPixelRecord(Binary& stream, String const& name, int bytesPerPixel, int* w,
                                                int* h, int* bytes, bool* damaged);
    // readBinaryData; *rebuild is set when a cache there must be made anew
    // from the source: one is damaged (and named), or the 8-bit pixels lack
    // their palette.
    int readBinaryData(String const& cacheBase, int depth, bool* rebuild);
    int readCache32(String const& name, int depth, bool* damaged);
    int readCache16(String const& name, bool* damaged);
    int readCache8(String const& name, bool* damaged);
    // 1 read, 0 not read; -1 when there is no file to read (or it is empty).
    int readPaletteCache(String const& name, bool* damaged);
    void resizeTexture8(int w, int h, int paletteNumber);
};
