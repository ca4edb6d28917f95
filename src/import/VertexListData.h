#pragma once
// The values of one vertex list, the cache a mesh is rebuilt from, held apart
// from the mesh so a damaged cache is rejected before the mesh is touched.
//
// Three encodings of the same values:
//   text (".vertex" geometry only, ".vertexe" full): labelled ASCII lines,
//     floats "%f"; a name with a blank or TAB is written in double quotes;
//   raw (".vertbin2"): no-chunk values, little-endian, no header;
//   chunked (".vertbin"): the same values as full tagged records.
// The binary forms hold the vertex count before the triangle count.
//
// The readers return false (with a reason in *error) for any list that is
// shorter than its counts demand, has negative counts or a corner index
// outside 0..vertexCount-1, or a texture name that a raw list cannot hold;
// a text list whose label words are not where they belong is damaged too.
// They never read outside their input. A texture number outside the names is
// not damage: it resolves to no texture. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Binary;
class StringInput;

class VertexListData {
public:
    // A no-chunk string's length byte holds the text length + 1.
    static constexpr int maxNameLength = 254;

    // False for a name that the text or raw list cannot carry back as one
    // name: empty, longer than maxNameLength, or holding CR, LF or '"'.
    static bool isStorableName(std::string const& name);

    // Text form. withTextures: also the texture and bone part (".vertexe").
    std::string text(bool withTextures) const;
    // The full text, with readBack set to the values readText(withTextures
    // true) gives for it, without reading it. *readsBack is false where
    // readText would refuse the text or a name would not come back; then
    // readBack means nothing and the text must be read.
    std::string textAndReadBack(VertexListData& readBack, bool* readsBack) const;

    // The encodings handed on in consecutive pieces (no whole copy in memory)
    // of at most stagingBlock bytes: large enough that each piece written to
    // a file costs few calls, small enough to stay in cache and on the stack.
    static constexpr std::size_t stagingBlock = 256 * 1024;
    using Output = std::function<void(char const* bytes, std::size_t n)>;
    void textAndReadBack(VertexListData& readBack, bool* readsBack, Output const& out) const;
    void writeRaw(Output const& out) const;
    void writeChunked(Output const& out) const;
    // An upper bound of the full text's length.
    long long textLengthBound() const;

    bool readText(StringInput& input, bool withTextures, std::string* error);

    // Binary forms. readRaw reads the texture part only when withTextures.
    std::string rawBytes() const;
    std::string chunkedBytes() const;
    bool readRaw(Binary& raw, bool withTextures, std::string* error);

    // A raw list checked where it lies: its value blocks point into the
    // bytes given (alive as long as they are), decoded by their reader.
    // readRaw is this and a copy into the vectors; a mesh built straight
    // from the blocks skips that copy.
    struct RawView {
        int triangleCount = 0;
        int vertexCount = 0;
        char const* corners = nullptr;   // 12 bytes per triangle: A, B, C
        char const* points = nullptr;    // 12 bytes per vertex: x, y, z
        // Texture part (withTextures only, else null): 32 bytes per
        // triangle, U1 V1 U2 V2 U3 V3, colour, texture number.
        char const* polygons = nullptr;
        std::vector<std::string> textureNames;
        bool hasTexturePart = false;
        bool hasBones = false;
        std::vector<std::pair<int, float>> bones;

        static constexpr int cornerStride = 12;
        static constexpr int pointStride = 12;
        static constexpr int polygonStride = 32;
        // Little-endian word at p.
        static std::uint32_t word(char const* p)
        {
            const auto* b = reinterpret_cast<unsigned char const*>(p);
            return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                   std::uint32_t(b[3]) << 24;
        }
    };
    // False (with the reason readRaw gives) where readRaw refuses the bytes;
    // view is then unspecified.
    static bool viewRaw(char const* bytes, long long size, bool withTextures, RawView* view, std::string* error);
    // False for a list too large for the binary forms' own encoders (the
    // binary lists are then whatever Binary makes of it).
    bool fitsBinary() const;

    int triangleCount = 0;
    int vertexCount = 0;
    std::vector<int> corners;  // 3 per triangle: vertex indices
    std::vector<float> points; // 3 per vertex: x, y, z
    // The texture part. A ".vertexe" may end after the vertices; it then
    // reads as no names and zeros per triangle (texture number 0 names no
    // texture when there are no names).
    std::vector<std::string> textureNames;
    std::vector<float> uv;      // 6 per triangle: U1, V1, U2, V2, U3, V3
    std::vector<int> colours;   // per triangle: 0x00RRGGBB, -1 textured
    std::vector<int> textures;  // per triangle: index into textureNames, -1 none
    bool hasTexturePart = false;   // text form: write the texture lines
    bool hasBones = false;
    std::vector<std::pair<int, float>> bones;  // vertex index, weight

private:
    bool setSizes(long long triangles, long long vertices, long long available, int perRecord, std::string* error);
    bool checkCorners(std::string* error) const;
    void clearTexturePart();
    std::size_t writeText(bool withTextures, VertexListData* back, Output const& out) const;
    std::string encodedByBinary(bool chunked) const;
};
