#pragma once
// One loaded LightWave object: the object reader and the mesh it builds.
//
// Ownership: the mesh owns every list and object its fields point to, with
// their elements (SGIObject wrappers included), except imageList,
// textureImageList, screenHandler and the SGI images (the engine's),
// firstLayerU1..firstLayerV3 (views into cornerU1..cornerV3) and the
// preCached* pointers (views into the layer-list roots).
//
// Reading: deriveCachePaths() turns objectPath into baseName and the three
// cache paths; parseObjectFile() reads objectPath (LWO2, or the older LWOB;
// any other FORM type is refused) into the lists. Chunk handlers take the tag
// and the payload length and return 1 when they consumed the chunk, 0 when it
// is not theirs (the loop then skips it). Big-endian throughout.
//
// Surface numbers: while parsing, a triangle's surface is first a position
// in tagNames; fixPolygonSurfacesOrder() turns it into a position in
// surfaceNames, the order every per-surface list is indexed by.
// Packed surface colour while parsing: 0xRRGGBB00, -1 none.
//
// Fields are read directly by the scene items and the draws. Main thread only.

#include "FPoint.h"
#include "FileTools.h"
#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "ObjectArrayList.h"
#include "ObjectLinkedList.h"
#include "SGIObject.h"
#include "String.h"
#include "StringArrayList.h"
#include "StringLinkedList.h"
#include "SurfaceValues.h"
#include "VertexListData.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class BackFaceCull;
class Binary;
class BinaryInput;
class LightHandler;
class SGI;
class ScreenHandler;

class LwoLoader {
public:
    // Keyed by texture channel, then by map name.
    template <class T>
    using ChannelMaps = ObjectLinkedList<ObjectLinkedList<T>>;
    // A texture layer's per-surface values, keyed by channel; sparse (see
    // SurfaceValues). A UV map name reads "" where a surface names none.
    using LayerFloats = ObjectLinkedList<SurfaceValues<float>>;
    using LayerInts = ObjectLinkedList<SurfaceValues<int>>;
    using LayerNames = ObjectLinkedList<SurfaceValues<std::string>>;

    LwoLoader(ObjectLinkedList<SGI>* imageList, ObjectLinkedList<SGI>* textureImageList,
              ScreenHandler* screenHandler);
    ~LwoLoader();
    LwoLoader(LwoLoader const&) = delete;
    LwoLoader& operator=(LwoLoader const&) = delete;

    // --- lifecycle (LwoLoader.cpp) ---
    // Nulls every list pointer without releasing anything; construction only.
    void reset();
    // Releases groups of lists by mode: 0 everything remove knows, 2 keeps
    // geometry, triangle surfaces and cached texture data, any other mode
    // keeps geometry only. Null fields are skipped.
    void remove(int mode);
    // Layer-list roots, boneWeights and meshTextures (never the SGI images).
    void finalRemove();
    // finalRemove() without boneWeights.
    void clear();
    void loadLwo(bool colourTextures, bool allTextures);
    void surfForward() { ++currentSurface; }
    void createVerticesSurfaceType();

    // Members kept for callers that expect them; they have no effect.
    void existElseLoad() {}
    int existElseLoadNewFormat(Binary*) { return 0; }
    int existElseLoadNewFormat(Binary*, ObjectLinkedList<ObjectLinkedList<ObjectArrayList<SGIObject>>>*,
                               ObjectLinkedList<ObjectLinkedList<ObjectArrayList<IntArrayList>>>*,
                               ObjectLinkedList<ObjectLinkedList<IntArrayList>>*)
    {
        return 0;
    }
    int convertBinToBump(String) { return 1; }
    void computeTangentsMatricesForEachVertex() {}
    void calculateTangent() {}
    void reDirectVertices() {}
    void fix3dAcc() {}
    void getVerticesInVertexBufferXYZ(float*, float*, float*, int) {}
    void setVerticesInVertexBufferXYZ(float, float, float, int) {}

