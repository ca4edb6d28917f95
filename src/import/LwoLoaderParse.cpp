// The object reader: cache paths, FORM header, the chunk loop with its
// surface and texture-block states, and the steps that follow the loop.
#include "LwoLoader.h"

#include "BinaryInput.h"
#include "FileTools.h"
#include "M.h"
#include "SGIObject.h"
#include "System.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// FORM tag, FORM length, FORM type.
constexpr int formHeaderSize = 12;

// A channel-keyed list with one "COLR" entry that holds an empty map list.
template <class T>
LwoLoader::ChannelMaps<T>* colourChannelMaps()
{
    auto* maps = new LwoLoader::ChannelMaps<T>();
    maps->addLast(new ObjectLinkedList<T>(), String("COLR"));
    return maps;
}

ObjectLinkedList<StringLinkedList>* colourChannelNames()
{
    auto* names = new ObjectLinkedList<StringLinkedList>();
    names->addLast(new StringLinkedList(), String("COLR"));
    return names;
}

// A chunk or type name as a line can show it.
std::string printable(std::string text)
{
    for (char& c : text)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return text;
}

// IFF chunk names are four printable ASCII characters.
bool isChunkName(const char* bytes)
{
    for (int k = 0; k < 4; ++k)
        if (bytes[k] < 0x20 || bytes[k] > 0x7E)
            return false;
    return true;
}

}  // namespace

void LwoLoader::init()
{
    // Lists left from an earlier load are replaced, not leaked.
    replace(surfaceNames, new StringLinkedList());
    replace(tagNames, new StringLinkedList());
    replace(textureChannels, new StringLinkedList());
    replace(meshTextures, new ObjectLinkedList<SGIObject>());
    replace(layerTriangleIndexLists, new ObjectLinkedList<ObjectLinkedList<ObjectArrayList<IntArrayList>>>());
    replace(layerIndexLists, new ObjectLinkedList<ObjectLinkedList<IntArrayList>>());
    replace(layerTextureLists, new ObjectLinkedList<ObjectLinkedList<ObjectArrayList<SGIObject>>>());
    preCachedTextures1 = preCachedTextures2 = preCachedTextures3 = preCachedTextures4 = nullptr;
    preCachedTriangleLists = nullptr;
    preCachedIndices = nullptr;

    replace(uvMapU, colourChannelMaps<FloatArrayList>());
    replace(uvMapV, colourChannelMaps<FloatArrayList>());
    replace(uvMapVertices, colourChannelMaps<IntArrayList>());
    replace(weightMapValues, colourChannelMaps<FloatArrayList>());
    replace(weightMapVertices, colourChannelMaps<IntArrayList>());
    replace(colourMapValues, colourChannelMaps<IntArrayList>());
    replace(colourMapVertices, colourChannelMaps<IntArrayList>());
    replace(uvVmadNames, colourChannelNames());
    replace(colourMapNames, colourChannelNames());
    replace(colourVmadNames, colourChannelNames());
    replace(uvVmadU, colourChannelMaps<FloatArrayList>());
    replace(uvVmadV, colourChannelMaps<FloatArrayList>());
    replace(uvVmadVertices, colourChannelMaps<IntArrayList>());
    replace(uvVmadPolygons, colourChannelMaps<IntArrayList>());
    replace(colourVmadValues, colourChannelMaps<IntArrayList>());
    replace(colourVmadVertices, colourChannelMaps<IntArrayList>());
    replace(colourVmadPolygons, colourChannelMaps<IntArrayList>());
    replace(surfaceVertexColourMaps, new ObjectLinkedList<StringArrayList>());
    // The TAGS/SRFS reader makes it.
    delete layerUvMapName;
    layerUvMapName = nullptr;
    layerListsByChannel.clear();
}

