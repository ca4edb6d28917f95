// The first load of an object writes its caches from the values in memory:
// the files must be what reading the ".vertexe" back used to make of them,
// and the mesh what a load from those caches gives.
#include "LwoTestSupport.h"

#include "Binary.h"
#include "DataStorePacker.h"
#include "FileTools.h"
#include "FloatArrayList.h"
#include "FloatFixedText.h"
#include "Parse.h"
#include "SGI.h"
#include "StringInput.h"
#include "UnwritableCacheFolder.h"
#include "VertexListData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <tuple>

namespace {

// Reference text for one float: printf's "%f", six decimals with no exponent. The longest such
// text is that of -FLT_MAX at 47 characters (sign, 39 integer digits, point and six decimals), so
// 64 bytes always hold it.
std::string printed(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// FloatFixedText's text for the same value. The check asserts that write returns the character
// count without the terminator, and that it does terminate the buffer.
std::string fixed(float value)
{
    char text[FloatFixedText::maxLength + 1];
    int n = FloatFixedText::write(value, text);
    EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(text));
    return text;
}

// The value the text reader takes from the text, as bits.
std::uint32_t readBits(std::string const& text)
{
    // Compared as bits rather than as floats, so that -0 and 0 count as different and a NaN equals
    // a NaN with the same payload.
    return std::bit_cast<std::uint32_t>(Parse::stringToFloat(text.c_str()));
}

// FloatFixedText's read-back, while writing and from the text alone
// (a disagreement shows as an impossible value).
std::uint32_t readBackBits(float value)
{
    // One extra byte beyond maxLength for the terminator.
    char text[FloatFixedText::maxLength + 1];
    float whileWriting = 0.0f;
    // The third argument receives the value that write itself takes its text to stand for.
    int n = FloatFixedText::write(value, text, &whileWriting);
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(whileWriting);
    // Both of FloatFixedText's answers must agree and equal the text reader's; if they disagree,
    // the returned marker can match no reader's value.
    return bits == std::bit_cast<std::uint32_t>(FloatFixedText::readBack(text, n)) ? bits : 0xDEADBEEFu;
}

// Counts the bit patterns in [first, last] (by step) whose text, or the
// value read back from it, differs; reports the first few.
int mismatches(std::uint64_t first, std::uint64_t last, std::uint64_t step)
{
    // Counts every mismatch but reports only the first five, so a broken range cannot flood the
    // log.
    int bad = 0;
    // The counter is 64-bit so that a range ending at 0xFFFFFFFF stops; a 32-bit counter would
    // wrap to 0 after the last pattern and loop forever.
    for (std::uint64_t bits = first; bits <= last; bits += step) {
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        std::string text = printed(value);
        // Either the text differs from printf's, or FloatFixedText's read-back differs from what
        // Parse::stringToFloat makes of printf's text.
        if ((fixed(value) != text || readBackBits(value) != readBits(text)) && ++bad <= 5)
            ADD_FAILURE() << std::hex << bits << ": " << fixed(value) << " vs " << text << ", read back "
                          << readBackBits(value) << " vs " << readBits(text);
    }
    return bad;
}

// 0x3F800000 is 1.0 and 0x3FFFFFFF is just below 2.0, so this covers all 2^23 = 8388608 mantissas
// of one exponent.
TEST(FloatFixedText, EveryFloatOfAWholeBinadeIsPrintfsTextAndReadsBackAsIt)
{
    // [1, 2): every pattern, every rounding case of the six decimals (all
    // 2^32 patterns were compared once outside the tests).
    EXPECT_EQ(mismatches(0x3F800000u, 0x3FFFFFFFu, 1), 0);
}

// A step of 4099 over 2^32 visits about 1.05 million patterns spread over every exponent and sign.
TEST(FloatFixedText, PatternsAcrossTheWholeRangeArePrintfsTextAndReadBackAsIt)
{
    // Every 4099th pattern of all 2^32 (both signs, every exponent, NaNs).
    EXPECT_EQ(mismatches(0, 0xFFFFFFFFu, 4099), 0);
    // Every pattern around half a millionth, where rounding decides, and
    // around 2^43, where the long route takes over.
    EXPECT_EQ(mismatches(0x35000000u, 0x35100000u, 1), 0);
    // 2^43 = 8796093022208 has biased exponent 43 + 127 = 170 = 0xAA, which gives bits 0x55000000,
    // so this range straddles it. The previous range runs from 2^-21 (about 4.77e-7) to 1.125
    // times that (about 5.36e-7), so it contains 5e-7.
    EXPECT_EQ(mismatches(0x54FF0000u, 0x55010000u, 1), 0);
    // A fixed seed makes the 300000 random patterns the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(36);
    int bad = 0;
    for (int i = 0; i < 300000; ++i) {
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Any bit pattern, including NaNs with any payload and denormals, is checked against
        // printf.
        if ((fixed(value) != printed(value) || readBackBits(value) != readBits(printed(value))) && ++bad <= 5)
            ADD_FAILURE() << value << ": " << fixed(value) << " vs " << printed(value);
    }
    EXPECT_EQ(bad, 0);
}

TEST(FloatFixedText, SpecialValuesArePrintfsText)
{
    // Among these are signed zeros and NaNs, the smallest denormal, FLT_MIN and FLT_MAX, and exact
    // binary ties at the sixth decimal (0.0078125 = 2^-7). Also included are 2^43 and 2^44, and
    // 16777217, which is not representable and becomes 16777216.
    const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(),
                              -std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                              std::bit_cast<float>(0x7F800001u), std::bit_cast<float>(0xFFC00123u),
                              0.0078125f, -0.0234375f, 0.5e-6f, -0.5e-6f, 1.5e-6f, 2.5e-6f, 8796093022208.0f,
                              8796093022208.0f * 2, 16777217.0f, 123456.789f, 1e-7f, -1e-7f};
    for (float value : specials) {
        // The hex bits in the failure message tell -0 from 0 and one NaN payload from another.
        EXPECT_EQ(fixed(value), printed(value)) << std::hex << std::bit_cast<std::uint32_t>(value);
        EXPECT_EQ(readBackBits(value), readBits(printed(value))) << std::hex << std::bit_cast<std::uint32_t>(value);
    }
    EXPECT_EQ(fixed(-0.0f), "-0.000000");
    EXPECT_EQ(fixed(0.0078125f), "0.007812");  // a tie goes to the even digit
    // maxLength equals the longest text any float produces, so the buffers sized from it are
    // exactly big enough.
    EXPECT_EQ(static_cast<int>(fixed(-std::numeric_limits<float>::max()).size()), FloatFixedText::maxLength);
}

