#pragma once
// Builds LightWave object files in memory, so tests and the sample-data
// generator state chunk contents instead of bytes. Every multi-byte value is
// written big-endian by explicit byte arithmetic. LwoBytes assembles a
// payload; LwoWriter frames top-level chunks (4-byte length, pad byte after
// an odd length) under a FORM header of the chosen type ("LWO2", or "LWOB"
// for the older layout). Nothing is checked: malformed files are wanted too.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class LwoBytes {
public:
    LwoBytes& u1(int value);
    LwoBytes& u2(int value);  // also signed 16-bit values
    LwoBytes& u4(std::uint32_t value);
    LwoBytes& f4(float value);
    LwoBytes& id(std::string const& tag);  // first four characters, NUL-filled
    // LWO2 point or polygon index: 2 bytes below 0xFF00, else 4 bytes with a
    // first byte 0xFF.
    LwoBytes& vx(int index);
    // NUL-terminated text, plus a pad byte when the text's length is even.
    LwoBytes& name(std::string const& text);
    LwoBytes& raw(std::string const& bytes);
    // Sub-chunk: tag, 2-byte length, payload, pad byte after an odd length.
    LwoBytes& sub(std::string const& tag, LwoBytes const& payload);

    std::string const& str() const { return data; }
    int size() const { return static_cast<int>(data.size()); }

private:
    std::string data;
};

struct LwoPoint {
    float x, y, z;
};

class LwoWriter {
public:
    explicit LwoWriter(std::string formType = "LWO2");

    bool isLwo2() const { return type == "LWO2"; }

    // Top-level chunk with a 4-byte length; an odd payload gets a pad byte.
    LwoWriter& chunk(std::string const& tag, LwoBytes const& payload);
    // Raw bytes appended as they are (for broken framing).
    LwoWriter& raw(std::string const& bytes);

    LwoWriter& points(std::vector<LwoPoint> const& points);          // PNTS
    LwoWriter& tags(std::vector<std::string> const& names);          // TAGS (SRFS in LWOB)
    // LWO2 POLS: the type word, then per polygon its count and vx indices.
    LwoWriter& polygons(std::vector<std::vector<int>> const& polygons, std::string const& kind = "FACE");
    // LWOB POLS: per polygon its count, indices and surface number (from 1).
    LwoWriter& lwobPolygons(std::vector<std::vector<int>> const& polygons, std::vector<int> const& surfaces);
    // LWO2 PTAG: type word, then (polygon, tag) pairs.
    LwoWriter& polygonTags(std::vector<std::pair<int, int>> const& pairs, std::string const& kind = "SURF");
    // SURF: name (and in LWO2 an empty source name), then the sub-chunks.
    LwoWriter& surface(std::string const& name, LwoBytes const& subChunks = LwoBytes());

    // The whole file: "FORM", length, type, chunks.
    std::string bytes() const;

    // One white triangle on the surface named: the least object to load.
    static std::string oneTriangle(std::string const& surface);
    // The unit square as two triangles on one surface of the colour given.
    static std::string square(std::string const& surface, float red = 1, float green = 1, float blue = 1);

    // Common surface sub-chunks.
    static LwoBytes colour(float red, float green, float blue);        // LWO2 COLR
    static LwoBytes colourBytes(int red, int green, int blue);         // LWOB COLR
    static LwoBytes value(std::string const& tag, float value);        // LWO2 SPEC, TRAN, ...
    static LwoBytes smoothingAngle(float radians);                     // LWO2 SMAN
    static LwoBytes flags(int flags);                                   // LWOB FLAG

    // Textures and vertex maps.
    // CLIP: clip index, then a STIL sub-chunk naming the image file.
    LwoWriter& clip(int index, std::string const& fileName);
    // VMAP / VMAD: type, dimension, name, then the records as given.
    LwoWriter& vertexMap(std::string const& type, int dimension, std::string const& name, LwoBytes const& records);
    LwoWriter& discontinuousMap(std::string const& type, int dimension, std::string const& name,
                                LwoBytes const& records);
    // BLOK sub-chunk wrapping an IMAP header for the channel and the given
    // block sub-chunks (PROJ, AXIS, TMAP, IMAG, ...).
    static LwoBytes imageBlock(std::string const& channel, LwoBytes const& subChunks);
    // The IMAP header alone: ordinal, CHAN, OPAC, ENAB, NEGA.
    static LwoBytes imageMapHeader(std::string const& channel);
    // TMAP with CNTR, SIZE and ROTA (radians), each followed by an envelope.
    static LwoBytes textureMapping(LwoPoint centre, LwoPoint size, LwoPoint rotation);
    static LwoBytes vector3(std::string const& tag, LwoPoint value);  // CNTR, SIZE, ROTA
    static LwoBytes projection(int code);                               // PROJ
    static LwoBytes axis(int axis);                                     // AXIS
    static LwoBytes image(int clip);                                    // IMAG
    static LwoBytes wrapCount(std::string const& tag, float count);     // WRPW, WRPH
    static LwoBytes uvMapName(std::string const& name);                 // block VMAP
    // Surface VCOL: intensity, envelope, map type, map name.
    static LwoBytes vertexColour(std::string const& type, std::string const& name);

private:
    std::string type;
    std::string body;
};