void LwoLoader::deriveCachePaths()
{
    std::string path = objectPath.getString() ? objectPath.getString() : "";
    std::string dir;
    std::string base;
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        dir = path.substr(0, slash);
        std::string file = path.substr(slash + 1);
        std::size_t dot = file.rfind('.');
        if (dot != std::string::npos)
            base = file.substr(0, dot);
    }
    baseName = String(base.c_str());
    if (base.empty())
        baseName = String();
    System::println("ScanLwoFile...");
    System::println(baseName);

    vertexCachePath = String((dir + "/vertex/" + base + ".vertex").c_str());
    vertexeCachePath = String((dir + "/vertexe/" + base + ".vertexe").c_str());
    vertbinCachePath = String((dir + "/vertbin/" + base + ".vertbin").c_str());
}

int LwoLoader::parseObjectFile()
{
    if (!binaryInput)
        binaryInput = new BinaryInput();
    const int status = binaryInput->readFile(objectPath);
    return parseInput(status, FileTools::lastReadFault());
}

int LwoLoader::parseObjectBytes(const char* bytes, int size)
{
    if (!binaryInput)
        binaryInput = new BinaryInput();
    int status = 3;
    if (bytes && size > 0) {
        // Laid out as a file read leaves it: its own block, a NUL after it.
        int memoryId = -1;
        char* copy = static_cast<char*>(M::mallocx(static_cast<unsigned int>(size) + 1, &memoryId));
        if (copy) {
            std::memcpy(copy, bytes, static_cast<std::size_t>(size));
            copy[size] = '\0';
            binaryInput->setInternBuffer(copy, size, memoryId);
            status = 1;
        }
    }
    appendMapNames = false;
    status = parseInput(status);
    appendMapNames = true;
    return status;
}

int LwoLoader::parseInput(int status, std::string const& readFault)
{
    init();
    isLwo2 = shortChunkLengths = blockMode = false;
    currentSurface = 0;
    parseFault.clear();
    // A file that is there but cannot be opened is not missing.
    if (status != 1 && !readFault.empty())
        parseFault = readFault;
    else if (status == 0)
        parseFault = "no such file";
    else if (status != 1)
        parseFault = "empty or unreadable";
    if (status == 1) {
        const int size = binaryInput->getInternBufferSize();
        const char* const bytes = binaryInput->getInternBuffer();
        binaryInput->setBigEndian(true);
        binaryInput->getWord(4);  // FORM tag, examined below
        const long long formLength = static_cast<unsigned int>(binaryInput->getInt());
        char* type = binaryInput->getWord(4);
        isLwo2 = type && String(type) == "LWO2";
        const bool known = isLwo2 || (type && String(type) == "LWOB");
        currentChannel = String("EMPTY");
        if (size < formHeaderSize) {
            parseFault = "too short for an object (" + std::to_string(size) + " bytes)";
        } else if (std::memcmp(bytes, "FORM", 4) != 0) {
            parseFault = "not an object (it does not begin with FORM)";
        } else if (!known) {
            // Read by the wrong rules a newer layout (LWO3) would pass as an
            // object of points without triangles.
            parseFault = "unsupported type " + printable(type ? type : "(none)");
        } else {
            if (binaryInput->getBinaryStatus())
                readChunks();
            // The form's length is what the file must hold: a shorter file
            // lost its end, whatever its chunks say.
            if (formLength + 8 > size)
                parseFault = "truncated (" + std::to_string(size) + " of its " + std::to_string(formLength + 8) +
                             " bytes)";
        }
        if (!parseFault.empty())
            status = 3;
        postProcessParse();
    }
    delete binaryInput;
    binaryInput = nullptr;
    return status;
}