// readText's view of a text.
VertexListData readBack(std::string const& text, bool* ok)
{
    // The input reads straight out of the string's storage, so text has to stay alive until
    // readText returns; it is a caller's reference, so it does.
    StringInput input;
    input.setInternBuffer(text.data(), static_cast<int>(text.size()));
    VertexListData list;
    // The reason for a refusal is not used: callers only look at *ok.
    std::string reason;
    *ok = list.readText(input, true, &reason);
    return list;
}

// Two lists are equal here only when every count, index, name and flag matches and every float
// matches bit for bit.
void expectSameValues(VertexListData const& a, VertexListData const& b)
{
    EXPECT_EQ(a.triangleCount, b.triangleCount);
    EXPECT_EQ(a.vertexCount, b.vertexCount);
    EXPECT_EQ(a.corners, b.corners);
    EXPECT_EQ(a.textureNames, b.textureNames);
    EXPECT_EQ(a.colours, b.colours);
    EXPECT_EQ(a.textures, b.textures);
    EXPECT_EQ(a.hasTexturePart, b.hasTexturePart);
    EXPECT_EQ(a.hasBones, b.hasBones);
    // Float vectors are turned into bit vectors so that NaN entries compare equal and -0 differs
    // from 0, which == on floats would not give.
    auto bitsOf = [](std::vector<float> const& v) {
        std::vector<std::uint32_t> out;
        for (float f : v)
            out.push_back(std::bit_cast<std::uint32_t>(f));
        return out;
    };
    EXPECT_EQ(bitsOf(a.points), bitsOf(b.points));
    EXPECT_EQ(bitsOf(a.uv), bitsOf(b.uv));
    // ASSERT rather than EXPECT, because the loop below indexes b.bones with a's indices.
    ASSERT_EQ(a.bones.size(), b.bones.size());
    for (std::size_t k = 0; k < a.bones.size(); ++k) {
        EXPECT_EQ(a.bones[k].first, b.bones[k].first);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.bones[k].second), std::bit_cast<std::uint32_t>(b.bones[k].second));
    }
    // Both binary forms, and so the mesh, follow from these values.
    EXPECT_EQ(a.rawBytes(), b.rawBytes());
    EXPECT_EQ(a.chunkedBytes(), b.chunkedBytes());
}

// One triangle per three values of the table, every value in a corner, a
// coordinate, a UV, a colour, a texture number and a bone.
VertexListData listOf(std::vector<float> const& floats, std::vector<int> const& ints, bool textured, bool bones)
{
    // With extremeFloats (22 values) this gives 22 / 3 + 3 = 10 vertices; the +3 keeps at least
    // three vertices for the corner 2 used below.
    VertexListData d;
    d.vertexCount = static_cast<int>(floats.size() / 3) + 3;
    // With extremeInts (321 values) this gives 322 triangles; the +1 gives one triangle even for
    // an empty table.
    d.triangleCount = static_cast<int>(ints.size()) + 1;
    for (int t = 0; t < d.triangleCount; ++t)
        d.corners.insert(d.corners.end(), {t % d.vertexCount, (t + 1) % d.vertexCount, 2});
    for (int v = 0; v < d.vertexCount * 3; ++v)
        d.points.push_back(floats.empty() ? 1.0f : floats[static_cast<std::size_t>(v) % floats.size()]);
    d.hasTexturePart = textured;
    if (textured) {
        d.textureNames = {"data/texturer/a.rgb", "my wall.rgb", "tab\tname.rgb", "x"};
        for (int t = 0; t < d.triangleCount; ++t) {
            for (int k = 0; k < 6; ++k)
                d.uv.push_back(floats.empty() ? 0.5f : floats[static_cast<std::size_t>(t * 6 + k) % floats.size()]);
            // The last triangle has no entry in the table and gets -1 as both its colour and its
            // texture number.
            int value = t < static_cast<int>(ints.size()) ? ints[static_cast<std::size_t>(t)] : -1;
            d.colours.push_back(value);
            d.textures.push_back(value);
        }
    }
    // An untextured list still carries UVs, colours and texture numbers, all zero, so that it
    // matches what readBack produces.
    if (!textured) {  // as read back: zeros per triangle
        d.uv.assign(static_cast<std::size_t>(d.triangleCount) * 6, 0.0f);
        d.colours.assign(static_cast<std::size_t>(d.triangleCount), 0);
        d.textures.assign(static_cast<std::size_t>(d.triangleCount), 0);
    }
    if (bones) {
        d.hasBones = true;
        // One bone per int: the int becomes the vertex number (out of range or negative for many
        // entries) and the weight cycles through the floats.
        for (std::size_t k = 0; k < ints.size(); ++k)
            d.bones.emplace_back(ints[k], floats.empty() ? 0.25f : floats[k % floats.size()]);
    }
    return d;
}

std::vector<float> extremeFloats()
{
    // Values whose six-decimal text rounds, ties, overflows the integer part or is inf or NaN.
    return {0.0f, -0.0f, 1.5f, -2.25f, 0.1f, 1e-7f, -1e-7f, 0.0078125f, 123456.789f, 16777217.0f, 1e12f, 1e13f,
            -7e15f, 3.4e38f, -3.4e38f, 1e-45f, std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
            -std::numeric_limits<float>::quiet_NaN(), 999999.9999f, 0.4999995f};
}

std::vector<int> extremeInts()
{
    // Ints on each side of a change in digit count (9/10, 99/100, 999999999/1000000000), on each
    // side of INT_MAX / 10, and the two extremes.
    std::vector<int> ints = {0, 1, -1, 7, 9, 10, 99, 100, 101, 16777215, 214748364, 214748365, -214748364,
                             -214748365, 999999999, 1000000000, std::numeric_limits<int>::max(),
                             std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1, 123, -42};
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i)
        ints.push_back(static_cast<int>(random()) >> (i % 31));
    return ints;
}