    // --- object reader (LwoLoaderParse.cpp) ---
    // Creates the empty lists a parse fills; does not release older ones.
    void init();
    // baseName and the cache paths from objectPath; prints the load line.
    void deriveCachePaths();
    // Parses objectPath into this mesh. Returns the read status of the file
    // (1 read and parsed; 0 missing, 2 no name, 3 empty or unreadable, a
    // FORM type other than LWO2 and LWOB (no parse), or a damaged file: one
    // that is not a whole form or whose chunks do not fit it). A damaged
    // file keeps whatever its chunks gave; parseFault says what is wrong.
    int parseObjectFile();
    // Parses an object held in memory as parseObjectFile() parses the file
    // (status 3 for no bytes): nothing is read from the disk and nothing
    // written, "map.txt" included. For tools and fuzzing; the player reads
    // files.
    int parseObjectBytes(const char* bytes, int size);
    // The chunk handlers of the texture block that only steer the loop.
    int computeChunkBLOK(String& tag, int length);
    int computeChunkTMAP(String& tag, int length);

    // --- geometry chunks (LwoLoaderChunks.cpp) ---
    int computeChunkPNTS(String& tag, int length);
    int computeChunkSRFSORTAGS(String& tag, int length);
    int computeChunkPOLS(String& tag, int length);
    int computeChunkPTAG(String& tag, int length);

    // --- surface chunks (LwoLoaderSurfaces.cpp) ---
    int computeChunkCOLR(String& tag, int length);
    int computeChunkSPEC(String& tag, int length);
    int computeChunkTRAN(String& tag, int length);
    int computeChunkFLAG(String& tag, int length);
    int computeChunkSMAN(String& tag, int length);
    void fixPolygonSurfacesOrder();

    // --- normals (LwoLoaderNormals.cpp) ---
    // Object-space triangle normals (length twice the area) and unit-normal
    // plane distances of the first n triangles; zeroes the transformed normals.
    void makeNormalsWithDistance(int n);
    // As above with unit normals; replaces the transformed normals too.
    void makeNormalsWithDistanceCollision(int n);
    // Collision normal lists and one smoothed vertex-normal set per surface
    // (empty for a surface no triangle uses).
    void createVertexNormals();
    void makeNormals();
    void makeNormalsCalculated(float m[4][4]);
    void makeNormalsCalculatedNotProportionalBones(float m[4][4]);
    void makeNormalsForObjectNotProportional();
    void makeNormalsForObjectProportional();
    void makeNormalsForBonesObjectProportional();
    void makeVerticesNormals();
    void makeNormalsCalculated();
    void createNormalsForLayers();
    void normaliseVectorForEachVertex();

    // --- loading through the vertex-list caches (LwoLoaderScan.cpp) ---
    // Loads the mesh of path: from its raw vertex list, else its text vertex
    // lists, else by parsing the object file, writing its ".vertexe" and
    // rebuilding from the caches that gives. 1 when a mesh was loaded;
    // otherwise the status of the last cache read, and the caller deletes the
    // mesh. The folders "vertex", "vertexe", "vertbin" must exist beside the
    // object file (a missing one is reported on stderr). An object file that
    // cannot be read or parsed writes no cache and, when no cache loads, is
    // named in one line on stderr. A cache without points or triangles whose
    // object file is there is no copy of it (a failed read of older builds
    // wrote it): it is removed and rebuilt. The mode and the int argument are
    // not used.
    int scanLwoFile(String path);
    int scanLwoFile(String path, int mode);
    int scanLwoFile(int unused);

    // What a first load knows of the caches it has just written: values
    // holds what the ".vertexe" reads back as and, once the raw list is
    // written from it, what that list holds.
    struct WrittenLists {
        VertexListData values;
        FileTools::Written text;  // the ".vertexe" as written
        FileTools::Written raw;   // the raw list as written; known only with values
    };

