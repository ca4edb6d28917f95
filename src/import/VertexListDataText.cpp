// Text encoding and checked text decoding of vertex lists.
#include "VertexListData.h"

#include "Parse.h"
#include "StringInput.h"
#include "VertexListDataInternal.h"

#include "FloatFixedText.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

using namespace VertexListDataParts;

namespace {

// Ints the text reader gives back exactly (up to nine digits).
bool readsBackExactly(int value)
{
    constexpr int limit = 214748364;
    return value >= -limit && value <= limit;
}

// "%d" at p (room for 12 bytes); back gets the value the text reader
// (Parse::stringToInt) makes of it: the same up to nine digits, beyond that
// whatever it gives. Returns the end of the text.
char* putInt(char* p, int value, int& back)
{
    const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    char* const text = p;
    *p = '-';
    p += value < 0 ? 1 : 0;
    p += FloatFixedText::writeDigits(magnitude, p);
    if (readsBackExactly(value)) {
        back = value;
    } else {
        *p = 0;
        back = Parse::stringToInt(text);
    }
    return p;
}

// putInt's texts remembered by value (a slot per value modulo the table):
// a list's corners name the points near them again and again, and its
// colours and texture numbers repeat.
class IntTexts {
public:
    // The text at p (room for 16 bytes); returns its end.
    char* put(char* p, int value, int& back)
    {
        Entry& entry = entries[static_cast<unsigned>(value) & (slots - 1)];
        if (entry.length != 0 && entry.value == value) {
            std::memcpy(p, entry.text, sizeof entry.text);
            back = value;
            return p + entry.length;
        }
        char* end = putInt(p, value, back);
        if (readsBackExactly(value)) {
            entry.value = value;
            entry.length = static_cast<std::int32_t>(end - p);
            std::memcpy(entry.text, p, sizeof entry.text);
        }
        return end;
    }

private:
    static constexpr std::size_t slots = 4096;
    struct Entry {
        std::int32_t value = 0;
        std::int32_t length = 0;  // 0: empty
        char text[16] = {};
    };
    std::vector<Entry> entries = std::vector<Entry>(slots);
};

int appendInt(TextOut& out, int value)
{
    int back = 0;
    out.advanceTo(putInt(out.room(12), value, back));
    return back;
}

template <std::size_t N>
char* put(char* p, char const (&text)[N])
{
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

// The "%d" texts of 1, 2, 3, ... counted up in place: the record numbers
// of a list run in order.
class RecordNumber {
public:
    // Puts the current number at p (room for 16 bytes), then moves on to
    // the next; returns the end of the text.
    char* put(char* p)
    {
        const std::size_t n = static_cast<std::size_t>(last - first);
        // A fixed-size copy; only the digits count as written.
        std::memcpy(p, text + first, 16);
        int i = last - 1;
        while (i >= first && text[i] == '9')
            text[i--] = '0';
        if (i < first)
            text[--first] = '1';
        else
            ++text[i];
        return p + n;
    }

private:
    // Right-aligned at last; room for more digits than an int has.
    char text[32] = "000000000000000100000000000000";
    int first = 15;
    int last = 16;
};

// "%f", and the value the text reader (Parse::stringToFloat) makes of it,
// remembered for the values met last: a mesh repeats its values (a point's
// texture coordinates in every triangle around it, the rows and columns of
// a grid), and copying a text is far cheaper than forming it.
class FloatTexts {
public:
    // The text at p (room for FloatFixedText::maxLength + 1 bytes); returns
    // its end.
    char* put(char* p, float value, float& back)
    {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        Entry& entry = entries[(bits * 0x9E3779B1u) >> (32 - slotBits)];
        if (entry.length != 0 && entry.bits == bits) {
            std::memcpy(p, entry.text, sizeof entry.text);
            back = entry.back;
            return p + entry.length;
        }
        float readBack;
        const int n = FloatFixedText::write(value, p, &readBack);
        back = readBack;
        if (static_cast<std::size_t>(n) <= sizeof entry.text) {
            entry.bits = bits;
            entry.length = static_cast<std::uint32_t>(n);
            entry.back = readBack;
            std::memcpy(entry.text, p, sizeof entry.text);
        }
        return p + n;
    }

private:
    static constexpr int slotBits = 12;
    struct Entry {
        std::uint32_t bits = 0;
        std::uint32_t length = 0;  // 0: empty
        float back = 0.0f;
        char text[16] = {};
    };
    std::vector<Entry> entries = std::vector<Entry>(std::size_t{1} << slotBits);
};

// A name with a blank or TAB goes in double quotes: the word scanner reads a
// quoted run as one word, without its quotes.
void appendName(TextOut& out, std::string const& name)
{
    if (name.find_first_of(" \t") == std::string::npos) {
        out.append(name.data(), name.size());
        return;
    }
    out.character('"');
    out.append(name.data(), name.size());
    out.character('"');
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

}  // namespace

std::string VertexListData::text(bool withTextures) const
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(triangleCount) * (withTextures && hasTexturePart ? 200 : 50) +
                  static_cast<std::size_t>(vertexCount) * 50 + 256);
    writeText(withTextures, nullptr, appendingTo(bytes));
    return bytes;
}

