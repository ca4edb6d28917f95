// Encoding and checked decoding of vertex lists.
#include "VertexListData.h"

#include "Binary.h"
#include "Parse.h"
#include "StringInput.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

void appendInt(std::string& out, int value)
{
    char text[16];
    int n = std::snprintf(text, sizeof text, "%d", value);
    out.append(text, static_cast<std::size_t>(n));
}

// A float's "%f" text is at most 47 characters (39 integer digits).
void appendFloat(std::string& out, float value)
{
    char text[64];
    int n = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    out.append(text, static_cast<std::size_t>(n));
}

// A name with a blank or TAB goes in double quotes: the word scanner reads a
// quoted run as one word, without its quotes.
void appendName(std::string& out, std::string const& name)
{
    if (name.find_first_of(" \t") == std::string::npos) {
        out += name;
        return;
    }
    out += '"';
    out += name;
    out += '"';
}

// Value sinks of the two binary forms: untagged values, and tagged records.
struct RawSink {
    Binary& out;
    void integer(int v) { out.addNoChunk(v); }
    void real(float v) { out.addNoChunk(v); }
    void text(std::string const& s) { out.addNoChunk(s.c_str()); }
};

struct ChunkedSink {
    Binary& out;
    void integer(int v) { out.addInt(v); }
    void real(float v) { out.addFloat(v); }
    void text(std::string const& s) { out.addString(s.c_str()); }
};

std::string bytesOf(Binary const& b)
{
    return b.getBuffer() == nullptr ? std::string() : std::string(b.getBuffer(), static_cast<std::size_t>(b.getSize()));
}

// Both binary forms carry the same values in the same order.
template <class Sink>
void emit(VertexListData const& d, Sink& sink)
{
    sink.integer(d.vertexCount);
    sink.integer(d.triangleCount);
    for (int c : d.corners)
        sink.integer(c);
    for (float p : d.points)
        sink.real(p);
    sink.integer(static_cast<int>(d.textureNames.size()));
    for (std::string const& name : d.textureNames)
        sink.text(name);
    for (int t = 0; t < d.triangleCount; ++t) {
        for (int k = 0; k < 6; ++k)
            sink.real(d.uv[static_cast<std::size_t>(t) * 6 + static_cast<std::size_t>(k)]);
        sink.integer(d.colours[static_cast<std::size_t>(t)]);
        sink.integer(d.textures[static_cast<std::size_t>(t)]);
    }
    if (!d.hasBones) {
        sink.integer(0);
        return;
    }
    sink.integer(1);
    sink.integer(static_cast<int>(d.bones.size()));
    for (auto const& [vertex, weight] : d.bones) {
        sink.integer(vertex);
        sink.real(weight);
    }
}

// Words of a text list, converted at once (the scanner reuses its buffer).
class Words {
public:
    explicit Words(StringInput& input) : input(input) {}
    bool integer(int& value)
    {
        char* word = next();
        value = word ? Parse::stringToInt(word) : 0;
        return word != nullptr;
    }
    bool real(float& value)
    {
        char* word = next();
        value = word ? Parse::stringToFloat(word) : 0.0f;
        return word != nullptr;
    }
    bool text(std::string& value)
    {
        char* word = next();
        value = word ? word : "";
        return word != nullptr;
    }
    // The next word is label, or (prefix) begins with it.
    bool label(char const* expected, bool prefix = false)
    {
        char* word = next();
        if (!word)
            return false;
        return prefix ? std::strncmp(word, expected, std::strlen(expected)) == 0 : std::strcmp(word, expected) == 0;
    }
    // label value label value ...
    template <class T>
    bool labelled(T* values, int n, char const* const* labels)
    {
        for (int i = 0; i < n; ++i) {
            if (!label(labels[i]))
                return false;
            if constexpr (std::is_same_v<T, int>) {
                if (!integer(values[i]))
                    return false;
            } else {
                if (!real(values[i]))
                    return false;
            }
        }
        return true;
    }

private:
    char* next()
    {
        if (ended)
            return nullptr;
        char* word = input.scanWord();
        ended = word == nullptr;
        return word;
    }
    StringInput& input;
    bool ended = false;
};

bool fail(std::string* error, char const* reason)
{
    if (error)
        *error = reason;
    return false;
}

}  // namespace