    // --- text vertex lists (LwoLoaderCacheText.cpp) ---
    // Mode 1: geometry to vertexCachePath; mode 2: geometry, the first
    // texture layer and the first weight map to vertexeCachePath; any other
    // mode writes nothing. A failed write is reported on stderr.
    void saveVertexList(int mode);
    // As saveVertexList(mode), keeping what was written (mode 2 only): true
    // when the ".vertexe" was written whole (the file as left in
    // written->text), or could not be written and is held (written->text
    // marked held), and written->values holds what reading it back gives.
    // A cache that cannot be written is named once per folder and run.
    bool saveVertexList(int mode, WrittenLists* written);
    // ".vertex" (cacheState 1), else the raw list (cacheState 2), else the
    // ".vertexe", which also writes both binary lists. 1 when the mesh came
    // from the ".vertex" or the raw list; after a ".vertexe" the ".vertex"
    // read status (not 1); when nothing loads cacheState 0 and a status
    // other than 1. A damaged list is skipped like a missing one.
    int readVertexList();
    // As readVertexList(); a cache found as written describes it is not read
    // again: its values are taken from written. A first load's first rebuild
    // (the ".vertexe" known, the raw list written whole) is left unbuilt for
    // the rebuild that follows it after remove(2) (see unbuiltList); a load
    // that finds one left settles it by its end.
    int readVertexList(WrittenLists* written);
    int readVertexListOnce(WrittenLists* written);

    // --- binary vertex lists (LwoLoaderCacheBinary.cpp) ---
    // Rebuilds the mesh from the raw list (vertbinCachePath + "2"); the
    // texture part only when cacheState is 2. 1 when loaded, else the read
    // status (3 for a damaged list), the mesh unchanged.
    int readBinList();
    int readBinList(WrittenLists* written);

    // --- texture groups (LwoLoaderTextureGroups.cpp) ---
    // Builds trianglesByTexture once: group 0 the untextured triangles,
    // group k + 1 those of textureLWOInternList's name k.
    void sortByTextures();
    // Texture names, slots and int lists from a chunked stream into the
    // binary* fields; 0 for a null stream. No caller in the player.
    int existElseLoad(Binary* stream);

    // --- per-frame transforms (LwoLoaderTransform.cpp) ---
    // Creates the per-frame lists and backFaceCull once; binds lightHandler
    // (replaced every call) to them.
    void initBackFaceCull();
    void initLightHandler();
    // Vertices into transformedX..Z: only those of visible triangles, every
    // one, or every bone-deformed one. Row vectors, translation in row 3.
    void calculateRotation(float m[4][4]);
    void calculateRotation2(float m[4][4]);
    void calculateRotationBones(float m[4][4]);
    // Points scaled by (sx, sy, sz), then placed by m, into collisionX..Z;
    // the second also unit normals and plane distances per triangle.
    void calcCollisionRotation(float m[4][4], float sx, float sy, float sz);
    void calcCollisionRotationWithNormals(float m[4][4], float sx, float sy, float sz);
    void setViewPort(int w, int h, float z);

    // --- texture blocks, clips and layers (LwoLoaderTextures.cpp) ---
    // Block handlers store at currentSurface of currentChannel's layer.
    // Rotations are kept in degrees (radians x 180 / 3.14).
    int computeChunkIMAP(String& tag, int length);
    int computeChunkVMAP1(String& tag, int length);
    int computeChunkWRPW(String& tag, int length);
    int computeChunkWRPH(String& tag, int length);
    int computeChunkSIZE(String& tag, int length);
    int computeChunkCNTR(String& tag, int length);
    int computeChunkAXIS(String& tag, int length);
    int computeChunkIMAG(String& tag, int length);
    int computeChunkROTA(String& tag, int length);
    int computeChunkPROJ(String& tag, int length);
    // Clip file name -> "data/texturer/<base>.rgb" in clipPaths.
    int computeChunkCLIP(String& tag, int length);
    int computeChunkTIMG(String& tag, int length);
    // 1 when the channel's layer was made; 0 when it has one, or when the
    // surface lists (TAGS/SRFS) do not exist yet.
    int addTextureLayer(String channel);
    // One SGIObject per layer and clip; new SGI records go to imageList.
    void setUpTextureSurfaces();