std::string VertexListData::textAndReadBack(VertexListData& readBack, bool* readsBack) const
{
    std::string bytes;
    textAndReadBack(readBack, readsBack, appendingTo(bytes));
    return bytes;
}

void VertexListData::textAndReadBack(VertexListData& readBack, bool* readsBack, Output const& out) const
{
    readBack = VertexListData();
    readBack.triangleCount = triangleCount;
    readBack.vertexCount = vertexCount;
    readBack.corners.resize(corners.size());
    readBack.points.resize(points.size());
    const bool full = hasTexturePart;
    if (full) {
        readBack.hasTexturePart = true;
        readBack.textureNames = textureNames;
        readBack.uv.resize(uv.size());
        readBack.colours.resize(colours.size());
        readBack.textures.resize(textures.size());
        readBack.hasBones = hasBones;
        readBack.bones.resize(bones.size());
    }
    const std::size_t size = writeText(true, &readBack, out);
    if (!full)
        readBack.clearTexturePart();
    // What the reader would refuse or take differently is left to the
    // reader: the caller then reads the text back as before.
    constexpr std::size_t exactCount = 214748364;  // larger counts read back as something else
    bool same = size <= static_cast<std::size_t>(INT_MAX) && triangleCount >= 0 && vertexCount >= 0 &&
                textureNames.size() <= exactCount && bones.size() <= exactCount &&
                readBack.triangleCount == triangleCount && readBack.vertexCount == vertexCount &&
                (static_cast<long long>(triangleCount) + vertexCount) * 14 <= static_cast<long long>(size) &&
                readBack.checkCorners(nullptr);
    for (std::string const& name : readBack.textureNames)
        same = same && isStorableName(name);
    *readsBack = same;
}