// The text as it was always written: printf's "%d" and "%f".
std::string printfText(VertexListData const& d)
{
    // Header and record numbers are counted from 1, while corner values are written as stored
    // (from 0).
    std::string out = "VertexList\nNumberOfPolygons: " + std::to_string(d.triangleCount) +
                      "\nNumberOfVertices: " + std::to_string(d.vertexCount) + "\n";
    char text[512];
    for (int t = 0; t < d.triangleCount; ++t) {
        // Each triangle owns three consecutive corner entries.
        auto const* c = &d.corners[static_cast<std::size_t>(t) * 3];
        std::snprintf(text, sizeof text, "Points%d\nPoint1: %d Point2: %d Point3: %d\n", t + 1, c[0], c[1], c[2]);
        out += text;
    }
    for (int v = 0; v < d.vertexCount; ++v) {
        auto const* p = &d.points[static_cast<std::size_t>(v) * 3];
        std::snprintf(text, sizeof text, "Vertex%d\nX: %f Y: %f Z: %f\n", v + 1, static_cast<double>(p[0]),
                      static_cast<double>(p[1]), static_cast<double>(p[2]));
        out += text;
    }
    if (!d.hasTexturePart)
        return out;
    out += "TextureSize " + std::to_string(d.textureNames.size()) + "\n";
    for (std::size_t k = 0; k < d.textureNames.size(); ++k) {
        std::string const& name = d.textureNames[k];
        // A name containing a blank or a tab is put in double quotes; other characters, a quote
        // included, are written as they are.
        bool quoted = name.find_first_of(" \t") != std::string::npos;
        out += "TextureName" + std::to_string(k + 1) + " " + (quoted ? "\"" + name + "\"" : name) + "\n";
    }
    for (int t = 0; t < d.triangleCount; ++t) {
        std::size_t at = static_cast<std::size_t>(t);
        out += "Polygon" + std::to_string(t + 1) + "\n";
        for (int k = 0; k < 6; ++k) {
            // k / 2 + 1 gives pair numbers 1, 1, 2, 2, 3, 3, so the line reads "U1: ... V1: ...
            // U2: ... V2: ... U3: ... V3: ...".
            std::snprintf(text, sizeof text, "%sU%d: %f", k == 0 ? "" : " ", k / 2 + 1,
                          static_cast<double>(d.uv[at * 6 + static_cast<std::size_t>(k)]));
            // Odd k are the V values; their text starts with a blank, so the 'U' to replace sits
            // at index 1.
            if (k % 2)
                text[k == 0 ? 0 : 1] = 'V';
            out += text;
        }
        // The colour and texture number close each polygon's line.
        std::snprintf(text, sizeof text, " Colour: %d Texture: %d\n", d.colours[at], d.textures[at]);
        out += text;
    }
    // An untextured list has already returned above, so bones are written only after a texture
    // part.
    if (d.hasBones) {
        out += "BoneSize " + std::to_string(d.bones.size()) + "\n";
        for (auto const& [vertex, weight] : d.bones) {
            std::snprintf(text, sizeof text, "%d : %f\n", vertex, static_cast<double>(weight));
            out += text;
        }
    }
    return out;
}

// One case of the text read-back test: its name and which optional parts the list carries.
struct ListCase {
    char const* name;
    bool textured, bones;
};

class TextReadBackTest : public ::testing::TestWithParam<ListCase> {};

// The text must match both the plain writer and the printf reference, and the values handed back
// while writing must be what the reader makes of that text.
TEST_P(TextReadBackTest, ReadBackValuesAreWhatReadingTheTextGives)
{
    ListCase const& c = GetParam();
    VertexListData d = listOf(extremeFloats(), extremeInts(), c.textured, c.bones);
    VertexListData back;
    bool readsBack = false;
    // textAndReadBack fills back with the read-back values and sets readsBack to whether the
    // reader would accept the text.
    std::string text = d.textAndReadBack(back, &readsBack);
    EXPECT_EQ(text, d.text(true));
    EXPECT_EQ(text, printfText(d));
    ASSERT_TRUE(readsBack);
    bool ok = false;
    VertexListData read = readBack(text, &ok);
    ASSERT_TRUE(ok);
    expectSameValues(back, read);
}

// The lambda gives each instance a readable name taken from the case.
INSTANTIATE_TEST_SUITE_P(Table, TextReadBackTest,
                         ::testing::Values(ListCase{"Geometry", false, false}, ListCase{"Textured", true, false},
                                           ListCase{"TexturedWithBones", true, true}),
                         [](auto const& info) { return std::string(info.param.name); });

// Record numbers are counted up in the text: across every change of
// their digit count they are still printf's.
TEST(TextReadBack, RecordNumbersArePrintfsAcrossEveryDigitCount)
{
    // 30003 values give 10001 + 3 = 10004 vertices, and 100000 ints give 100001 triangles, so
    // record numbers cross every change from one digit to six.
    std::vector<float> floats(30003);
    for (std::size_t k = 0; k < floats.size(); ++k)
        floats[k] = static_cast<float>(k) * 0.25f;
    VertexListData d = listOf(floats, std::vector<int>(100000, 7), true, false);
    ASSERT_GT(d.triangleCount, 100000);
    ASSERT_GT(d.vertexCount, 10000);
    EXPECT_EQ(d.text(true), printfText(d));
}