    // --- older-format texture sub-chunks (LwoLoaderLegacyTextures.cpp) ---
    int computeChunkTFLG(String& tag, int length);
    int computeChunkTSIZ(String& tag, int length);
    int computeChunkTCTR(String& tag, int length);
    int computeChunkTFP0(String& tag, int length);
    int computeChunkTFP1(String& tag, int length);
    int computeChunkTWRP(String& tag, int length);
    int computeChunkVTRN(String& tag, int length);
    int computeChunkCTEX(String& tag, int length);
    int computeChunkBTEX(String& tag, int length);

    // --- texture coordinates (LwoLoaderProjection.cpp) ---
    // cornerU1..cornerV3: one list per layer, one float per triangle.
    void calcTextureMapping();
    // u, v of one corner (0..2) in one channel; unchanged without projection.
    void calcUVForAVertices(int triangle, int corner, float* u, float* v, String channel);
    // (x, y, z) rotated by bank, pitch, heading (degrees) into out.
    void initRotate(float x, float y, float z, float heading, float pitch, float bank, float* outX, float* outY,
                    float* outZ);

    // --- vertex maps (LwoLoaderVertexMaps.cpp) ---
    int computeChunkVMAP2(String& tag, int length);
    int computeChunkVMAD(String& tag, int length);
    // Discontinuous UVs over the channel's corner coordinates; appends the
    // map names to "map.txt".
    void calcVMAD(String channel);
    void calcRGBVMAD();

    // --- corner colours, 8-bit colour table (LwoLoaderColours.cpp) ---
    int computeChunkVCOL(String& tag, int length);
    void calcColour(String channel);
    void calcVMAP(String unused);
    // Made once with n palette slots of one index per triangle (all 1).
    void createSurfaceColour8Bit(int n);
    // The slot's list, or null (no table, slot outside or empty).
    IntArrayList* getSurfaceColour8Bit(int palette);

    // --- texture load levels, pointer cache (LwoLoaderTextureLoad.cpp) ---
    // The level a load request leaves: 0 not requested, 1 requested, 2 with
    // colour textures, 3 with all; a request only ever raises 0 or 1 (a plain
    // request only 0), any other level stays.
    static int raisedLoadLevel(int level, bool colourTextures, bool allTextures);
    void loadLwoAndTextures(bool colourTextures, bool allTextures);
    void loadTextures(bool colourTextures, bool allTextures);
    void loadTextures(ObjectLinkedList<SGIObject>* list, bool colourTextures, bool allTextures);
    void preCachLwo();

