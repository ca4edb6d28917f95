/*
 * Encodes LightWave object data as bytes. LwoBytes appends big-endian integers, floats,
 * four-character IDs, padded names and sub-chunks to one string. Each LwoWriter chunk method
 * builds a fresh LwoBytes payload and passes it to chunk(), which adds the tag, the 4-byte length
 * and any pad byte, then appends the result to body. bytes() only puts the FORM header in front,
 * so it can be called at any point. The static helpers return ready sub-chunks for SURF, BLOK and
 * TMAP payloads, and oneTriangle and square chain the chunk methods into whole files.
 */
#include "LwoWriter.h"

#include <cstring>

LwoBytes& LwoBytes::u1(int value)
{
    // Only the low byte is kept, so callers may pass wider or negative values: 0x1234 writes 0x34
    // and -1 writes 0xFF.
    data.push_back(static_cast<char>(value & 0xFF));
    return *this;
}

LwoBytes& LwoBytes::u2(int value)
{
    // The high byte goes first: u2(0x1234) writes 12 34, and u2(-1) writes FF FF, which is how
    // signed 16-bit values go in.
    u1(value >> 8);
    return u1(value);
}

LwoBytes& LwoBytes::u4(std::uint32_t value)
{
    // The value is split into two 16-bit halves, high half first, so 0x01020304 writes 01 02 03
    // 04.
    u2(static_cast<int>(value >> 16));
    return u2(static_cast<int>(value & 0xFFFF));
}

LwoBytes& LwoBytes::f4(float value)
{
    std::uint32_t bits;
    // The float's bit pattern is copied into an integer and written big-endian whatever the host
    // byte order, so 1.0f writes 3F 80 00 00.
    std::memcpy(&bits, &value, sizeof bits);
    return u4(bits);
}

LwoBytes& LwoBytes::id(std::string const& tag)
{
    // Shorter tags are filled with NULs and longer ones are cut: "AB" gives A B 0 0, and "SURFACE"
    // gives SURF.
    std::string four = tag.substr(0, 4);
    four.resize(4, '\0');
    return raw(four);
}

LwoBytes& LwoBytes::vx(int index)
{
    // Index 5 writes 00 05; index 0xFF00 writes FF 00 FF 00, where the leading 0xFF byte marks the
    // 4-byte form.
    if (index < 0xFF00)
        return u2(index);
    return u4(0xFF000000u | static_cast<std::uint32_t>(index));
}

LwoBytes& LwoBytes::name(std::string const& text)
{
    raw(text);
    u1(0);
    // The pad keeps the total length even: "ab" takes 4 bytes (a b NUL pad), "abc" takes 4 (a b c
    // NUL), and the empty name takes 2.
    if (text.size() % 2 == 0)
        u1(0);
    return *this;
}

LwoBytes& LwoBytes::raw(std::string const& bytes)
{
    data += bytes;
    return *this;
}

LwoBytes& LwoBytes::sub(std::string const& tag, LwoBytes const& payload)
{
    id(tag);
    // The 2-byte length counts only the payload, not the pad byte that follows an odd-length
    // payload.
    u2(payload.size());
    raw(payload.str());
    return payload.size() % 2 ? u1(0) : *this;
}

LwoWriter::LwoWriter(std::string formType) : type(std::move(formType)) {}

LwoWriter& LwoWriter::chunk(std::string const& tag, LwoBytes const& payload)
{
    LwoBytes framed;
    // Here the length takes 4 bytes; as in sub(), the pad byte is not counted in it.
    framed.id(tag).u4(static_cast<std::uint32_t>(payload.size())).raw(payload.str());
    if (payload.size() % 2 != 0)
        framed.u1(0);
    body += framed.str();
    return *this;
}

LwoWriter& LwoWriter::raw(std::string const& bytes)
{
    body += bytes;
    return *this;
}

LwoWriter& LwoWriter::points(std::vector<LwoPoint> const& points)
{
    LwoBytes payload;
    for (LwoPoint const& p : points)
        payload.f4(p.x).f4(p.y).f4(p.z);
    return chunk("PNTS", payload);
}