// Values and whole polygons repeat in a mesh, and texts met before are
// copied: runs of equal polygons, each broken by one value differing in
// turn (also only by its sign bit: -0 and 0, or by a NaN's payload), over
// more than one staging block, and values beyond what is remembered.
TEST(TextReadBack, RepeatedValuesAndPolygonsAreWrittenAndReadBackAsEveryOther)
{
    std::vector<float> floats = {0.0f, 1.5f, -2.25f, 123456789.0f, 1e12f, 0.1f};
    // 24001 triangles, each with a texture part and bones; the table's six floats repeat
    // throughout.
    VertexListData d = listOf(floats, std::vector<int>(24000, 7), true, true);
    const float variants[] = {-0.0f, std::numeric_limits<float>::quiet_NaN(), std::bit_cast<float>(0x7FC00001u),
                              1.5000001f, 1e12f, 123456789.0f, 0.0f};
    for (int t = 0; t < d.triangleCount; ++t) {
        std::size_t at = static_cast<std::size_t>(t);
        for (std::size_t k = 0; k < 6; ++k)
            d.uv[at * 6 + k] = 0.0f;
        d.colours[at] = 7;
        d.textures[at] = 1;
        // Every fifth polygon differs from the one before in one place.
        if (t % 5 == 4) {
            // place steps through 0 to 7 over 40 polygons: t = 4 edits place 0, t = 9 place 1,
            // ..., t = 39 place 7. The variant then changes every 40 polygons, so each value takes
            // each place in turn.
            const int place = t / 5 % 8;
            const float variant = variants[static_cast<std::size_t>(t / 40) % std::size(variants)];
            if (place < 6)
                d.uv[at * 6 + static_cast<std::size_t>(place)] = variant;
            else if (place == 6)
                d.colours[at] = t / 40 % 2 == 0 ? -1 : 4095;  // texts remembered by value modulo 4096
            else
                d.textures[at] = 214748365;
        }
    }
    // Many more distinct point values than are remembered, in repeats.
    d.vertexCount = 12000;
    d.points.resize(static_cast<std::size_t>(d.vertexCount) * 3);
    // Corners equal modulo 4096 in turn.
    for (std::size_t k = 0; k < d.corners.size(); ++k)
        d.corners[k] = static_cast<int>(k % 3 * 4096 + k / 3 % 50);
    for (std::size_t k = 0; k < d.points.size(); ++k)
        d.points[k] = static_cast<float>(k % 9000) * 0.37f - 1000.0f;
    VertexListData back;
    bool readsBack = false;
    std::string text = d.textAndReadBack(back, &readsBack);
    // The text must be longer than three staging blocks so that repeats span block boundaries.
    ASSERT_GT(text.size(), 3u * VertexListData::stagingBlock);
    // Compared by the first difference: a diff of texts this long takes ages.
    auto firstDifference = [](std::string const& a, std::string const& b) {
        auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        // Empty when the texts are equal; otherwise up to 40 characters of a starting at the first
        // difference (substr stops at the end).
        return a.size() == b.size() && at.first == a.end() ? std::string()
                                                          : a.substr(static_cast<std::size_t>(at.first - a.begin()), 40);
    };
    EXPECT_EQ(firstDifference(text, printfText(d)), "");
    EXPECT_EQ(firstDifference(text, d.text(true)), "");
    ASSERT_TRUE(readsBack);
    bool ok = false;
    VertexListData read = readBack(text, &ok);
    ASSERT_TRUE(ok);
    expectSameValues(back, read);
}