    // --- fields, in declaration order ---
    int surfaceCount = 0;
    ObjectArrayList<IntArrayList>* trianglesByTexture = nullptr;
    ObjectArrayList<FPoint>* vertexVectorsA = nullptr;
    ObjectArrayList<FPoint>* vertexVectorsB = nullptr;
    ObjectArrayList<FPoint>* vertexVectorsC = nullptr;
    ObjectLinkedList<ObjectArrayList<SGIObject>>* layerImages = nullptr;
    ObjectLinkedList<SGI>* imageList = nullptr;
    ObjectLinkedList<SGI>* textureImageList = nullptr;
    ScreenHandler* screenHandler = nullptr;
    StringLinkedList* clipPaths = nullptr;
    StringLinkedList* clipNames = nullptr;
    LayerNames* layerUvMapName = nullptr;
    BinaryInput* binaryInput = nullptr;
    FloatArrayList* vertexX = nullptr;
    FloatArrayList* vertexY = nullptr;
    FloatArrayList* vertexZ = nullptr;
    ChannelMaps<FloatArrayList>* uvMapU = nullptr;
    ChannelMaps<FloatArrayList>* uvMapV = nullptr;
    ChannelMaps<IntArrayList>* uvMapVertices = nullptr;
    ChannelMaps<FloatArrayList>* weightMapValues = nullptr;
    ChannelMaps<IntArrayList>* weightMapVertices = nullptr;
    ChannelMaps<IntArrayList>* colourMapValues = nullptr;
    ChannelMaps<IntArrayList>* colourMapVertices = nullptr;
    ChannelMaps<FloatArrayList>* uvVmadU = nullptr;
    ChannelMaps<FloatArrayList>* uvVmadV = nullptr;
    ChannelMaps<IntArrayList>* uvVmadVertices = nullptr;
    ChannelMaps<IntArrayList>* uvVmadPolygons = nullptr;
    ObjectLinkedList<StringLinkedList>* uvVmadNames = nullptr;
    ObjectLinkedList<StringLinkedList>* colourVmadNames = nullptr;
    ObjectLinkedList<StringLinkedList>* colourMapNames = nullptr;
    ChannelMaps<IntArrayList>* colourVmadValues = nullptr;
    ChannelMaps<IntArrayList>* colourVmadVertices = nullptr;
    ChannelMaps<IntArrayList>* colourVmadPolygons = nullptr;
    IntArrayList* cornerA = nullptr;
    IntArrayList* cornerB = nullptr;
    IntArrayList* cornerC = nullptr;
    IntArrayList* triangleSurfaces = nullptr;
    IntArrayList* trianglePolygons = nullptr;
    IntArrayList* polygonTags = nullptr;
    LayerInts* layerImageIndex = nullptr;
    LayerInts* layerProjection = nullptr;
    ObjectLinkedList<IntArrayList>* surfaceColours = nullptr;
    ObjectArrayList<IntArrayList>* surfaceColourTable = nullptr;
    ObjectLinkedList<FloatArrayList>* surfaceTransparency = nullptr;
    ObjectLinkedList<FloatArrayList>* surfaceSpecularity = nullptr;
    ObjectLinkedList<StringArrayList>* surfaceVertexColourMaps = nullptr;
    LayerInts* layerWidthWrapMode = nullptr;
    LayerInts* layerHeightWrapMode = nullptr;
    LayerInts* layerAxis = nullptr;
    LayerFloats* layerSizeX = nullptr;
    LayerFloats* layerSizeY = nullptr;
    LayerFloats* layerSizeZ = nullptr;
    LayerFloats* layerCentreX = nullptr;
    LayerFloats* layerCentreY = nullptr;
    LayerFloats* layerCentreZ = nullptr;
    ObjectLinkedList<FloatArrayList>* cornerU1 = nullptr;
    ObjectLinkedList<FloatArrayList>* cornerV1 = nullptr;
    ObjectLinkedList<FloatArrayList>* cornerU2 = nullptr;
    ObjectLinkedList<FloatArrayList>* cornerV2 = nullptr;
    ObjectLinkedList<FloatArrayList>* cornerU3 = nullptr;
    ObjectLinkedList<FloatArrayList>* cornerV3 = nullptr;
    ObjectLinkedList<IntArrayList>* cornerColour1 = nullptr;
    ObjectLinkedList<IntArrayList>* cornerColour2 = nullptr;
    ObjectLinkedList<IntArrayList>* cornerColour3 = nullptr;
    LayerFloats* layerRotationH = nullptr;
    LayerFloats* layerRotationP = nullptr;
    LayerFloats* layerRotationB = nullptr;
    FloatArrayList* triangleNormalX = nullptr;
    FloatArrayList* triangleNormalY = nullptr;
    FloatArrayList* triangleNormalZ = nullptr;
    FloatArrayList* transformedNormalX = nullptr;
    FloatArrayList* transformedNormalY = nullptr;
    FloatArrayList* transformedNormalZ = nullptr;
    FloatArrayList* trianglePlaneDistance = nullptr;
    ObjectLinkedList<FloatArrayList>* vertexNormalSetsX = nullptr;
    ObjectLinkedList<FloatArrayList>* vertexNormalSetsY = nullptr;
    ObjectLinkedList<FloatArrayList>* vertexNormalSetsZ = nullptr;
    ObjectLinkedList<IntArrayList>* vertexNormalSetCounts = nullptr;
    ObjectLinkedList<IntArrayList>* vertexSurfaceLists = nullptr;
    ObjectLinkedList<FloatArrayList>* transformedVertexNormalSetsX = nullptr;
    ObjectLinkedList<FloatArrayList>* transformedVertexNormalSetsY = nullptr;
    ObjectLinkedList<FloatArrayList>* transformedVertexNormalSetsZ = nullptr;
    FloatArrayList* vertexLightValues = nullptr;
    LayerFloats* layerWidthWraps = nullptr;
    LayerFloats* layerHeightWraps = nullptr;
    IntArrayList* surfaceSmoothing = nullptr;
    ObjectLinkedList<ObjectLinkedList<ObjectArrayList<IntArrayList>>>* layerTriangleIndexLists = nullptr;
    ObjectLinkedList<ObjectLinkedList<IntArrayList>>* layerIndexLists = nullptr;
    ObjectLinkedList<ObjectLinkedList<ObjectArrayList<SGIObject>>>* layerTextureLists = nullptr;
    ObjectArrayList<SGIObject>* binaryTextureSlots = nullptr;
    ObjectArrayList<IntArrayList>* binaryIndexLists = nullptr;
    IntArrayList* binaryIndexPairCounts = nullptr;
    ObjectLinkedList<SGIObject>* binaryTextures = nullptr;
    ObjectArrayList<SGIObject>* preCachedTextures1 = nullptr;
    ObjectArrayList<SGIObject>* preCachedTextures2 = nullptr;
    ObjectArrayList<SGIObject>* preCachedTextures3 = nullptr;
    ObjectArrayList<SGIObject>* preCachedTextures4 = nullptr;
    ObjectArrayList<IntArrayList>* preCachedTriangleLists = nullptr;
    IntArrayList* preCachedIndices = nullptr;
    ObjectLinkedList<SGIObject>* meshTextures = nullptr;
    ObjectLinkedList<FloatArrayList>* boneWeights = nullptr;
    StringLinkedList* surfaceNames = nullptr;
    StringLinkedList* tagNames = nullptr;
    String baseName;
    int legacyLayerIndex = 0;
    bool shortChunkLengths = false;
    bool blockMode = false;
    int currentSurface = 0;
    int triangleCounter = 0;
    StringLinkedList* textureChannels = nullptr;
    String objectPath;
    bool isLwo2 = false;
    int preCacheMode = -100;
    int cacheState = -1;
    // Load state 0 to 3 (raisedLoadLevel); the engine's usage word as well.
    int textureLoadState = 0;
    String vertexCachePath;
    String vertexeCachePath;
    String vertbinCachePath;
    float workMatrices[9][4][4] = {};
    FloatArrayList* collisionX = nullptr;
    FloatArrayList* collisionY = nullptr;
    FloatArrayList* collisionZ = nullptr;
    FloatArrayList* collisionNormalX = nullptr;
    FloatArrayList* collisionNormalY = nullptr;
    FloatArrayList* collisionNormalZ = nullptr;
    FloatArrayList* collisionPlaneDistance = nullptr;
    BackFaceCull* backFaceCull = nullptr;
    IntArrayList* triangleVisible = nullptr;
    IntArrayList* vertexUseCount = nullptr;
    LightHandler* lightHandler = nullptr;
    FloatArrayList* transformedX = nullptr;
    FloatArrayList* transformedY = nullptr;
    FloatArrayList* transformedZ = nullptr;
    FloatArrayList* boneX = nullptr;
    FloatArrayList* boneY = nullptr;
    FloatArrayList* boneZ = nullptr;
    FloatArrayList* firstLayerU1 = nullptr;
    FloatArrayList* firstLayerV1 = nullptr;
    FloatArrayList* firstLayerU2 = nullptr;
    FloatArrayList* firstLayerV2 = nullptr;
    FloatArrayList* firstLayerU3 = nullptr;
    FloatArrayList* firstLayerV3 = nullptr;
    String currentChannel;
    StringLinkedList* textureLWOInternList = nullptr;
    // What the last parse found wrong with the file, as one line names it;
    // empty when it read and parsed.
    std::string parseFault;

private:
    using ChunkHandler = int (LwoLoader::*)(String&, int);