// The flat chunk loop. Top-level chunks have 4-byte lengths and a pad byte
// after an odd length. A SURF's sub-chunks (and, in a block, the entries
// nested in BLOK and TMAP, which are entered rather than skipped) have
// 2-byte lengths, a pad byte after an odd length, and end at the SURF's own
// length; after it 4-byte lengths resume. A chunk that runs past the data ends the loop once
// its handler has taken what is there.
void LwoLoader::readChunks()
{
    const int size = binaryInput->getInternBufferSize();
    int position = formHeaderSize;
    int surfaceEnd = -1;   // end of the current SURF payload; -1 at top level
    int afterSurface = 0;  // start of the next top-level chunk after it

    for (;;) {
        if (surfaceEnd >= 0 && position >= surfaceEnd) {
            position = afterSurface;
            surfaceEnd = -1;
            shortChunkLengths = false;
            blockMode = false;
        }
        binaryInput->setInternBufferPosition(position);
        if (!binaryInput->getBinaryStatus())
            break;
        char* word = binaryInput->getWord(4);
        if (!word)
            break;
        String tag(word);
        // The first fault found names the file's damage; the loop goes on as
        // it would, so a damaged file still yields what its chunks gave.
        const std::string name = printable(std::string(binaryInput->getInternBuffer() + position, 4));
        const std::string at = " at byte " + std::to_string(position);
        auto fault = [&](std::string const& what) {
            if (parseFault.empty())
                parseFault = "damaged: " + what;
        };
        if (!isChunkName(binaryInput->getInternBuffer() + position))
            fault("no chunk name" + at);

        if (tag == "SURF") {
            int length = binaryInput->getInt();
            if (!binaryInput->getBinaryStatus() || length < 0) {
                fault("chunk SURF" + at + " has no length");
                break;
            }
            const int payloadStart = position + 8;
            if (static_cast<long long>(payloadStart) + length > size)
                fault("chunk SURF" + at + " runs past the end of the file");
            const int limit = std::min(length, size - payloadStart);
            const int read = readSurfaceHeader(limit);
            surfaceEnd = payloadStart + limit;
            afterSurface = limit < length ? size : surfaceEnd + (length & 1);
            position = std::min(payloadStart + read, surfaceEnd);
            continue;
        }

        const bool inSurface = surfaceEnd >= 0;
        const bool shortLength = shortChunkLengths || tag == "FLAG" || tag == "NODS";
        const int length = shortLength ? (binaryInput->getShort() & 0xFFFF) : binaryInput->getInt();
        if (!binaryInput->getBinaryStatus() || length < 0) {
            fault("chunk " + name + at + " has no length");
            break;
        }
        const int payloadStart = position + 4 + (shortLength ? 2 : 4);
        const int limitEnd = inSurface ? surfaceEnd : size;
        if (static_cast<long long>(payloadStart) + length > limitEnd)
            fault("chunk " + name + at + (inSurface ? " runs past its surface" : " runs past the end of the file"));
        const int payloadLength = std::clamp(limitEnd - payloadStart, 0, length);

        // Handlers reset the count only before their first read, so after
        // them it is the number of payload bytes they took.
        binaryInput->resetCharCounter();
        const int consumed = offerChunk(tag, payloadLength);

        if (inSurface) {
            // Containers (a block and its texture mapping) are entered, their
            // entries follow; a leaf resumes at its own end and pad byte,
            // however much of it its handler read.
            const bool container = consumed && (tag == "BLOK" || tag == "TMAP");
            long next = container ? static_cast<long>(payloadStart) + binaryInput->getCharCounter()
                                  : static_cast<long>(payloadStart) + length + (length & 1);
            position = static_cast<int>(std::min<long>(next, surfaceEnd));
        } else {
            long next = static_cast<long>(payloadStart) + length + (length & 1);
            if (next > size)
                break;
            position = static_cast<int>(next);
        }
    }
}