TEST(TextReadBack, ListsTheReaderRefusesAreLeftToTheReader)
{
    // readsBack is whether textAndReadBack should report the text as readable.
    struct Case {
        char const* name;
        void (*edit)(VertexListData&);
        bool readsBack;
    };
    const Case cases[] = {
        {"corner beyond the points", [](VertexListData& d) { d.corners[4] = d.vertexCount; }, false},
        {"negative corner", [](VertexListData& d) { d.corners[0] = -1; }, false},
        // Ten digits read back as 0, a valid corner: the reader's value.
        {"corner too long for the reader", [](VertexListData& d) { d.corners[0] = 1000000000; }, true},
        {"name with a quote", [](VertexListData& d) { d.textureNames[0] = "a\"b"; }, false},
        {"empty name", [](VertexListData& d) { d.textureNames[1] = ""; }, false},
        {"name with a line break", [](VertexListData& d) { d.textureNames[2] = "a\nb"; }, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // This list has 4 vertices and 4 triangles, so corners[4] is the second corner of the
        // second triangle.
        VertexListData d = listOf({1.0f, 2.0f, 3.0f}, {1, 2, 3}, true, false);
        c.edit(d);
        VertexListData back;
        // Starts at the opposite of the expected answer, so the check below shows that
        // textAndReadBack set it.
        bool readsBack = !c.readsBack;
        std::string text = d.textAndReadBack(back, &readsBack);
        // Refused or not, the text is still the plain writer's.
        EXPECT_EQ(text, d.text(true));
        EXPECT_EQ(readsBack, c.readsBack);
        bool ok = false;
        VertexListData read = readBack(text, &ok);
        // Read-back values exist only for a readable text; for a refused one, only the text and
        // the flag are checked.
        if (readsBack) {
            ASSERT_TRUE(ok);
            expectSameValues(back, read);
        }
    }
}

// Binary's own records, the encoding the binary lists have always had.
std::string binaryReference(VertexListData const& d, bool chunked)
{
    // The reference encoding, field by field: counts, corners, points, names, per-triangle UVs,
    // colour and texture, then a bones flag and the bones.
    Binary out;
    // Chunked records use Binary's typed add calls; raw records use the addNoChunk overloads.
    auto integer = [&](int v) { chunked ? out.addInt(v) : out.addNoChunk(v); };
    auto real = [&](float v) { chunked ? out.addFloat(v) : out.addNoChunk(v); };
    integer(d.vertexCount);
    integer(d.triangleCount);
    for (int c : d.corners)
        integer(c);
    for (float p : d.points)
        real(p);
    // The name count and the per-triangle block are written for every list; an untextured list
    // writes 0 names and its zero UVs, colours and texture numbers.
    integer(static_cast<int>(d.textureNames.size()));
    for (std::string const& name : d.textureNames)
        chunked ? out.addString(name.c_str()) : out.addNoChunk(name.c_str());
    for (int t = 0; t < d.triangleCount; ++t) {
        for (int k = 0; k < 6; ++k)
            real(d.uv[static_cast<std::size_t>(t) * 6 + static_cast<std::size_t>(k)]);
        integer(d.colours[static_cast<std::size_t>(t)]);
        integer(d.textures[static_cast<std::size_t>(t)]);
    }
    // The bones flag is always written; the count and the pairs follow only when it is set.
    integer(d.hasBones ? 1 : 0);
    if (d.hasBones) {
        integer(static_cast<int>(d.bones.size()));
        for (auto const& [vertex, weight] : d.bones) {
            integer(vertex);
            real(weight);
        }
    }
    // An empty Binary may have no buffer, so a null pointer is turned into an empty string.
    return std::string(out.getBuffer() ? out.getBuffer() : "", static_cast<std::size_t>(out.getSize()));
}

TEST(VertexListBinaryForms, BytesAreBinarysRecords)
{
    for (bool bones : {false, true}) {
        VertexListData d = listOf(extremeFloats(), extremeInts(), true, bones);
        // Names of 254 and 255 characters sit on each side of the length a raw list takes.
        d.textureNames.push_back(std::string(254, 'n'));
        d.textureNames.push_back(std::string(255, 'l'));  // too long for a raw list: left out there
        EXPECT_EQ(d.rawBytes(), binaryReference(d, false));
        EXPECT_EQ(d.chunkedBytes(), binaryReference(d, true));
        // The untextured list is checked in both forms too, with its zero texture part.
        VertexListData geometry = listOf(extremeFloats(), extremeInts(), false, false);
        EXPECT_EQ(geometry.rawBytes(), binaryReference(geometry, false));
        EXPECT_EQ(geometry.chunkedBytes(), binaryReference(geometry, true));
    }
}

// ---- first loads of whole objects ----------------------------------------

void put(std::ostream& o, char const* name, FloatArrayList const* l)
{
    // A null list prints "none", which an empty list does not, so a missing list cannot pass for
    // an empty one.
    o << name << ":";
    for (int i = 0; l && i < l->size; ++i)
        o << " " << std::hex << std::bit_cast<std::uint32_t>(l->getFloat(i)) << std::dec;
    o << (l ? "\n" : " none\n");
}

void put(std::ostream& o, char const* name, IntArrayList const* l)
{
    o << name << ":";
    for (int i = 0; l && i < l->size; ++i)
        o << " " << l->getInt(i);
    o << (l ? "\n" : " none\n");
}

// A list of lists prints its count, -1 when null, followed by each inner list under the same name.
template <class T>
void put(std::ostream& o, char const* name, ObjectLinkedList<T> const* l)
{
    o << name << " lists " << (l ? l->count : -1) << "\n";
    for (int i = 0; l && i < l->count; ++i)
        put(o, name, l->getObject(i));
}

// Everything a drawn mesh is made of.
std::string meshOf(LwoLoader const& m)
{
    // The text covers every list a loaded mesh holds, so two loads compare equal only when all of
    // them match.
    std::ostringstream o;
    o << "cacheState " << m.cacheState << " surfaceCount " << m.surfaceCount << "\n";
    put(o, "A", m.cornerA), put(o, "B", m.cornerB), put(o, "C", m.cornerC);
    put(o, "X", m.vertexX), put(o, "Y", m.vertexY), put(o, "Z", m.vertexZ);
    put(o, "collisionX", m.collisionX), put(o, "collisionNormalX", m.collisionNormalX);
    put(o, "collisionPlaneDistance", m.collisionPlaneDistance);
    put(o, "normalX", m.triangleNormalX), put(o, "normalY", m.triangleNormalY), put(o, "normalZ", m.triangleNormalZ);
    put(o, "U1", m.cornerU1), put(o, "V1", m.cornerV1), put(o, "U2", m.cornerU2);
    put(o, "V2", m.cornerV2), put(o, "U3", m.cornerU3), put(o, "V3", m.cornerV3);
    put(o, "surfaces", m.triangleSurfaces), put(o, "colours", m.surfaceColours);
    put(o, "bones", m.boneWeights);
    put(o, "vertexNormalsX", m.vertexNormalSetsX), put(o, "vertexNormalCounts", m.vertexNormalSetCounts);
    put(o, "vertexNormalsY", m.vertexNormalSetsY), put(o, "vertexNormalsZ", m.vertexNormalSetsZ);
    put(o, "vertexSurfaces", m.vertexSurfaceLists), put(o, "light", m.vertexLightValues);
    put(o, "transformedVertexNormalsX", m.transformedVertexNormalSetsX);
    put(o, "collisionY", m.collisionY), put(o, "collisionZ", m.collisionZ);
    put(o, "collisionNormalY", m.collisionNormalY), put(o, "collisionNormalZ", m.collisionNormalZ);
    put(o, "planeDistance", m.trianglePlaneDistance), put(o, "transformedNormalX", m.transformedNormalX);
    put(o, "transformedX", m.transformedX), put(o, "boneX", m.boneX);
    put(o, "visible", m.triangleVisible), put(o, "useCount", m.vertexUseCount);
    // The per-frame helpers exist and the first-layer views are those of
    // the lists held.
    auto first = [](ObjectLinkedList<FloatArrayList>* l) { return l ? l->getObject(0) : nullptr; };
    // Four 0/1 flags: whether the two helpers exist, and whether the first-layer views point at
    // the first inner lists.
    o << "frame " << (m.backFaceCull != nullptr) << (m.lightHandler != nullptr) << (m.firstLayerU1 == first(m.cornerU1))
      << (m.firstLayerV3 == first(m.cornerV3)) << "\n";
    // Per-texture triangle lists and the interned texture names end the text.
    for (int i = 0; m.trianglesByTexture && i < m.trianglesByTexture->size; ++i)
        put(o, "byTexture", m.trianglesByTexture->getObject(i));
    for (int i = 0; m.textureLWOInternList && i < m.textureLWOInternList->count; ++i)
        o << "name " << m.textureLWOInternList->getString(i).getString() << "\n";
    return o.str();
}

// An image block with a planar projection along one axis, a unit texture map at the origin, and
// image 1.
LwoBytes planarBlock()
{
    LwoBytes block;
    block.raw(LwoWriter::projection(0).str()).raw(LwoWriter::axis(2).str());
    block.sub("TMAP", LwoBytes()
                          .raw(LwoWriter::vector3("CNTR", {0, 0, 0}).str())
                          .raw(LwoWriter::vector3("SIZE", {1, 1, 1}).str())
                          .raw(LwoWriter::vector3("ROTA", {0, 0, 0}).str()));
    block.raw(LwoWriter::image(1).str());
    return block;
}

// A wall texture, a green surface and a surface with no colour at all.
std::string wallObject(std::string const& clipName, bool bones)
{
    // Five points and three triangles, each tagged with its own surface; the third triangle uses
    // the fifth point.
    LwoWriter w;
    w.tags({"Wall", "Plain", "NoColour"})
        .clip(1, clipName)
        .points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.3f, 0.7f, 0.1f}});
    if (bones) {
        LwoBytes weights;
        // Weights for vertices 0, 2 and 4, one of which is a tiny negative value.
        weights.vx(0).f4(0.75f).vx(2).f4(0.123456789f).vx(4).f4(-1e-7f);
        w.vertexMap("WGHT", 1, "arm", weights);
    }
    return w.polygons({{0, 1, 2}, {0, 2, 3}, {1, 4, 3}})
        .polygonTags({{0, 0}, {1, 1}, {2, 2}})
        .surface("Wall", LwoBytes()
                             .raw(LwoWriter::colour(1, 1, 1).str())
                             .raw(LwoWriter::imageBlock("COLR", planarBlock()).str()))
        .surface("Plain", LwoWriter::colour(0, 1, 0))
        .surface("NoColour")
        .bytes();
}

