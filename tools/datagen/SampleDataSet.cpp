/*
 * Generates every file of the sample data set in memory and writes it under one folder. A built-in
 * 5 × 7 font, looked up by glyphOf and read by glyphPixel, is drawn by Picture::text into the font
 * and logo images. The cube, the moon and the scene come from the LWO and LWS writers, the music
 * is computed samples handed to the WAV writer, and the fixed text files come from textFiles.
 * write() produces them in a fixed order and stops at the first failure. files() and folders()
 * list the same paths from the same tables plus a literal list, so a file added to write() must be
 * added to files() too.
 */
#include "SampleDataSet.h"

#include "DataFileWriter.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "LwoWriter.h"
#include "LwsWriter.h"
#include "PrintableName.h"
#include "SgiWriter.h"
#include "SinCosTables.h"
#include "WavWriter.h"

namespace {

// 5 × 7 glyphs, rows top to bottom, '1' a lit pixel.
struct Glyph {
    char c;
    const char* rows;
};

// Each rows string holds seven 5-character rows separated by single spaces, so row y starts at
// index 6 y; glyphPixel depends on that spacing. Only uppercase letters are listed, and glyphOf
// folds lowercase onto them.
constexpr Glyph glyphs[] = {
    {'A', "01110 10001 10001 11111 10001 10001 10001"}, {'B', "11110 10001 10001 11110 10001 10001 11110"},
    {'C', "01110 10001 10000 10000 10000 10001 01110"}, {'D', "11110 10001 10001 10001 10001 10001 11110"},
    {'E', "11111 10000 10000 11110 10000 10000 11111"}, {'F', "11111 10000 10000 11110 10000 10000 10000"},
    {'G', "01110 10001 10000 10111 10001 10001 01111"}, {'H', "10001 10001 10001 11111 10001 10001 10001"},
    {'I', "01110 00100 00100 00100 00100 00100 01110"}, {'J', "00111 00010 00010 00010 00010 10010 01100"},
    {'K', "10001 10010 10100 11000 10100 10010 10001"}, {'L', "10000 10000 10000 10000 10000 10000 11111"},
    {'M', "10001 11011 10101 10101 10001 10001 10001"}, {'N', "10001 10001 11001 10101 10011 10001 10001"},
    {'O', "01110 10001 10001 10001 10001 10001 01110"}, {'P', "11110 10001 10001 11110 10000 10000 10000"},
    {'Q', "01110 10001 10001 10001 10101 10010 01101"}, {'R', "11110 10001 10001 11110 10100 10010 10001"},
    {'S', "01111 10000 10000 01110 00001 00001 11110"}, {'T', "11111 00100 00100 00100 00100 00100 00100"},
    {'U', "10001 10001 10001 10001 10001 10001 01110"}, {'V', "10001 10001 10001 10001 10001 01010 00100"},
    {'W', "10001 10001 10001 10101 10101 10101 01010"}, {'X', "10001 10001 01010 00100 01010 10001 10001"},
    {'Y', "10001 10001 01010 00100 00100 00100 00100"}, {'Z', "11111 00001 00010 00100 01000 10000 11111"},
    {'0', "01110 10001 10011 10101 11001 10001 01110"}, {'1', "00100 01100 00100 00100 00100 00100 01110"},
    {'2', "01110 10001 00001 00010 00100 01000 11111"}, {'3', "11111 00010 00100 00010 00001 10001 01110"},
    {'4', "00010 00110 01010 10010 11111 00010 00010"}, {'5', "11111 10000 11110 00001 00001 10001 01110"},
    {'6', "00110 01000 10000 11110 10001 10001 01110"}, {'7', "11111 00001 00010 00100 01000 01000 01000"},
    {'8', "01110 10001 10001 01110 10001 10001 01110"}, {'9', "01110 10001 10001 01111 00001 00010 01100"},
    {'.', "00000 00000 00000 00000 00000 01100 01100"}, {',', "00000 00000 00000 00000 01100 00100 01000"},
};

// Linear search after folding c to uppercase through unsigned char, since std::toupper on a
// negative char is undefined. Returns nullptr for characters without a glyph, such as '!'.
Glyph const* glyphOf(char c)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (Glyph const& g : glyphs)
        if (g.c == upper)
            return &g;
    return nullptr;
}