// First consumer wins; the order is part of the format's reading rules.
int LwoLoader::offerChunk(String& tag, int length)
{
    static constexpr ChunkHandler outsideBlock[] = {
        &LwoLoader::computeChunkPNTS, &LwoLoader::computeChunkSRFSORTAGS, &LwoLoader::computeChunkPOLS,
        &LwoLoader::computeChunkPTAG, &LwoLoader::computeChunkFLAG,       &LwoLoader::computeChunkCLIP,
        &LwoLoader::computeChunkVMAP2, &LwoLoader::computeChunkVMAD,      &LwoLoader::computeChunkTRAN,
        &LwoLoader::computeChunkSPEC, &LwoLoader::computeChunkCOLR,       &LwoLoader::computeChunkVCOL,
        &LwoLoader::computeChunkBLOK,
    };
    static constexpr ChunkHandler insideBlock[] = {
        &LwoLoader::computeChunkBLOK, &LwoLoader::computeChunkIMAP, &LwoLoader::computeChunkTMAP,
        &LwoLoader::computeChunkVMAP1, &LwoLoader::computeChunkWRPW, &LwoLoader::computeChunkWRPH,
        &LwoLoader::computeChunkSIZE, &LwoLoader::computeChunkCNTR, &LwoLoader::computeChunkAXIS,
        &LwoLoader::computeChunkIMAG, &LwoLoader::computeChunkROTA, &LwoLoader::computeChunkPROJ,
        &LwoLoader::computeChunkSMAN,
    };
    if (blockMode) {
        for (ChunkHandler handler : insideBlock)
            if ((this->*handler)(tag, length))
                return 1;
        return 0;
    }
    for (ChunkHandler handler : outsideBlock)
        if ((this->*handler)(tag, length))
            return 1;
    return 0;
}

// Name (and, in LWO2, the dropped source-surface name) of a SURF chunk.
// Returns the payload bytes read.
int LwoLoader::readSurfaceHeader(int payloadLength)
{
    blockMode = false;
    legacyLayerIndex = 0;
    binaryInput->resetCharCounter();
    String name = readPaddedName(payloadLength);
    if (isLwo2)
        readPaddedName(payloadLength);
    if (surfaceNames->count > 0)
        ++currentSurface;
    surfaceNames->addLast(name);
    shortChunkLengths = true;
    return binaryInput->getCharCounter();
}

int LwoLoader::computeChunkBLOK(String& tag, int)
{
    if (!(tag == "BLOK") || !isLwo2)
        return 0;
    blockMode = true;
    return 1;
}

int LwoLoader::computeChunkTMAP(String& tag, int)
{
    return tag == "TMAP" && isLwo2 ? 1 : 0;
}

void LwoLoader::postProcessParse()
{
    if (textureChannels && textureChannels->count == 0)
        addTextureLayer(String("COLR"));
    if (surfaceNames && surfaceNames->count == 0 && surfaceColours) {
        for (int i = 0; i < surfaceColours->getSize(); ++i)
            if (IntArrayList* colours = surfaceColours->getObject(i))
                colours->setInt(-1, 0);
    }
    fixPolygonSurfacesOrder();
    setUpTextureSurfaces();
    calcColour(String("COLR"));
    makeNormalsWithDistance(triangleSurfaces ? triangleSurfaces->size : 0);
    calcTextureMapping();
    calcVMADForEveryLayer();
    calcRGBVMAD();
    createVertexNormals();
}

int LwoLoader::readIndex()
{
    if (isLwo2) {
        // Indices from 0xFF00 up take four bytes, flagged by a first byte 0xFF.
        int first = binaryInput->getShortButGoNotFoward();
        if (!binaryInput->getBinaryStatus())
            return -1;
        if ((first & 0xFF00) == 0xFF00) {
            int value = binaryInput->getInt();
            return binaryInput->getBinaryStatus() ? (value & 0x00FFFFFF) : -1;
        }
    }
    int value = binaryInput->getShort();
    return binaryInput->getBinaryStatus() ? (value & 0xFFFF) : -1;
}

String LwoLoader::readPaddedName(int limit)
{
    std::string text;
    bool terminated = false;
    while (binaryInput->getCharCounter() < limit) {
        int c = binaryInput->getChar();
        if (!binaryInput->getBinaryStatus())
            break;
        if (c == 0) {
            terminated = true;
            break;
        }
        text.push_back(static_cast<char>(c));
    }
    // Name plus NUL is padded to an even byte count.
    if (terminated && text.size() % 2 == 0 && binaryInput->getCharCounter() < limit)
        binaryInput->getChar();
    return String(text.c_str());
}