std::string plainObject() { return LwoWriter::square("Red", 1.0f, 0.0f, 0.0f); }

// Points with huge, tiny, denormal, negative-zero, inf and NaN coordinates, in three triangles of
// one surface.
std::string extremeObject()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    return LwoWriter()
        .tags({"S"})
        .points({{3.4e38f, -3.4e38f, 1e30f},
                 {-0.0f, 1e-45f, -1e-30f},
                 {123456.789f, -0.0000005f, 0.0000015f},
                 {0.0078125f, -0.0234375f, 16777217.0f},
                 {nan, inf, -inf},
                 {2.5e-7f, 999999.9999f, -7.0e15f}})
        .polygons({{0, 1, 2}, {3, 4, 5}, {0, 2, 4}})
        .polygonTags({{0, 0}, {1, 0}, {2, 0}})
        .surface("S", LwoWriter::colour(0.2f, 0.4f, 0.6f))
        .bytes();
}

// A rippled, planar-mapped grid of quads (fanned into triangles).
std::string gridObject(int side)
{
    // side = 30 gives 31 * 31 = 961 points and 900 quads.
    std::vector<LwoPoint> points;
    std::vector<std::vector<int>> polygons;
    std::vector<std::pair<int, int>> tags;
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            points.push_back({x * 10.0f / side, static_cast<float>((x * y) % 7) * 0.1f, y * 10.0f / side});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int a = y * (side + 1) + x;
            // Quad corners: (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1).
            polygons.push_back({a, a + 1, a + side + 2, a + side + 1});
            // Surfaces alternate every three columns: x = 0 to 2 use Wall, 3 to 5 use Plain, and
            // so on.
            tags.push_back({static_cast<int>(polygons.size()) - 1, (x / 3) % 2});
        }
    return LwoWriter()
        .tags({"Wall", "Plain"})
        .clip(1, "images/grid.iff")
        .points(points)
        .polygons(polygons)
        .polygonTags(tags)
        .surface("Wall", LwoBytes()
                             .raw(LwoWriter::colour(0.5f, 0.25f, 1).str())
                             .raw(LwoWriter::imageBlock("COLR", planarBlock()).str()))
        .surface("Plain", LwoWriter::colour(0.1f, 0.2f, 0.3f))
        .bytes();
}

// A named object whose bytes are built for each test run.
struct ObjectCase {
    char const* name;
    std::string (*object)();
};

// Lets gtest print the case by its name.
std::ostream& operator<<(std::ostream& out, ObjectCase const& c)
{
    return out << c.name;
}

class FirstLoadTest : public ::testing::TestWithParam<ObjectCase> {};

// The first load writes the caches from memory; the caches must be what converting the written
// text gives, and a second load from them must build the same mesh.
TEST_P(FirstLoadTest, CachesAreTheTextsConversionAndTheMeshIsTheCachedOne)
{
    ScratchDir dir;
    dir.write("o/s.lwo", GetParam().object());
    dir.makeDir("o/vertexe");
    dir.makeDir("o/vertbin");
    std::string first;
    {
        ObjectLinkedList<SGI> images;
        ObjectLinkedList<SGI> textures;
        LwoLoader mesh(&images, &textures, nullptr);
        ::testing::internal::CaptureStderr();
        // 1 is the loader's success status; no message may mention the vertex list or a failed
        // write.
        ASSERT_EQ(mesh.scanLwoFile(String("o/s.lwo")), 1);
        std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(messages.find("vertex list"), std::string::npos) << messages;
        EXPECT_EQ(messages.find("Cannot write"), std::string::npos) << messages;
        // The first loader is destroyed at the end of this block, before the cached load starts.
        first = meshOf(mesh);
    }

    // What reading the ".vertexe" back makes of it is what the binary lists hold.
    std::string text = dir.read("o/vertexe/s.vertexe");
    bool ok = false;
    VertexListData read = readBack(text, &ok);
    ASSERT_TRUE(ok);
    // The chunked form goes to .vertbin and the raw form to .vertbin2.
    EXPECT_EQ(dir.read("o/vertbin/s.vertbin"), read.chunkedBytes());
    EXPECT_EQ(dir.read("o/vertbin/s.vertbin2"), read.rawBytes());

    // A second load, from the caches, builds the same mesh.
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    LwoLoader again(&images, &textures, nullptr);
    ASSERT_EQ(again.scanLwoFile(String("o/s.lwo")), 1);
    EXPECT_EQ(meshOf(again), first);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstLoadTest,
    ::testing::Values(ObjectCase{"Plain", [] { return plainObject(); }},
                      ObjectCase{"ExtremeValues", [] { return extremeObject(); }},
                      ObjectCase{"Textured", [] { return wallObject("images/wall.iff", false); }},
                      ObjectCase{"TexturedWithBones", [] { return wallObject("images/wall.iff", true); }},
                      ObjectCase{"NameWithBlanks", [] { return wallObject("images/my old wall.iff", true); }},
                      ObjectCase{"NameWithTab", [] { return wallObject("images/my\twall.iff", false); }},
                      ObjectCase{"TexturedGrid", [] { return gridObject(30); }}),
    [](auto const& info) { return std::string(info.param.name); });

// ---- the first load against the route that reads every cache back ------

int hookCalls = 0;
// Run at each hook call with its number: files changed under the load.
std::function<void(int)> atHook;
// Installed as the loading progress hook; counts the calls and runs atHook with each call's
// number.
void countHook()
{
    ++hookCalls;
    if (atHook)
        atHook(hookCalls);
}

// scanLwoFile's steps for an object without caches, every list read back
// from its file: what the first load did before it kept the values written.
int loadReadingEverythingBack(LwoLoader& mesh, char const* path)
{
    // The cache paths follow from objectPath, so it is set first.
    mesh.objectPath = String(path);
    mesh.deriveCachePaths();
    mesh.remove(2);
    mesh.cacheState = 2;
    // A binary list is tried before the ".vertexe" text; if either loads, parsing is skipped.
    int result = mesh.readBinList();
    if (result != 1)
        result = mesh.readVertexList();
    if (result == 1)
        return 1;
    // Without caches the object file is parsed; the lists are saved only if parsing succeeded.
    const int parsed = mesh.parseObjectFile();
    if (parsed == 1)
        mesh.saveVertexList(2);
    // The lists written are dropped and read back from the file twice; the second read's result
    // decides the status.
    mesh.remove(2);
    mesh.readVertexList();
    mesh.remove(2);
    result = mesh.readVertexList();
    // Distinguishes a parsed object whose lists could not be read back from an object that failed
    // to parse.
    if (result != 1 && parsed == 1)
        std::fprintf(stderr, "Object not loaded, its vertex lists could not be written: %s\n", path);
    else if (result != 1)
        std::fprintf(stderr, "Object not loaded, %s: %s\n", mesh.parseFault.c_str(), path);
    return result;
}