    // One channel's entries in the keyed layer lists, found by name while
    // parsing: a file may name thousands of channels, and a walk of the
    // keyed lists per block entry would make reading quadratic. Filled by
    // addTextureLayer, emptied when those lists are made or released.
    struct LayerLists {
        SurfaceValues<int>* imageIndex;
        SurfaceValues<float>* widthWraps;
        SurfaceValues<float>* heightWraps;
        SurfaceValues<int>* widthWrapMode;
        SurfaceValues<int>* heightWrapMode;
        SurfaceValues<int>* axis;
        SurfaceValues<int>* projection;
        SurfaceValues<float>* centre[3];
        SurfaceValues<float>* size[3];
        SurfaceValues<float>* rotation[3];
        SurfaceValues<std::string>* uvMapName;
    };
    std::unordered_map<std::string, LayerLists> layerListsByChannel;
    // Texture coordinates (LwoLoaderProjection.cpp): one channel's lists
    // resolved once, and the u, v of one corner through them.
    struct ChannelLayer;
    void cornerUV(ChannelLayer& layer, int triangle, int corner, float* u, float* v);
    // Vertex maps (LwoLoaderVertexMaps.cpp): calcVMAD over resolved lists.
    void calcVMADForEveryLayer();
    void applyVMAD(FloatArrayList* corners[6], SurfaceValues<std::string> const* mapNames);
    // The current channel's lists, or null.
    LayerLists const* currentLayer() const;