// An image under construction, top row first.
struct Picture {
    int width;
    int height;
    // Row-major with width × height entries at index y × width + x, the order SgiWriter::write
    // takes them in.
    std::vector<SgiPixel> pixels;

    // The default fill is opaque black, and bitmapFont relies on that black background.
    Picture(int w, int h, SgiPixel fill = {0, 0, 0, 255})
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill)
    {
    }
    void set(int x, int y, SgiPixel p)
    {
        // Writes outside the image are dropped, so text drawn past an edge is clipped rather than
        // wrapping into the next row.
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = p;
    }
    // Character c at (x0, y0), each font pixel a scale × scale block; colour
    // chosen per font row.
    template <class Colour>
    void text(char c, int x0, int y0, int scale, Colour colour)
    {
        // The colour callback gets the row within the scaled glyph, 0 to 7 × scale − 1, so
        // gradients span the drawn height; at scale 4 that is 0..27.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (SampleDataSet::glyphPixel(c, x, y))
                    for (int j = 0; j < scale; ++j)
                        for (int i = 0; i < scale; ++i)
                            set(x0 + x * scale + i, y0 + y * scale + j, colour(y * scale + j));
    }
};

// Clamps to 0..255 before rounding, so gradient formulas may run past either end; for example
// 113.5 gives 114 and 300 gives 255.
uint8_t byte(double value)
{
    return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

// Orange and blue 8 × 8 checks with a white frame.
Picture demoTexture()
{
    // 64 pixels in 8-pixel checks gives 8 × 8 squares; the 2-pixel frame is drawn over the outer
    // checks.
    const int n = SampleDataSet::demoTextureSize;
    Picture p(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool frame = x < 2 || y < 2 || x >= n - 2 || y >= n - 2;
            // Colour follows the parity of the check's column plus row: pixel (10, 3) is in check
            // (1, 0), which is odd, so it is orange.
            const bool odd = ((x / 8) + (y / 8)) % 2 == 1;
            p.set(x, y, frame ? SgiPixel{255, 255, 255, 255} : odd ? SgiPixel{240, 140, 30, 255} : SgiPixel{30, 60, 160, 255});
        }
    return p;
}

// The front text font: 16 × 16 cells of 16 × 16; the glyph of code c is the
// 8 × 8 block at (16 (c mod 16) + 5, 16 (c div 16) + 4), white on black (the
// text copies glyph pixels as they are, so black is drawn too).
Picture frontFont()
{
    const int n = SampleDataSet::frontFontSize;
    Picture p(n, n);
    // Every code with a glyph is drawn, including lowercase letters, because glyphOf folds them to
    // uppercase. For example 'A' (65) lands at (21, 68) and 'a' (97) at (21, 100), with the same
    // shape.
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        if (!SampleDataSet::hasGlyph(c))
            continue;
        p.text(c, 16 * (code % 16) + 5, 16 * (code / 16) + 4, 1, [](int) { return SgiPixel{255, 255, 255, 255}; });
    }
    return p;
}

// Glyph index of a character in the 54-cell bitmap font: letters 0..25, '.'
// 26, ',' 27, digits 38..47; cell 53 stays blank (the blank character).
int cellOf(char c)
{
    // Covers only uppercase letters, digits, '.' and ','. Anything else gives −1, so bitmapFont
    // must pass only those characters.
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= '0' && c <= '9')
        return c - '0' + 38;
    return c == '.' ? 26 : c == ',' ? 27 : -1;
}