bool VertexListData::isStorableName(std::string const& name)
{
    return !name.empty() && name.size() <= static_cast<std::size_t>(maxNameLength) &&
           name.find_first_of("\r\n\"") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string VertexListData::text(bool withTextures) const
{
    std::string out;
    out.reserve(static_cast<std::size_t>(triangleCount) * 160 + static_cast<std::size_t>(vertexCount) * 60 + 64);
    out += "VertexList\nNumberOfPolygons: ";
    appendInt(out, triangleCount);
    out += "\nNumberOfVertices: ";
    appendInt(out, vertexCount);
    out += '\n';
    static char const* const pointLabels[3] = {"Point1: ", " Point2: ", " Point3: "};
    for (int t = 0; t < triangleCount; ++t) {
        out += "Points";
        appendInt(out, t + 1);
        out += '\n';
        for (int k = 0; k < 3; ++k) {
            out += pointLabels[k];
            appendInt(out, corners[static_cast<std::size_t>(t) * 3 + static_cast<std::size_t>(k)]);
        }
        out += '\n';
    }
    static char const* const axisLabels[3] = {"X: ", " Y: ", " Z: "};
    for (int v = 0; v < vertexCount; ++v) {
        out += "Vertex";
        appendInt(out, v + 1);
        out += '\n';
        for (int k = 0; k < 3; ++k) {
            out += axisLabels[k];
            appendFloat(out, points[static_cast<std::size_t>(v) * 3 + static_cast<std::size_t>(k)]);
        }
        out += '\n';
    }
    if (!withTextures || !hasTexturePart)
        return out;

    out += "TextureSize ";
    appendInt(out, static_cast<int>(textureNames.size()));
    out += '\n';
    for (std::size_t k = 0; k < textureNames.size(); ++k) {
        out += "TextureName";
        appendInt(out, static_cast<int>(k) + 1);
        out += ' ';
        appendName(out, textureNames[k]);
        out += '\n';
    }
    static char const* const uvLabels[6] = {"U1: ", " V1: ", " U2: ", " V2: ", " U3: ", " V3: "};
    for (int t = 0; t < triangleCount; ++t) {
        out += "Polygon";
        appendInt(out, t + 1);
        out += '\n';
        for (int k = 0; k < 6; ++k) {
            out += uvLabels[k];
            appendFloat(out, uv[static_cast<std::size_t>(t) * 6 + static_cast<std::size_t>(k)]);
        }
        out += " Colour: ";
        appendInt(out, colours[static_cast<std::size_t>(t)]);
        out += " Texture: ";
        appendInt(out, textures[static_cast<std::size_t>(t)]);
        out += '\n';
    }
    if (hasBones) {
        out += "BoneSize ";
        appendInt(out, static_cast<int>(bones.size()));
        out += '\n';
        for (auto const& [vertex, weight] : bones) {
            appendInt(out, vertex);
            out += " : ";
            appendFloat(out, weight);
            out += '\n';
        }
    }
    return out;
}

// Counts are checked against what the input could hold before anything is
// allocated, so a damaged count cannot ask for gigabytes.
bool VertexListData::setSizes(long long triangles, long long vertices, long long available, int perRecord,
                              std::string* error)
{
    if (triangles < 0 || vertices < 0)
        return fail(error, "negative count");
    if ((triangles + vertices) * perRecord > available)
        return fail(error, "counts larger than the data");
    triangleCount = static_cast<int>(triangles);
    vertexCount = static_cast<int>(vertices);
    corners.assign(static_cast<std::size_t>(triangles) * 3, 0);
    points.assign(static_cast<std::size_t>(vertices) * 3, 0.0f);
    return true;
}

bool VertexListData::checkCorners(std::string* error) const
{
    for (int c : corners)
        if (c < 0 || c >= vertexCount)
            return fail(error, "corner index outside the points");
    return true;
}

void VertexListData::clearTexturePart()
{
    textureNames.clear();
    uv.assign(static_cast<std::size_t>(triangleCount) * 6, 0.0f);
    colours.assign(static_cast<std::size_t>(triangleCount), 0);
    textures.assign(static_cast<std::size_t>(triangleCount), 0);
    hasTexturePart = false;
    hasBones = false;
    bones.clear();
}

bool VertexListData::readText(StringInput& input, bool withTextures, std::string* error)
{
    input.dontDefragMemory();
    Words words(input);
    int header[2] = {0, 0};
    static char const* const headerLabels[2] = {"NumberOfPolygons:", "NumberOfVertices:"};
    if (!words.label("VertexList") || !words.labelled(header, 2, headerLabels))
        return fail(error, "no header");
    // A triangle or vertex record is at least 14 characters.
    if (!setSizes(header[0], header[1], input.getInternBufferSize(), 14, error))
        return false;
    // Labels are checked so that a damaged list cannot be read out of step.
    static char const* const pointLabels[3] = {"Point1:", "Point2:", "Point3:"};
    static char const* const axisLabels[3] = {"X:", "Y:", "Z:"};
    for (int t = 0; t < triangleCount; ++t)
        if (!words.label("Points", true) || !words.labelled(&corners[static_cast<std::size_t>(t) * 3], 3, pointLabels))
            return fail(error, "triangles cut short or damaged");
    for (int v = 0; v < vertexCount; ++v)
        if (!words.label("Vertex", true) || !words.labelled(&points[static_cast<std::size_t>(v) * 3], 3, axisLabels))
            return fail(error, "points cut short or damaged");
    if (!checkCorners(error))
        return false;
    clearTexturePart();
    if (!withTextures)
        return true;

    // A full list may end after the points: no texture part.
    std::string word;
    if (!words.text(word))
        return true;
    if (word != "TextureSize")
        return fail(error, "damaged texture part");
    hasTexturePart = true;
    int names = 0;
    if (!words.integer(names))
        return fail(error, "texture count missing");
    if (names < 0 || names > input.getInternBufferSize())
        return fail(error, "bad texture count");
    textureNames.resize(static_cast<std::size_t>(names));
    for (std::string& name : textureNames) {
        if (!words.label("TextureName", true) || !words.text(name))
            return fail(error, "texture names cut short or damaged");
        if (!isStorableName(name))
            return fail(error, "texture name too long for the raw vertex list");
    }
    static char const* const uvLabels[6] = {"U1:", "V1:", "U2:", "V2:", "U3:", "V3:"};
    static char const* const colourLabel[1] = {"Colour:"};
    static char const* const textureLabel[1] = {"Texture:"};
    for (int t = 0; t < triangleCount; ++t) {
        std::size_t at = static_cast<std::size_t>(t);
        if (!words.label("Polygon", true) || !words.labelled(&uv[at * 6], 6, uvLabels) ||
            !words.labelled(&colours[at], 1, colourLabel) || !words.labelled(&textures[at], 1, textureLabel))
            return fail(error, "polygons cut short or damaged");
    }
    if (!words.text(word) || word != "BoneSize")
        return true;
    int count = 0;
    if (!words.integer(count))
        return fail(error, "bone count missing");
    if (count < 0 || count > input.getInternBufferSize())
        return fail(error, "bad bone count");
    hasBones = true;
    bones.resize(static_cast<std::size_t>(count));
    for (auto& [vertex, weight] : bones)
        if (!words.integer(vertex) || !words.label(":") || !words.real(weight))
            return fail(error, "bone weights cut short");
    return true;
}

std::string VertexListData::rawBytes() const
{
    Binary out;
    RawSink sink{out};
    emit(*this, sink);
    return bytesOf(out);
}

std::string VertexListData::chunkedBytes() const
{
    Binary out;
    ChunkedSink sink{out};
    emit(*this, sink);
    return bytesOf(out);
}

bool VertexListData::readRaw(Binary& raw, bool withTextures, std::string* error)
{
    raw.resetInternIndexNoChunk();
    const long long size = raw.getSize();
    int vertices = raw.getNoChunkInt();
    int triangles = raw.getNoChunkInt();
    if (raw.hasReadError())
        return fail(error, "no counts");
    // Geometry is 12 bytes per triangle and per point; the texture part
    // adds 32 per triangle and at least the name count and bone flag.
    const long long fixed = withTextures ? 8 + 8 : 8;
    if (triangles < 0 || vertices < 0)
        return fail(error, "negative count");
    const long long needed = fixed + 12LL * vertices + (withTextures ? 44LL : 12LL) * triangles;
    if (needed > size)
        return fail(error, "counts larger than the data");
    setSizes(triangles, vertices, size, 0, error);
    for (int& c : corners)
        c = raw.getNoChunkInt();
    for (float& p : points)
        p = raw.getNoChunkFloat();
    if (raw.hasReadError())
        return fail(error, "geometry cut short");
    if (!checkCorners(error))
        return false;
    clearTexturePart();
    if (!withTextures)
        return true;

    hasTexturePart = true;
    int names = raw.getNoChunkInt();
    // Every name takes at least its length byte and NUL, and the polygons
    // after them 32 bytes each: a count is trusted no further than that.
    const long long geometry = 12LL + 12LL * vertices + 12LL * triangles;
    if (names < 0 || 2LL * names + 32LL * triangles + 4 > size - geometry)
        return fail(error, "bad texture count");
    // Grown as names are read, so memory follows the bytes present.
    for (int n = 0; n < names; ++n) {
        char* text = raw.getNoChunkString();
        if (!text)
            return fail(error, "texture names cut short");
        textureNames.emplace_back(text);
    }
    for (int t = 0; t < triangleCount; ++t) {
        std::size_t at = static_cast<std::size_t>(t);
        for (int k = 0; k < 6; ++k)
            uv[at * 6 + static_cast<std::size_t>(k)] = raw.getNoChunkFloat();
        colours[at] = raw.getNoChunkInt();
        textures[at] = raw.getNoChunkInt();
    }
    int flag = raw.getNoChunkInt();
    if (raw.hasReadError())
        return fail(error, "polygons cut short");
    if (flag != 1)
        return true;
    int count = raw.getNoChunkInt();
    if (raw.hasReadError() || count < 0 || 8LL * count > size)
        return fail(error, "bad bone count");
    hasBones = true;
    bones.resize(static_cast<std::size_t>(count));
    for (auto& [vertex, weight] : bones) {
        vertex = raw.getNoChunkInt();
        weight = raw.getNoChunkFloat();
    }
    if (raw.hasReadError())
        return fail(error, "bone weights cut short");
    return true;
}