    // A field's list released for a fresh one (null releases it).
    template <class T>
    static void replace(T*& field, T* fresh)
    {
        delete field;
        field = fresh;
    }

    // Reader helpers (LwoLoaderParse.cpp).
    // The parse of what binaryInput holds after a read of the given status.
    // readFault: why the file's read found nothing (FileTools::lastReadFault).
    int parseInput(int status, std::string const& readFault = {});
    // Off while parsing from memory: the discontinuous-map names go to no file.
    bool appendMapNames = true;
    void readChunks();
    int offerChunk(String& tag, int length);
    int readSurfaceHeader(int payloadLength);
    void postProcessParse();
    // Normals (LwoLoaderNormals.cpp). The two makeNormalsWithDistance forms:
    // raw normals, or unit normals (degenerate triangles skipped).
    // With rawLeft (raw normals only): where it returns true every triangle
    // not listed in *rawLeft already holds what unitTriangleNormals would
    // make of its raw normal, and those listed hold their raw normals.
    // With sums as well (values zero, four per point): the unit normals of
    // the triangles below sums->upTo, which lists none of them, are
    // already added to their corners' sums, as loadedVertexNormals adds them.
    struct VertexNormalSums {
        std::vector<float> values;  // per vertex: x, y, z, count
        int upTo = 0;
    };
    bool makeTrianglePlanes(int n, bool unitNormals, std::vector<int>* rawLeft = nullptr,
                            VertexNormalSums* sums = nullptr);
    // The raw triangle normals makeNormalsWithDistance left scaled to unit
    // length: what makeNormalsForObjectProportional makes of the points.
    // With only: just the triangles listed are raw (see makeTrianglePlanes).
    // False when the normals were made from the points instead.
    bool unitTriangleNormals(std::vector<int> const* only = nullptr);
    void accumulateSurfaceNormals(int setLimit);
    // makeVerticesNormals() for a freshly loaded mesh of one set: the same
    // sums in the same order, gathered per vertex in one record (its
    // values need not be set before). With sums (from makeTrianglePlanes,
    // for the unit normals the mesh holds now) it goes on from them.
    void loadedVertexNormals(VertexNormalSums* sums = nullptr);
    // Point index: LWO2's variable-length form, LWOB's two bytes; -1 when
    // the read fails.
    int readIndex();
    // NUL-terminated name read no further than limit bytes of the char
    // count, then the pad byte that keeps an even-length name word-aligned.
    String readPaddedName(int limit);
    // SPEC/TRAN (LwoLoaderSurfaces.cpp): a float into the first list of
    // perSurface (not null) at currentSurface, then the envelope index.
    int readSurfaceFloat(ObjectLinkedList<FloatArrayList>* perSurface);
    // Texture block sub-chunks (LwoLoaderTextures.cpp): a float, or a vector
    // of three, into the current channel's lists at currentSurface, then the
    // envelope index. A vector needs all three lists (0 without them).
    int readLayerFloat(SurfaceValues<float>* LayerLists::*field);
    int readLayerVector(SurfaceValues<float>* const (LayerLists::*field)[3]);
    // Older-format CTEX/BTEX (LwoLoaderLegacyTextures.cpp): the texture type
    // name into the projection list at position; legacyLayerIndex becomes
    // layer once the list is found.
    int readLegacyProjection(int position, int layer, int length);
    // Vertex-list caches (LwoLoaderCacheRebuild.cpp). Replaces the mesh's
    // geometry (and, unless geometryOnly, its texture part) by the list's;
    // internNames: also replace textureLWOInternList (raw lists only).
    void applyVertexList(VertexListData const& list, bool geometryOnly, bool internNames);
    // The same from a raw list read in place (no decoded copy).
    void applyVertexList(VertexListData::RawView const& list, bool geometryOnly, bool internNames);
    template <class Source>
    void applySource(Source const& list, bool geometryOnly, bool internNames);
    // Position in textureImageList of the first image under each key.
    std::unordered_map<std::string, int> textureImagePositions() const;
    // Drops the per-frame helpers and the lists they point into.
    void releaseFrameState();
    // The mesh of a first load's first rebuild (from the ".vertexe" just
    // written), not built yet: the rebuild after it (remove(2), then the raw
    // list written from the same values) replaces every list that build
    // makes, so the first build only makes its images and prints its lines,
    // and is built after all when the next load takes another route.
    std::unique_ptr<VertexListData> unbuiltList;
    // The cache files this load found damaged (and named) and has not
    // written since: not read again, so each is named once. A ".vertex" is
    // a user's (the player never writes one): out of date or empty beside
    // its object file it is passed over by this load, never removed.
    enum : unsigned { DamagedGeometryText = 1, DamagedFullText = 2, DamagedRaw = 4, PassedOverGeometryText = 8 };
    unsigned damagedLists = 0;
    // Builds unbuiltList as the first rebuild would have (without its
    // images and lines, already made), then remove(2) as the caller did
    // after it; nothing without one.
    void buildUnbuiltList();
    // What a build of list would make, in steps: the lists; the images
    // (made when makeImages) and the positions of its names among them; the
    // texture groups (sortByTextures).
    // A Source reads a list's values from VertexListData's vectors or from
    // a raw list's bytes (LwoLoaderCacheRebuild.cpp).
    template <class Source>
    std::vector<int> imagesOfNames(Source const& list, bool makeImages);
    std::vector<int> imagesOfNames(VertexListData const& list, bool makeImages);
    // buildLists leaves the triangles' texture numbers in triangleSurfaces;
    // resolveTextureNumbers then makes the images (when makeImages) and
    // puts each triangle's image position there instead (-1 none).
    template <class Source>
    void buildLists(Source const& list, bool geometryOnly, bool internNames);
    template <class Source>
    void resolveTextureNumbers(Source const& list, bool makeImages);
};