// What one load leaves visible: status, progress hook calls, printed messages, mesh text and file
// contents.
struct Outcome {
    int status = 0;
    int hooks = 0;
    std::string messages;
    std::string mesh;
    std::string files;
};

Outcome firstLoad(ScratchDir const& dir, bool shortcut)
{
    // Every load starts without caches, so each route writes them itself.
    for (char const* cache : {"o/vertex/s.vertex", "o/vertexe/s.vertexe", "o/vertbin/s.vertbin", "o/vertbin/s.vertbin2"})
        std::remove(cache);
    // The store is reset before and after, so no state from the store carries from one load to the
    // next.
    FileTools::resetStore();
    Outcome o;
    {
        ObjectLinkedList<SGI> images;
        ObjectLinkedList<SGI> textures;
        LwoLoader mesh(&images, &textures, nullptr);
        // The hook is installed and the count reset before the load, and removed before meshOf, so
        // only the load's own reads are counted.
        FileTools::setLoadingProgressHook(countHook);
        hookCalls = 0;
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        o.status = shortcut ? mesh.scanLwoFile(String("o/s.lwo")) : loadReadingEverythingBack(mesh, "o/s.lwo");
        // stdout and stderr are joined into one text for comparison.
        o.messages = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        o.hooks = hookCalls;
        FileTools::setLoadingProgressHook(nullptr);
        o.mesh = meshOf(mesh);
        // The number of textures loaded is part of the mesh text.
        o.mesh += "images " + std::to_string(textures.count) + "\n";
    }
    // Each cache and store file is listed with its contents, or as "none" when absent.
    for (char const* file : {"o/vertex/s.vertex", "o/vertexe/s.vertexe", "o/vertbin/s.vertbin", "o/vertbin/s.vertbin2",
                             "data/bIndex.bin", "data/data.bin"})
        o.files += std::string(file) + (dir.exists(file) ? "\n" + dir.read(file) + "\n" : " none\n");
    FileTools::resetStore();
    return o;
}

struct StoreCase {
    char const* name;
    // Paths packed into the data store before the loads.
    std::vector<std::string> packed;  // none: no store
};

class FirstLoadRouteTest : public ::testing::TestWithParam<std::tuple<ObjectCase, StoreCase>> {};