// The overlay font: 6 rows of 9 cells of 32 × 32 at (33 k, 32 r), one
// unused column between the cells of a row. Black background: its top-left
// pixel is the transparent key, so the glyphs carry no pure black. Each glyph
// is the 5 × 7 font at 4 × 4 with a dark shadow two pixels down and right.
Picture bitmapFont()
{
    Picture p(SampleDataSet::bitmapFontWidth, SampleDataSet::bitmapFontHeight);
    // Every character here has a cell in cellOf. One without a cell would give −1 and negative
    // offsets, which Picture::set would clip away.
    const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,";
    for (char c : characters) {
        const int cell = cellOf(c);
        // Worked for '0': cell 38 is column 2, row 4, so the glyph starts at (72, 130). A 20 × 28
        // glyph plus its 2-pixel shadow stays inside the 32 × 32 cell.
        const int x0 = 33 * (cell % 9) + 6;
        const int y0 = 32 * (cell / 9) + 2;
        // The shadow is drawn first so the main glyph overdraws it. Neither colour is pure black,
        // which keeps the transparent key out of the glyphs.
        p.text(c, x0 + 2, y0 + 2, 4, [](int) { return SgiPixel{40, 30, 70, 255}; });
        // Red stays 255 while green falls from 235 to 114 and blue rises from 60 to 87 over the 28
        // scaled rows.
        p.text(c, x0, y0, 4, [](int row) { return SgiPixel{255, byte(235 - 4.5 * row), byte(60 + row), 255}; });
    }
    return p;
}

// The twisted bar's logo: "DEMO" in large letters on a blue band.
Picture logo()
{
    const int w = SampleDataSet::logoWidth;
    const int h = SampleDataSet::logoHeight;
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A three-pixel light border runs along the top and bottom. Between them the band's
            // blue rises from 97.5 at y = 3 to 240 at y = 60, before rounding.
            const bool border = y < 3 || y >= h - 3;
            p.set(x, y, border ? SgiPixel{200, 220, 255, 255} : SgiPixel{20, 40, byte(90 + 2.5 * y), 255});
        }
    const std::string word = "DEMO";
    const int scale = 7;
    const int advance = 6 * scale;
    // Centres the word: four 42-pixel advances less the one trailing 7-pixel gap is 161 pixels, so
    // x0 = (256 − 161) / 2 = 47 and y0 = (64 − 49) / 2 = 7.
    const int x0 = (w - (static_cast<int>(word.size()) * advance - scale)) / 2;
    const int y0 = (h - 7 * scale) / 2;
    for (size_t i = 0; i < word.size(); ++i)
        p.text(word[i], x0 + static_cast<int>(i) * advance, y0, scale,
               [](int row) { return SgiPixel{255, byte(250 - 3.0 * row), byte(120 + 2.0 * row), 255}; });
    return p;
}