LwoWriter& LwoWriter::tags(std::vector<std::string> const& names)
{
    LwoBytes payload;
    for (std::string const& n : names)
        payload.name(n);
    // LWOB calls its surface list SRFS; the payload layout is the same.
    return chunk(isLwo2() ? "TAGS" : "SRFS", payload);
}

LwoWriter& LwoWriter::polygons(std::vector<std::vector<int>> const& polygons, std::string const& kind)
{
    LwoBytes payload;
    // The type word comes first, then for each polygon its vertex count as a plain 2-byte word,
    // followed by its indices in vx form.
    payload.id(kind);
    for (auto const& polygon : polygons) {
        payload.u2(static_cast<int>(polygon.size()));
        for (int index : polygon)
            payload.vx(index);
    }
    return chunk("POLS", payload);
}

LwoWriter& LwoWriter::lwobPolygons(std::vector<std::vector<int>> const& polygons, std::vector<int> const& surfaces)
{
    LwoBytes payload;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        payload.u2(static_cast<int>(polygons[i].size()));
        // LWOB indices are always 2 bytes, with no vx escape for large values.
        for (int index : polygons[i])
            payload.u2(index);
        // A polygon past the end of surfaces gets surface 1.
        payload.u2(i < surfaces.size() ? surfaces[i] : 1);
    }
    return chunk("POLS", payload);
}

LwoWriter& LwoWriter::polygonTags(std::vector<std::pair<int, int>> const& pairs, std::string const& kind)
{
    LwoBytes payload;
    payload.id(kind);
    for (auto const& [polygon, tag] : pairs)
        payload.vx(polygon).u2(tag);
    return chunk("PTAG", payload);
}

LwoWriter& LwoWriter::surface(std::string const& name, LwoBytes const& subChunks)
{
    LwoBytes payload;
    payload.name(name);
    // The empty source name takes 2 bytes: a NUL and a pad byte.
    if (isLwo2())
        payload.name("");
    payload.raw(subChunks.str());
    return chunk("SURF", payload);
}

std::string LwoWriter::bytes() const
{
    LwoBytes file;
    // The FORM length counts the 4-byte type plus the chunks, so an empty body gives a 12-byte
    // file with length 4.
    file.id("FORM").u4(static_cast<std::uint32_t>(4 + body.size())).id(type).raw(body);
    return file.str();
}

std::string LwoWriter::oneTriangle(std::string const& surface)
{
    // Polygon 0 gets tag 0, which is the only name in TAGS, so the triangle lies on the named
    // surface.
    return LwoWriter()
        .tags({surface})
        .points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})
        .polygons({{0, 1, 2}})
        .polygonTags({{0, 0}})
        .surface(surface, colour(1, 1, 1))
        .bytes();
}

std::string LwoWriter::square(std::string const& surface, float red, float green, float blue)
{
    return LwoWriter()
        .tags({surface})
        .points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
        .polygons({{0, 1, 2}, {0, 2, 3}})
        .polygonTags({{0, 0}, {1, 0}})
        .surface(surface, colour(red, green, blue))
        .bytes();
}

LwoBytes LwoWriter::colour(float red, float green, float blue)
{
    // The payload is three floats and an envelope index of 0, 14 bytes in all, so no pad byte is
    // added.
    return LwoBytes().sub("COLR", LwoBytes().f4(red).f4(green).f4(blue).vx(0));
}

LwoBytes LwoWriter::colourBytes(int red, int green, int blue)
{
    // The LWOB colour is four single bytes, the last one 0.
    return LwoBytes().sub("COLR", LwoBytes().u1(red).u1(green).u1(blue).u1(0));
}

LwoBytes LwoWriter::value(std::string const& tag, float value)
{
    return LwoBytes().sub(tag, LwoBytes().f4(value).vx(0));
}