// Progress hook calls, status, messages, mesh, caches and store are those of
// reading every cache back, with and without a store answering the reads.
TEST_P(FirstLoadRouteTest, KeepingTheValuesWrittenChangesNothingSeen)
{
    auto const& [object, store] = GetParam();
    ScratchDir dir;
    dir.write("o/s.lwo", object.object());
    dir.makeDir("o/vertexe");
    dir.makeDir("o/vertbin");
    dir.makeDir("data");
    dir.write("o/other.lwo", plainObject());
    if (!store.packed.empty()) {
        // Packing must report no errors.
        ASSERT_TRUE(packDataStore(store.packed).empty());
    }
    if (store.packed == std::vector<std::string>{"o/s.lwo"}) {
        // The store serves every read, so nothing written could be read back:
        // the first load keeps its lists, writes no cache and gives the mesh
        // of a load without the store. Loads without it come first, so the
        // once-per-process tables are loaded before the compared ones.
        std::string const index = dir.path() + "/data/bIndex.bin";
        auto const removeCaches = [&dir] {
            for (char const* cache : {"o/vertex/s.vertex", "o/vertexe/s.vertexe", "o/vertbin/s.vertbin", "o/vertbin/s.vertbin2"})
                std::remove((dir.path() + "/" + cache).c_str());
        };
        // With the index renamed, the store is not found and the loads read loose files.
        ASSERT_EQ(std::rename(index.c_str(), (index + ".off").c_str()), 0);
        firstLoad(dir, true);
        removeCaches();
        const Outcome loose = firstLoad(dir, true);
        removeCaches();
        ASSERT_EQ(std::rename((index + ".off").c_str(), index.c_str()), 0);
        const Outcome kept = firstLoad(dir, true);
        EXPECT_EQ(kept.status, 1);
        for (char const* cache : {"o/vertex/s.vertex", "o/vertexe/s.vertexe", "o/vertbin/s.vertbin", "o/vertbin/s.vertbin2"})
            EXPECT_NE(kept.files.find(std::string(cache) + " none\n"), std::string::npos) << cache;
        EXPECT_EQ(loose.status, 1);
        EXPECT_EQ(kept.messages, loose.messages);
        EXPECT_EQ(kept.mesh, loose.mesh);
        return;
    }
    // Once per process tables (the rotations' sine list) are loaded first.
    firstLoad(dir, false);
    const Outcome kept = firstLoad(dir, true);
    const Outcome reread = firstLoad(dir, false);
    EXPECT_EQ(kept.status, reread.status);
    EXPECT_EQ(kept.hooks, reread.hooks);
    EXPECT_EQ(kept.messages, reread.messages);
    EXPECT_EQ(kept.mesh, reread.mesh);
    EXPECT_EQ(kept.files, reread.files);
    // A load is only sure to succeed when there is no store; with a store of another file, only
    // equality with the reading-back route is required.
    if (store.packed.empty()) {
        EXPECT_EQ(kept.status, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstLoadRouteTest,
    ::testing::Combine(::testing::Values(ObjectCase{"Plain", [] { return plainObject(); }},
                                         ObjectCase{"TexturedWithBones", [] { return wallObject("images/wall.iff", true); }},
                                         ObjectCase{"TexturedGrid", [] { return gridObject(12); }}),
                       ::testing::Values(StoreCase{"NoStore", {}}, StoreCase{"StoreOfTheObject", {"o/s.lwo"}},
                                         StoreCase{"StoreOfAnotherFile", {"o/other.lwo"}})),
    [](auto const& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// Cache folders the load cannot write into (missing, or a plain file in
// their place): the lists are held in memory, the mesh is the one a load
// with the folders builds, each folder is named once and nothing is left
// in the folder of the object.
struct UnwritableCase {
    char const* name;
    // Paths removed before the held loads.
    std::vector<std::string> missing;  // of o/vertexe, o/vertbin
    bool plainFiles;                   // a file where each missing folder should be
    // The exact text both held loads must add to the writable load's messages.
    std::string messages;
};

class UnwritableFoldersTest : public ::testing::TestWithParam<std::tuple<ObjectCase, UnwritableCase>> {};

TEST_P(UnwritableFoldersTest, TheListsAreHeldAndEachFolderNamedOnce)
{
    auto const& [object, folders] = GetParam();
    ScratchDir dir;
    dir.write("o/s.lwo", object.object());
    dir.makeDir("o/vertexe");
    dir.makeDir("o/vertbin");
    // Once per process tables (the rotations' sine list) are loaded first.
    firstLoad(dir, true);
    const Outcome writable = firstLoad(dir, true);
    ASSERT_EQ(writable.status, 1);

    namespace fs = std::filesystem;
    for (std::string const& folder : folders.missing) {
        // Removed along with anything the warm-up loads wrote into it.
        fs::remove_all(folder);
        if (folders.plainFiles)
            dir.write(folder, "not a folder");
    }
    std::vector<std::string> before;
    // A snapshot of every entry under "o", with file contents; directories are marked "/".
    for (auto const& entry : fs::recursive_directory_iterator("o"))
        before.push_back(entry.path().string() + " " +
                         (entry.is_regular_file() ? dir.read(entry.path().string()) : std::string("/")));
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        // The record of unwritable folders is cleared, so each of the two loads has to name the
        // folders again.
        UnwritableCacheFolder::forget();
        const Outcome held = firstLoad(dir, true);
        EXPECT_EQ(held.status, 1);
        EXPECT_EQ(held.mesh, writable.mesh);
        // Messages equal the writable load's plus one line per unwritable folder, in the order
        // given.
        EXPECT_EQ(held.messages, writable.messages + folders.messages);
        std::vector<std::string> after;
        for (auto const& entry : fs::recursive_directory_iterator("o"))
            after.push_back(entry.path().string() + " " +
                            (entry.is_regular_file() ? dir.read(entry.path().string()) : std::string("/")));
        // Nothing under "o" is created, changed or removed by a held load.
        EXPECT_EQ(after, before);
    }
}

// The line printed once for each cache folder that cannot be written.
std::string folderLine(char const* folder, char const* reason)
{
    return std::string("Cannot write the cache folder ") + folder + " (" + reason +
           "); the run goes on without caches there\n";
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnwritableFoldersTest,
    ::testing::Combine(
        ::testing::Values(ObjectCase{"Plain", [] { return plainObject(); }},
                          ObjectCase{"TexturedWithBones", [] { return wallObject("images/wall.iff", true); }}),
        ::testing::Values(
            UnwritableCase{"NoTextFolder", {"o/vertexe"}, false, folderLine("o/vertexe", "No such file or directory")},
            UnwritableCase{"NoBinaryFolder", {"o/vertbin"}, false, folderLine("o/vertbin", "No such file or directory")},
            UnwritableCase{"NoFolders", {"o/vertexe", "o/vertbin"}, false,
                           folderLine("o/vertexe", "No such file or directory") +
                               folderLine("o/vertbin", "No such file or directory")},
            UnwritableCase{"FilesForFolders", {"o/vertexe", "o/vertbin"}, true,
                           folderLine("o/vertexe", "Not a directory") + folderLine("o/vertbin", "Not a directory")})),
    [](auto const& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// The caches changed by someone else while a first load reads them: at
// every read in turn, whatever route the load then takes through the caches
// (a geometry list that appears, a raw list damaged, caches gone), it sees
// and leaves what the route reading everything back does.
class FirstLoadChangeTest : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(FirstLoadChangeTest, CachesChangedAtAnyReadAreTakenAsTheOldRouteTakesThem)
{
    ScratchDir dir;
    dir.write("o/s.lwo", GetParam().object());
    for (char const* folder : {"o/vertex", "o/vertexe", "o/vertbin", "data"})
        dir.makeDir(folder);
    // A one-triangle geometry list, written without a texture part, to appear as a foreign
    // ".vertex" cache.
    VertexListData geometry;
    geometry.triangleCount = 1;
    geometry.vertexCount = 3;
    geometry.corners = {0, 2, 1};
    geometry.points = {0, 0, 0, 1, 0, 0, 0, 1, 0.5f};
    const std::string geometryText = geometry.text(false);
    struct Change {
        char const* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a geometry list appears", [&] { dir.write("o/vertex/s.vertex", geometryText); }},
        {"the raw list is damaged", [&] { dir.write("o/vertbin/s.vertbin2", "x"); }},
        {"the caches go",
         [&] {
             for (char const* cache : {"o/vertexe/s.vertexe", "o/vertbin/s.vertbin", "o/vertbin/s.vertbin2"})
                 std::remove(cache);
         }},
    };
    // A warm-up load; the second reading-back load's hook count sets how many read positions are
    // tried.
    firstLoad(dir, false);
    const int reads = firstLoad(dir, false).hooks;
    ASSERT_GT(reads, 0);
    for (Change const& change : changes) {
        for (int at = 1; at <= reads; ++at) {
            SCOPED_TRACE(std::string(change.name) + " at read " + std::to_string(at));
            // Both loads below run with the same hook, so each applies the change at the same read
            // number of its own route.
            atHook = [&](int call) {
                if (call == at)
                    change.apply();
            };
            const Outcome kept = firstLoad(dir, true);
            const Outcome reread = firstLoad(dir, false);
            atHook = nullptr;
            // Removes a ".vertex" that a change may have written, so the next position starts from
            // the same files.
            std::remove("o/vertex/s.vertex");
            EXPECT_EQ(kept.status, reread.status);
            EXPECT_EQ(kept.hooks, reread.hooks);
            EXPECT_EQ(kept.messages, reread.messages);
            EXPECT_EQ(kept.mesh, reread.mesh);
            EXPECT_EQ(kept.files, reread.files);
        }
    }
}

// One instance per object, named after it.
INSTANTIATE_TEST_SUITE_P(Table, FirstLoadChangeTest,
                         ::testing::Values(ObjectCase{"Plain", [] { return plainObject(); }},
                                           ObjectCase{"TexturedWithBones", [] { return wallObject("images/wall.iff", true); }},
                                           ObjectCase{"TexturedGrid", [] { return gridObject(12); }}),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