// Cube of side 1.4 centred on the origin, four points per face so each face
// maps the whole texture. Faces are listed clockwise as seen from outside.
std::string demoObject()
{
    // Half the side. Each face centre is a × n, and its corners add ± a along r and u.
    const float a = 0.7f;
    struct Face {
        LwoPoint n, r, u;
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};  // (right, up)
    std::vector<LwoPoint> points;
    std::vector<std::vector<int>> polygons;
    std::vector<std::pair<int, int>> tags;
    LwoBytes uv;
    for (Face const& f : faces) {
        std::vector<int> polygon;
        for (auto const& c : corners) {
            const int index = static_cast<int>(points.size());
            // For the first face, corner (−1, 1) gives the point (−0.7, 0.7, −0.7) with UV (0, 1).
            // Points are not shared between faces, so six quads make 24 points.
            points.push_back({a * (f.n.x + c[0] * f.r.x + c[1] * f.u.x), a * (f.n.y + c[0] * f.r.y + c[1] * f.u.y),
                              a * (f.n.z + c[0] * f.r.z + c[1] * f.u.z)});
            // UV entries are keyed by point index, which is why index is taken before push_back.
            // The value is 1 on the right and top edges and 0 on the left and bottom.
            uv.vx(index).f4(c[0] > 0 ? 1.0f : 0.0f).f4(c[1] > 0 ? 1.0f : 0.0f);
            polygon.push_back(index);
        }
        // Every polygon gets tag 0, the single name "Demo" given to tags(), which is also the
        // surface name.
        tags.push_back({static_cast<int>(polygons.size()), 0});
        polygons.push_back(polygon);
    }
    LwoBytes block;
    // The texture block refers to clip 1 and to the UV map "demo", the same index and name given
    // to clip() and vertexMap() below, so they must change together.
    block.raw(LwoWriter::projection(5).str()).raw(LwoWriter::image(1).str()).raw(LwoWriter::uvMapName("demo").str());
    return LwoWriter()
        .tags({"Demo"})
        .clip(1, "Images/demo.iff")
        .points(points)
        .vertexMap("TXUV", 2, "demo", uv)
        .polygons(polygons)
        .polygonTags(tags)
        .surface("Demo", LwoBytes()
                             .raw(LwoWriter::colour(1, 1, 1).str())
                             .raw(LwoWriter::imageBlock("COLR", block).str()))
        .bytes();
}

// Untextured octahedron of radius 0.25 in one flat colour.
std::string moonObject()
{
    const float r = 0.25f;
    // The points come in pairs per axis: 0 and 1 on X, 2 and 3 on Y, 4 and 5 on Z. That way sx, sy
    // and sz each pick the positive or negative point of an axis.
    const std::vector<LwoPoint> points = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    std::vector<std::vector<int>> polygons;
    std::vector<std::pair<int, int>> tags;
    for (int sx = 0; sx < 2; ++sx)
        for (int sy = 0; sy < 2; ++sy)
            for (int sz = 0; sz < 2; ++sz) {
                const int x = sx, y = 2 + sy, z = 4 + sz;
                // (X, Y, Z) faces outward in the all-positive octant; every
                // mirrored axis turns the order round.
                const bool mirrored = (sx + sy + sz) % 2 == 1;
                tags.push_back({static_cast<int>(polygons.size()), 0});
                // For example sx = 1 and sy = sz = 0 picks points 1, 2 and 4. That is mirrored
                // once, so it is stored as {1, 4, 2}.
                polygons.push_back(mirrored ? std::vector<int>{x, z, y} : std::vector<int>{x, y, z});
            }
    // Eight triangles, one per octant, all tagged "Moon". There is no clip or vertex map because
    // the surface is a plain colour.
    return LwoWriter()
        .tags({"Moon"})
        .points(points)
        .polygons(polygons)
        .polygonTags(tags)
        .surface("Moon", LwoWriter::colour(0.85f, 0.82f, 0.7f))
        .bytes();
}

// Two seconds of a soft A minor arpeggio, one note every quarter second,
// the right channel a little later than the left.
std::vector<int16_t> music()
{
    const int rate = SampleDataSet::wavRate;
    // 44100 frames, interleaved into 88200 samples, left then right in each frame.
    const int frames = rate * SampleDataSet::wavSeconds;
    const double notes[] = {220.0, 261.63, 329.63, 440.0, 329.63, 261.63, 220.0, 164.81};
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        for (int channel = 0; channel < 2; ++channel) {
            // The right channel lags by rate / 100 = 220 frames, so its first 220 frames are
            // silence.
            const int t = i - channel * (rate / 100);
            double value = 0.0;
            if (t >= 0) {
                // Quarter-second notes of 5512 frames each. Eight of them take 44096 frames, so
                // the last 4 frames of the two seconds start the first note again.
                const int step = rate / 4;
                const int note = (t / step) % 8;
                // Seconds since the note began. The decay exp(−6 × local) falls to about 0.22 by
                // the next note.
                const double local = static_cast<double>(t % step) / rate;
                const double f = notes[note];
                value = std::exp(-local * 6.0) * (std::sin(2 * M_PI * f * local) + 0.3 * std::sin(4 * M_PI * f * local));
            }
            // The waveform stays below 1.3, so after scaling it is at most about 11700, well
            // inside int16.
            samples.push_back(static_cast<int16_t>(std::lround(value * 9000.0)));
        }
    return samples;
}