LwoBytes LwoWriter::smoothingAngle(float radians)
{
    return LwoBytes().sub("SMAN", LwoBytes().f4(radians));
}

LwoBytes LwoWriter::flags(int flags)
{
    return LwoBytes().sub("FLAG", LwoBytes().u2(flags));
}

LwoWriter& LwoWriter::clip(int index, std::string const& fileName)
{
    // The clip index takes 4 bytes; the STIL sub-chunk then holds the file name as a padded name.
    return chunk("CLIP", LwoBytes().u4(static_cast<std::uint32_t>(index)).sub("STIL", LwoBytes().name(fileName)));
}

LwoWriter& LwoWriter::vertexMap(std::string const& type, int dimension, std::string const& name,
                                LwoBytes const& records)
{
    return chunk("VMAP", LwoBytes().id(type).u2(dimension).name(name).raw(records.str()));
}

LwoWriter& LwoWriter::discontinuousMap(std::string const& type, int dimension, std::string const& name,
                                       LwoBytes const& records)
{
    return chunk("VMAD", LwoBytes().id(type).u2(dimension).name(name).raw(records.str()));
}

LwoBytes LwoWriter::imageMapHeader(std::string const& channel)
{
    LwoBytes header;
    header.u1(0x80).u1(0);  // ordinal string
    header.sub("CHAN", LwoBytes().id(channel));
    // OPAC holds type word 0, opacity 1.0 and envelope 0.
    header.sub("OPAC", LwoBytes().u2(0).f4(1.0f).vx(0));
    header.sub("ENAB", LwoBytes().u2(1));
    header.sub("NEGA", LwoBytes().u2(0));
    return LwoBytes().sub("IMAP", header);
}

LwoBytes LwoWriter::imageBlock(std::string const& channel, LwoBytes const& subChunks)
{
    // The IMAP header leads the block, followed by the caller's sub-chunks as given.
    return LwoBytes().sub("BLOK", LwoBytes().raw(imageMapHeader(channel).str()).raw(subChunks.str()));
}

LwoBytes LwoWriter::vector3(std::string const& tag, LwoPoint value)
{
    return LwoBytes().sub(tag, LwoBytes().f4(value.x).f4(value.y).f4(value.z).vx(0));
}

LwoBytes LwoWriter::textureMapping(LwoPoint centre, LwoPoint size, LwoPoint rotation)
{
    LwoBytes entries;
    entries.raw(vector3("CNTR", centre).str()).raw(vector3("SIZE", size).str()).raw(vector3("ROTA", rotation).str());
    // FALL holds type word 0, a zero vector and envelope 0.
    entries.sub("FALL", LwoBytes().u2(0).f4(0.0f).f4(0.0f).f4(0.0f).vx(0));
    // The empty OREF name is written as a NUL and a pad byte, 2 bytes in all.
    entries.sub("OREF", LwoBytes().name(""));
    entries.sub("CSYS", LwoBytes().u2(0));
    return LwoBytes().sub("TMAP", entries);
}

LwoBytes LwoWriter::projection(int code)
{
    return LwoBytes().sub("PROJ", LwoBytes().u2(code));
}

LwoBytes LwoWriter::axis(int axis)
{
    return LwoBytes().sub("AXIS", LwoBytes().u2(axis));
}

LwoBytes LwoWriter::image(int clip)
{
    return LwoBytes().sub("IMAG", LwoBytes().vx(clip));
}

LwoBytes LwoWriter::wrapCount(std::string const& tag, float count)
{
    return LwoBytes().sub(tag, LwoBytes().f4(count).vx(0));
}

LwoBytes LwoWriter::uvMapName(std::string const& name)
{
    return LwoBytes().sub("VMAP", LwoBytes().name(name));
}

LwoBytes LwoWriter::vertexColour(std::string const& type, std::string const& name)
{
    // Intensity 1.0 and envelope 0 come before the map type and name.
    return LwoBytes().sub("VCOL", LwoBytes().f4(1.0f).vx(0).id(type).name(name));
}