// The values are taken from this list; each number also goes to back (when
// given) as the value reading its text gives. Records are formed whole in
// the staging block, in room for their longest form.
std::size_t VertexListData::writeText(bool withTextures, VertexListData* back, Output const& to) const
{
    const bool full = withTextures && hasTexturePart;
    TextOut out(to);
    FloatTexts floats;
    IntTexts ints;
    int ignoredInt = 0;
    float ignoredFloat = 0.0f;
    auto intOut = [&](int& field) -> int& { return back ? field : ignoredInt; };
    auto floatOut = [&](float& field) -> float& { return back ? field : ignoredFloat; };
    VertexListData& target = back ? *back : const_cast<VertexListData&>(*this);
    constexpr std::size_t number = 16;  // a record number's room
    constexpr std::size_t integer = 16;  // an int text copied whole from IntTexts
    constexpr std::size_t real = FloatFixedText::maxLength + 1;

    out.literal("VertexList\nNumberOfPolygons: ");
    intOut(target.triangleCount) = appendInt(out, triangleCount);
    out.literal("\nNumberOfVertices: ");
    intOut(target.vertexCount) = appendInt(out, vertexCount);
    out.character('\n');
    RecordNumber triangleNumber;
    for (int t = 0; t < triangleCount; ++t) {
        const std::size_t at = static_cast<std::size_t>(t) * 3;
        char* p = out.room(32 + number + 3 * integer);
        p = triangleNumber.put(put(p, "Points"));
        p = ints.put(put(p, "\nPoint1: "), corners[at], intOut(target.corners[at]));
        p = ints.put(put(p, " Point2: "), corners[at + 1], intOut(target.corners[at + 1]));
        p = ints.put(put(p, " Point3: "), corners[at + 2], intOut(target.corners[at + 2]));
        *p++ = '\n';
        out.advanceTo(p);
    }
    RecordNumber vertexNumber;
    for (int v = 0; v < vertexCount; ++v) {
        const std::size_t at = static_cast<std::size_t>(v) * 3;
        char* p = out.room(32 + number + 3 * real);
        p = vertexNumber.put(put(p, "Vertex"));
        p = floats.put(put(p, "\nX: "), points[at], floatOut(target.points[at]));
        p = floats.put(put(p, " Y: "), points[at + 1], floatOut(target.points[at + 1]));
        p = floats.put(put(p, " Z: "), points[at + 2], floatOut(target.points[at + 2]));
        *p++ = '\n';
        out.advanceTo(p);
    }
    if (!full) {
        out.flush();
        return out.size();
    }

    out.literal("TextureSize ");
    appendInt(out, static_cast<int>(textureNames.size()));
    out.character('\n');
    for (std::size_t k = 0; k < textureNames.size(); ++k) {
        out.literal("TextureName");
        appendInt(out, static_cast<int>(k) + 1);
        out.character(' ');
        appendName(out, textureNames[k]);
        out.character('\n');
    }
    // A polygon with the values of the one before it has its text, still
    // staged unless a block went out since.
    RecordNumber polygonNumber;
    std::size_t bodyOffset = 0, bodyLength = 0;
    unsigned bodyBlock = 0;
    for (int t = 0; t < triangleCount; ++t) {
        const std::size_t at = static_cast<std::size_t>(t);
        const std::size_t first = at * 6;
        char* p = out.room(128 + number + 6 * real + 2 * integer);
        p = polygonNumber.put(put(p, "Polygon"));
        *p++ = '\n';
        if (t > 0 && bodyLength != 0 && out.flushes() == bodyBlock && colours[at] == colours[at - 1] &&
            textures[at] == textures[at - 1] && std::memcmp(&uv[first], &uv[first - 6], 6 * sizeof(float)) == 0) {
            std::memcpy(p, out.at(bodyOffset), bodyLength);
            for (std::size_t k = 0; k < 6; ++k)
                floatOut(target.uv[first + k]) = target.uv[first - 6 + k];
            intOut(target.colours[at]) = target.colours[at - 1];
            intOut(target.textures[at]) = target.textures[at - 1];
            out.advanceTo(p + bodyLength);
            continue;
        }
        char* const body = p;
        p = floats.put(put(p, "U1: "), uv[first], floatOut(target.uv[first]));
        p = floats.put(put(p, " V1: "), uv[first + 1], floatOut(target.uv[first + 1]));
        p = floats.put(put(p, " U2: "), uv[first + 2], floatOut(target.uv[first + 2]));
        p = floats.put(put(p, " V2: "), uv[first + 3], floatOut(target.uv[first + 3]));
        p = floats.put(put(p, " U3: "), uv[first + 4], floatOut(target.uv[first + 4]));
        p = floats.put(put(p, " V3: "), uv[first + 5], floatOut(target.uv[first + 5]));
        p = ints.put(put(p, " Colour: "), colours[at], intOut(target.colours[at]));
        p = ints.put(put(p, " Texture: "), textures[at], intOut(target.textures[at]));
        *p++ = '\n';
        bodyOffset = out.offsetOf(body);
        bodyLength = static_cast<std::size_t>(p - body);
        bodyBlock = out.flushes();
        out.advanceTo(p);
    }
    if (hasBones) {
        out.literal("BoneSize ");
        appendInt(out, static_cast<int>(bones.size()));
        out.character('\n');
        for (std::size_t k = 0; k < bones.size(); ++k) {
            char* p = out.room(16 + integer + real);
            p = putInt(p, bones[k].first, intOut(target.bones[k].first));
            p = floats.put(put(p, " : "), bones[k].second, floatOut(target.bones[k].second));
            *p++ = '\n';
            out.advanceTo(p);
        }
    }
    out.flush();
    return out.size();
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

long long VertexListData::textLengthBound() const
{
    long long names = 64;
    for (std::string const& name : textureNames)
        names += 32 + static_cast<long long>(name.size());
    return 128 + 80LL * triangleCount + 180LL * vertexCount +
           (hasTexturePart ? 380LL * triangleCount + names + 64LL * static_cast<long long>(bones.size()) : 0);
}