LwsScene demoScene()
{
    LwsScene scene;
    scene.version = 3;
    scene.firstFrame = 0;
    // Frames 0 to 900 at 30 per second make a 30-second scene.
    scene.lastFrame = 900;
    scene.previewFirstFrame = 0;
    scene.previewLastFrame = 900;
    scene.framesPerSecond = 30.0;

    LwsObject cube;
    cube.path = "Objects/demo.lwo";
    cube.extraLines = {"ShowObject 6 7"};
    LwsMotion turn = LwsMotion::still();
    LwsEnvelope& heading = turn.channel(3);
    // Channel 3 runs from 0 to 2π across its two keys, one full turn.
    heading.keys = {LwsKey{0.0, 0.0, 3}, LwsKey{6.2831853, 30.0, 3}};
    cube.motion = turn;
    scene.objects.push_back(cube);

    LwsObject moon;
    moon.path = "Objects/moon.lwo";
    moon.extraLines = {"ShowObject 6 7"};
    moon.motion = LwsMotion::still(1.6, 0.0, 0.0);
    // The parent refers to the cube by its place in scene.objects, so the cube must be pushed
    // first.
    moon.parent = 0;
    scene.objects.push_back(moon);

    scene.ambientColour = std::vector<double>{1, 1, 1};
    scene.ambientIntensity = 0.25;

    LwsLight light;
    light.motion = LwsMotion::still(-2.0, 2.0, -3.0, 0.5, 0.5, 0.0);
    scene.lights.push_back(light);

    LwsCamera camera;
    camera.motion = LwsMotion::still(0.0, 0.0, -6.0);
    camera.zoomFactor = 3.2;
    scene.camera = camera;
    scene.backdropColour = std::vector<double>{0.05, 0.05, 0.2};
    return scene;
}

// Each of these folders gets the same four images, and files() lists them from this same array.
const char* const imageFolders[] = {"texturer", "texturer16", "texturer8"};

struct TextFile {
    const char* path;
    const char* text;
};

// Written verbatim and in this order by write(), and listed by files() from this same table.
constexpr TextFile textFiles[] = {
    {"scene.txt", "demo\n"},
    {"default.txt", "width 320\nheight 240\nbpp 16\nsplit 1\nsceneplayer 1\nOpenGL 0\n"},
    {"music.txt", "music 1\nformat 5\nsampleWAWPath data/music.wav\n"},
    {"scroller.txt", "key 1\n"},
    {"twistedbar.txt", "key 1\n"},
    {"scrollertext.txt",
     "WELCOME TO THE SAMPLE SCENE. A TEXTURED CUBE TURNS ONCE EVERY THIRTY SECONDS, "
     "ITS SMALL MOON FOLLOWS. 0123456789.          \n"},
    {"Config/sceneDefaultLightOptionType.txt", "all 1\n"},
    {"Config/sceneTwisted2D.txt", "demo\n"},
    {"Config/sceneScroller2D.txt", "demo\n"},
};

// Made after every file has been written; only the folders are created, and nothing is written
// into them here.
const char* const emptyFolders[] = {"object/vertex",   "object/vertexe",   "object/vertbin",
                                    "texturerbin",     "texturerbin16",    "texturerbin8"};

// Single path through which text, scene and object files reach DataFileWriter, whose lastFailure
// then explains a false result.
bool writeBytes(std::string const& path, std::string const& bytes)
{
    return DataFileWriter::write(path, bytes);
}

}  // namespace

bool SampleDataSet::hasGlyph(char c)
{
    return glyphOf(c) != nullptr;
}

bool SampleDataSet::glyphPixel(char c, int x, int y)
{
    Glyph const* g = glyphOf(c);
    // Out-of-range coordinates and characters without a glyph read as unlit rather than failing.
    if (g == nullptr || x < 0 || x > 4 || y < 0 || y > 6)
        return false;
    // Row y starts at 6 y because of the separating spaces; for example (x 0, y 1) reads index 6.
    return g->rows[y * 6 + x] == '1';
}

// Built fresh on each call. write() calls it once and reuses the text for all three scene folders.
std::string SampleDataSet::sceneText()
{
    return LwsWriter::text(demoScene());
}

std::vector<std::string> SampleDataSet::files()
{
    std::vector<std::string> out;
    // Same order as write(): the text files, then the tables, the WAV, the scenes and the objects,
    // then the images folder by folder.
    for (TextFile const& f : textFiles)
        out.push_back(f.path);
    out.insert(out.end(), {"sin.bin", "cos.bin", "music.wav", "Scene/demo.lws", "Scene16/demo.lws",
                           "Scene8/demo.lws", "object/demo.lwo", "object/moon.lwo"});
    for (const char* folder : imageFolders)
        for (const char* image : {"demo", "tahoma3", "fontskuggan", "logo"})
            out.push_back(std::string(folder) + "/" + image + ".rgb");
    return out;
}

std::vector<std::string> SampleDataSet::folders()
{
    return std::vector<std::string>(std::begin(emptyFolders), std::end(emptyFolders));
}

std::string SampleDataSet::write(std::string const& dataDir)
{
    // One failure says what the next ones would (a folder that cannot be
    // written fails every file in it): the first is named and the rest not tried.
    const std::string root = dataDir + "/";
    for (TextFile const& f : textFiles)
        if (!writeBytes(root + f.path, f.text))
            return DataFileWriter::lastFailure();
    // writeSinCosTables names cos.bin and sin.bin relative to dataDir itself, so it takes dataDir
    // rather than root.
    if (!writeSinCosTables(dataDir) || !writeWav(root + "music.wav", wavChannels, 16, wavRate, music()))
        return DataFileWriter::lastFailure();

    const std::string scene = sceneText();
    for (const char* folder : {"Scene", "Scene16", "Scene8"})
        if (!writeBytes(root + folder + "/demo.lws", scene))
            return DataFileWriter::lastFailure();
    if (!writeBytes(root + "object/demo.lwo", demoObject()) || !writeBytes(root + "object/moon.lwo", moonObject()))
        return DataFileWriter::lastFailure();

    // Each picture is drawn once here and written to all three folders, so the folders hold
    // identical images.
    const std::pair<const char*, Picture> images[] = {
        {"demo", demoTexture()}, {"tahoma3", frontFont()}, {"fontskuggan", bitmapFont()}, {"logo", logo()}};
    for (const char* folder : imageFolders)
        for (auto const& [name, picture] : images)
            if (!SgiWriter::write(root + folder + "/" + name + ".rgb", picture.width, picture.height, picture.pixels))
                return DataFileWriter::lastFailure();
    for (const char* folder : emptyFolders) {
        std::error_code error;
        // The error_code overload does not throw, so success is judged by is_directory afterwards.
        // That check also catches a non-folder already at the path, and when no error code was set
        // the reason given is ENOTDIR's text.
        std::filesystem::create_directories(root + folder, error);
        if (!std::filesystem::is_directory(root + folder))
            return "cannot make the folder " + PrintableName::of(root + folder) + " (" +
                   (error ? error.message() : std::strerror(ENOTDIR)) + ")";
    }
    // An empty string means every file and folder was made.
    return {};
}
