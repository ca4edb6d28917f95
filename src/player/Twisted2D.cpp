/*
 * Draws the logo as a four-sided bar that turns about its horizontal axis and twists along its
 * length. Each twistedbarLoop call turns barAngle into whole degrees and calls twistedBar, which
 * sets up OpenGL state in that mode. renderBand then clears the logo band of the square bar image.
 * For every logo column it asks columnFaces which faces show, and drawLine, drawLine16 or
 * drawLine8 (by depth) stretches that logo column onto each face's rows. The bar is then handed to
 * DrawSprite3D. The sine list depends on the logo's height, so the constructor loads the logo
 * before calcSineList, and angle and twist advance only after each draw.
 */
#include "Twisted2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CpuForms.h"
#include "DrawSprite3D.h"
#include "Gl.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// Marks builds that compile the AVX2 gather paths (with per-function target attributes); those
// paths run only where CpuForms::wide() returns true.
#define TWISTED_WIDE_FORMS 1
#endif

namespace {

// columnFaces reads at most index 359 + 3 · 90 = 629, well inside this size.
constexpr int sineEntries = 4096;

#if !defined(__SSE2__)
// Only the plain fallbacks need this; the SSE2 paths clamp with saturating arithmetic.
int clampChannel(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
#endif

// Degrees reduced into 0 .. 359.
int wrapDegrees(long long a)
{
    // C++ % keeps the dividend's sign: -30 % 360 is -30, which the next line turns into 330.
    const long long m = a % 360;
    return static_cast<int>(m < 0 ? m + 360 : m);
}

}  // namespace

Twisted2D::Twisted2D(bool useOpenGL, int width, int bpp) : openGL(useOpenGL), screenWidth(width), frameDepth(bpp)
{
    twistFactor = 0.05;
    twistRate = 0.01;
    // Loaded before calcSineList, whose amplitude is half the logo's height.
    logo = new SGI(String("data/texturer/logo.rgb"));
    sineList = new FloatArrayList(sineEntries);
    // Made later, by createTwistedBarSGIOpenGL or at the first renderBand.
    bar = nullptr;
    calcSineList();
    barAngle = 0.0f;
}

Twisted2D::~Twisted2D()
{
    delete logo;
    delete sineList;
    delete bar;
}

void Twisted2D::createTwistedBarSGIOpenGL()
{
    // Skipped for an unusable logo, which renderBand also refuses, so no bar image is ever made
    // then.
    if (openGL && bar == nullptr && logoUsable())
        bar = new SGI(logo->getWidth(), logo->getWidth());
}

void Twisted2D::generateOpenGLTexture()
{
    if (bar != nullptr)
        bar->generateOpenGLTexture();
}

void Twisted2D::calcSineList()
{
    if (sineList == nullptr)
        return;
    // Without a logo the amplitude is 0, so every entry is 0.
    const int h = logo != nullptr ? logo->getHeight() / 2 : 0;
    for (int i = 0; i < sineEntries; ++i) {
        // Entry i is h + h · sin(i degrees), spanning 0 .. logo height: with height 100, entry 90
        // is 100, entry 270 is 0 and entry 0 is 50; the cast truncates toward zero.
        int v = static_cast<int>(std::sin(static_cast<float>(i) * 3.14159265 / 180.0) * h + h);
        v = std::clamp(v, 0, 2000);
        sineList->setFloat(static_cast<float>(v), i);
    }
}

bool Twisted2D::logoUsable() const
{
    // The bar image is width × width with the band centred vertically, so a logo taller than wide
    // would not fit in it.
    return logo != nullptr && logo->getWidth() > 0 && logo->getHeight() > 0 && logo->getHeight() <= logo->getWidth();
}

float Twisted2D::bandStart() const
{
    const int b = logo->getWidth();
    // For a 256 × 128 logo: (256 − 128) · 0.5 / 256 = 0.25 of the bar image lies above the band.
    return (static_cast<float>(b - logo->getHeight()) * 0.5f) / static_cast<float>(b);
}

float Twisted2D::bandEnd() const
{
    // In pixels, unlike bandStart: 128 + 64 = 192 for a 256 × 128 logo, so the band covers rows 64
    // .. 191.
    return static_cast<float>(logo->getHeight()) + static_cast<float>(logo->getWidth() - logo->getHeight()) * 0.5f;
}

int Twisted2D::columnFaces(int x, int angle, Face faces[4]) const
{
    if (!logoUsable() || sineList == nullptr)
        return 0;
    // With a 322-wide logo k is 1, and twistFactor 2 gives column 100 a phase of 50 degrees; a
    // larger factor gives less phase per column.
    const float k = 322.0f / static_cast<float>(logo->getWidth());
    // The phase is an angle: reduced before it becomes a float or an index,
    // so a twist factor near 0 (or below) still reads inside the list.
    double phase = twistFactor == 0.0 ? static_cast<double>(x) : static_cast<double>(k * x) / twistFactor;
    // Below two turns one subtraction is exact (the operands are within a
    // factor of two), so it equals fmod there and saves its cost per column.
    if (!std::isfinite(phase))
        phase = 0.0;
    else if (phase >= 360.0 && phase < 720.0)
        phase -= 360.0;
    else if (phase < 0.0 || phase >= 720.0)
        phase = std::fmod(phase, 360.0);
    // fmod keeps the sign of a negative phase, so -30 stays -30 and becomes 330 here.
    if (phase < 0.0)
        phase += 360.0;
    const float p = static_cast<float>(phase);
    const int a = static_cast<int>(p);
    const int turn = wrapDegrees(angle);
    // i lies in 0 .. 359: the column's phase plus the bar's turn.
    const int i = wrapDegrees(static_cast<long long>(a) + turn);

    int y[4];
    const int replacement[4] = {10, 20, 30, 40};
    // The four edges of the square cross-section sit 90 degrees apart, so edge e reads entry i +
    // 90e.
    for (int e = 0; e < 4; ++e) {
        y[e] = static_cast<int>(sineList->getFloat(i + 90 * e));
        // A height outside 0 .. 400 is replaced by a fixed value per edge; this can happen with a
        // logo over 400 rows, since entries reach the logo height.
        if (y[e] < 0 || y[e] > 400)
            y[e] = replacement[e];
    }
    int n = 0;
    for (int face = 0; face < 4; ++face) {
        const int top = y[face];
        const int bottom = y[(face + 1) % 4];
        // A face spans edges face and face + 1 and shows only when its top edge lies above its
        // bottom one, so faces turned away and edge-on faces (equal rows) are skipped.
        if (top >= bottom)
            continue;
        // Every term is non-negative, so q is too and m lies in 0 .. 359, giving shades from 255
        // down to 76. Example: turn 0, phase 0, face 0 gives q = 270 and shade 255 − 135 = 120.
        const int q = static_cast<int>((static_cast<float>(turn) + p + static_cast<float>(90 * face) + 135.0f) * 2.0f);
        const int m = q % 360;
        faces[n++] = Face{top, bottom, 255 - m / 2};
    }
    // At most four faces are written, matching the array's size.
    return n;
}

bool Twisted2D::faceRows(int column, int top, int bottom, int* first, int* end) const
{
    // 64-bit so that bottom − top cannot overflow.
    const long long n = static_cast<long long>(bottom) - top;
    if (n <= 0 || !logoUsable())
        return false;
    const int b = logo->getWidth();
    if (column < 0 || column >= b)
        return false;
    // Band row top + j is bar row base + j; only rows inside the bar are drawn.
    const long long base = static_cast<long long>(b - logo->getHeight()) / 2 + top;
    *first = static_cast<int>(std::max(0LL, -base));
    *end = static_cast<int>(std::min(n, b - base));
    return *first < *end;
}

namespace {

// Row r of the logo that face row j shows: the column squeezed or stretched
// onto the face's rows by a float step, as the rows were always picked.
inline int logoRow(int j, float step, int lastRow)
{
    // Callers pass step = logo height / face rows, so a 128-row logo on a 64-row face reads rows
    // 0, 2, 4, …; the min keeps a float product rounded up to the height inside the logo.
    return std::min(static_cast<int>(static_cast<float>(j) * step), lastRow);
}

#if defined(__SSE2__)
// clampChannel(c + t) on red, green and blue at once: saturating byte adds of
// the positive amounts and subtractions of the negative ones (|t| >= 255
// saturates either way, as the clamp does).
struct ByteShade {
    __m128i add, sub;

    // up and down split each signed amount into a byte to add and a byte to subtract; for any
    // channel at most one of them is non-zero.
    ByteShade(int tA, int tB, int tC)
    {
        auto up = [](int t) { return t > 0 ? std::min(t, 255) : 0; };
        auto down = [](int t) { return t < 0 ? (t < -255 ? 255 : -t) : 0; };
        // Bytes 2, 1 and 0 line up with red, green and blue of a 0x00RRGGBB texel; the top byte
        // gets nothing, and alpha is forced to 0xFF afterwards.
        add = _mm_cvtsi32_si128((up(tA) << 16) | (up(tB) << 8) | up(tC));
        sub = _mm_cvtsi32_si128((down(tA) << 16) | (down(tB) << 8) | down(tC));
    }
    uint32_t operator()(uint32_t texel) const
    {
        const __m128i t = _mm_cvtsi32_si128(static_cast<int>(texel));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_subs_epu8(_mm_adds_epu8(t, add), sub))) | 0xFF000000u;
    }
};

// Eight RGB565 pixels shaded at once: the channels widened to 8 bits (red ·
// 8, green · 4, blue · 8) in 16-bit lanes, the shade added and clamped, cut
// back. (A shade beyond ±255 clamps as ±255 does.)
struct Shade565 {
    __m128i addR, addG, addB;

    Shade565(int tA, int tB, int tC) : addR(amount(tA)), addG(amount(tB)), addB(amount(tC)) {}
    // Clamped so that a channel (at most 255) plus the amount stays within the 16-bit lanes before
    // the min and max.
    static __m128i amount(int t) { return _mm_set1_epi16(static_cast<short>(std::clamp(t, -255, 255))); }
    [[gnu::always_inline]] __m128i operator()(__m128i x) const
    {
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
        const __m128i mask5 = _mm_set1_epi16(0xF8), mask6 = _mm_set1_epi16(0xFC);
        auto clamp = [&](__m128i c, __m128i add) {
            return _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(c, add), zero), full);
        };
        // Red ends up as its 5 bits times 8 (field 31 becomes 248), green as its 6 bits times 4
        // and blue as its 5 bits times 8, the same scale as the plain path.
        const __m128i red = clamp(_mm_and_si128(_mm_srli_epi16(x, 8), mask5), addR);
        const __m128i green = clamp(_mm_and_si128(_mm_srli_epi16(x, 3), mask6), addG);
        const __m128i blue = clamp(_mm_and_si128(_mm_slli_epi16(x, 3), mask5), addB);
        // The masks drop the bits the narrow fields cannot hold: red 248 plus 10 clamps to 255,
        // masks back to 248 and returns as field 31.
        return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(red, mask5), 8),
                                         _mm_slli_epi16(_mm_and_si128(green, mask6), 3)),
                            _mm_srli_epi16(blue, 3));
    }
};
#endif

#if defined(TWISTED_WIDE_FORMS)
// Logo offsets of face rows j .. j+7: logoRow's float products, truncation
// and clamp in eight lanes, so the same rows. Rows past the face's end still
// read inside the logo (clamped), so a last partial group needs no other path.
struct WideRows {
    __m256 step;
    __m256i last, pitch, lanes;

    [[gnu::target("avx2")]] WideRows(float s, int lastRow, int lw)
        : step(_mm256_set1_ps(s)), last(_mm256_set1_epi32(lastRow)), pitch(_mm256_set1_epi32(lw)),
          lanes(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))
    {
    }
    [[gnu::target("avx2"), gnu::always_inline]] __m256i offsets(int j) const
    {
        // Lane l holds row j + l as a float, which is multiplied, truncated and clamped just as
        // logoRow does it.
        const __m256 js = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(j), lanes));
        const __m256i r = _mm256_min_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(js, step)), last);
        // These are 32-bit products; wideFits keeps lastRow · lw below lw · lh, so they fit in an
        // int.
        return _mm256_mullo_epi32(r, pitch);
    }
};

// Offsets in 32-bit lanes need the whole logo within reach of an int.
bool wideFits(int lw, int lh) { return static_cast<long long>(lw) * lh <= 0x7FFFFFFFLL; }

// Stores the first n (1 .. 8) of eight lanes down a column, pitch apart.
template <typename Pixel>
[[gnu::always_inline]] inline Pixel* storeDown(const Pixel* lanes, int n, Pixel* out, long pitch)
{
    for (int i = 0; i < n; ++i, out += pitch)
        *out = lanes[i];
    return out;
}

[[gnu::target("avx2")]] void faceLineWide(const uint32_t* from, uint32_t* out, int lw, int count, int first,
                                          float step, int lastRow, const ByteShade& shade)
{
    const WideRows rows(step, lastRow, lw);
    const __m256i add = _mm256_broadcastd_epi32(shade.add), sub = _mm256_broadcastd_epi32(shade.sub);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (int j = first; j < first + count; j += 8) {
        // The offsets count elements, and the scale of 4 turns them into bytes per 32-bit texel.
        const __m256i texels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(from), rows.offsets(j), 4);
        const __m256i c = _mm256_or_si256(_mm256_subs_epu8(_mm256_adds_epu8(texels, add), sub), alpha);
        alignas(32) uint32_t lanes[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), c);
        // Only the lanes still inside the face are stored; out moves one row per stored pixel, so
        // it is ready for the next group.
        out = storeDown(lanes, std::min(8, first + count - j), out, lw);
    }
}

// Bytes are read one at a time from the computed offsets, and palette indices are copied without
// shading.
[[gnu::target("avx2")]] void faceLine8Wide(const uint8_t* from, uint8_t* out, int lw, int count, int first,
                                           float step, int lastRow)
{
    const WideRows rows(step, lastRow, lw);
    for (int j = first; j < first + count; j += 8) {
        alignas(32) int offsets[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), rows.offsets(j));
        const int n = std::min(8, first + count - j);
        for (int i = 0; i < n; ++i, out += lw)
            *out = from[offsets[i]];
    }
}

[[gnu::target("avx2")]] void faceLine16Wide(const uint16_t* from, uint16_t* out, int lw, int count, int first,
                                            float step, int lastRow, const Shade565& shade)
{
    const WideRows rows(step, lastRow, lw);
    for (int j = first; j < first + count; j += 8) {
        alignas(32) int offsets[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), rows.offsets(j));
        alignas(16) uint16_t lanes[8];
        // All eight lanes are read, including rows past the face's end (the clamp keeps those
        // inside the logo), but only the first n are stored.
        for (int i = 0; i < 8; ++i)
            lanes[i] = from[offsets[i]];
        const __m128i texels = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), shade(texels));
        out = storeDown(lanes, std::min(8, first + count - j), out, lw);
    }
}
#endif

}  // namespace

void Twisted2D::drawLine(unsigned int* source, unsigned int* band, int column, int top, int bottom, int shadeA,
                         int shadeB, int shadeC)
{
    int first = 0, end = 0;
    // Nothing is drawn for a null buffer, an empty face or a column outside the logo.
    if (source == nullptr || band == nullptr || !faceRows(column, top, bottom, &first, &end))
        return;
    const int lw = logo->getWidth();
    const int lh = logo->getHeight();
    // Logo rows per face row: a 128-row logo on a 64-row face gives 2.
    const float step = static_cast<float>(lh) / static_cast<float>(bottom - top);
    // A face shade s becomes the amount 2s − 254: 127 leaves a channel as it is, 255 adds 256
    // (saturating to full) and 76 subtracts 102.
    const int tA = 2 * shadeA - 254, tB = 2 * shadeB - 254, tC = 2 * shadeC - 254;
    // Row r of this logo column is at from + r · lw.
    const unsigned int* from = source + column;
    // band already points at the first band row (renderBand offsets it), so this is band row top +
    // first of the column.
    unsigned int* out = band + (static_cast<long>(top) + first) * lw + column;
#if defined(__SSE2__)
    const ByteShade shade(tA, tB, tC);
#if defined(TWISTED_WIDE_FORMS)
    // Takes the wide path when the CPU supports it and all offsets fit in 32-bit lanes; otherwise
    // pixels are done one at a time below.
    if (CpuForms::wide() && wideFits(lw, lh)) {
        faceLineWide(from, out, lw, end - first, first, step, lh - 1, shade);
        return;
    }
#endif
    for (int j = first; j < end; ++j, out += lw)
        *out = shade(from[static_cast<long>(logoRow(j, step, lh - 1)) * lw]);
#else
    for (int j = first; j < end; ++j, out += lw) {
        const uint32_t texel = from[static_cast<long>(logoRow(j, step, lh - 1)) * lw];
        // The same saturating sum per channel as ByteShade, done here with clampChannel.
        const uint32_t red = clampChannel(static_cast<int>((texel >> 16) & 0xFF) + tA);
        const uint32_t green = clampChannel(static_cast<int>((texel >> 8) & 0xFF) + tB);
        const uint32_t blue = clampChannel(static_cast<int>(texel & 0xFF) + tC);
        *out = 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
#endif
}

void Twisted2D::drawLine16(uint16_t* source, uint16_t* band, int column, int top, int bottom, int shadeA, int shadeB,
                           int shadeC)
{
    int first = 0, end = 0;
    if (source == nullptr || band == nullptr || !faceRows(column, top, bottom, &first, &end))
        return;
    const int lw = logo->getWidth();
    const int lh = logo->getHeight();
    const float step = static_cast<float>(lh) / static_cast<float>(bottom - top);
    const int tA = 2 * shadeA - 254, tB = 2 * shadeB - 254, tC = 2 * shadeC - 254;
    const uint16_t* from = source + column;
    uint16_t* out = band + (static_cast<long>(top) + first) * lw + column;
#if defined(__SSE2__)
    const Shade565 shade565(tA, tB, tC);
    // Shared by the grouped loop and the tail loop, so the tail resumes where the groups of eight
    // stopped.
    int j = first;
#if defined(TWISTED_WIDE_FORMS)
    if (CpuForms::wide() && wideFits(lw, lh)) {
        faceLine16Wide(from, out, lw, end - first, first, step, lh - 1, shade565);
        return;
    }
#endif
    // Whole groups of eight face rows are shaded with Shade565; when fewer than eight are left,
    // they go to the byte path below.
    for (; j + 8 <= end; j += 8) {
        alignas(16) uint16_t lanes[8];
        for (int i = 0; i < 8; ++i)
            lanes[i] = from[static_cast<long>(logoRow(j + i, step, lh - 1)) * lw];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes),
                        shade565(_mm_load_si128(reinterpret_cast<const __m128i*>(lanes))));
        for (int i = 0; i < 8; ++i, out += lw)
            *out = lanes[i];
    }
    const ByteShade shade(tA, tB, tC);
    for (; j < end; ++j, out += lw) {
        const uint32_t texel = from[static_cast<long>(logoRow(j, step, lh - 1)) * lw];
        // Widens RGB565 to 0x00RRGGBB with each field at the top of its byte (red 31 becomes 248),
        // the same scale Shade565 uses.
        const uint32_t wide = ((texel & 0xF800u) << 8) | ((texel & 0x07E0u) << 5) | ((texel & 0x001Fu) << 3);
        const uint32_t c = shade(wide);
        *out = static_cast<uint16_t>(((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x001Fu));
    }
#else
    for (int j = first; j < end; ++j, out += lw) {
        const int texel = from[static_cast<long>(logoRow(j, step, lh - 1)) * lw];
        // The same widening as the SSE2 paths: the fields times 8, 4 and 8.
        const int red = clampChannel(((texel >> 11) & 31) * 8 + tA);
        const int green = clampChannel(((texel >> 5) & 63) * 4 + tB);
        const int blue = clampChannel((texel & 31) * 8 + tC);
        *out = static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
    }
#endif
}

void Twisted2D::drawLine8(unsigned char* source, unsigned char* band, int column, int top, int bottom)
{
    int first = 0, end = 0;
    if (source == nullptr || band == nullptr || !faceRows(column, top, bottom, &first, &end))
        return;
    const int lw = logo->getWidth();
    const int lh = logo->getHeight();
    const float step = static_cast<float>(lh) / static_cast<float>(bottom - top);
    const unsigned char* from = source + column;
    unsigned char* out = band + (static_cast<long>(top) + first) * lw + column;
#if defined(TWISTED_WIDE_FORMS)
    if (CpuForms::wide() && wideFits(lw, lh)) {
        faceLine8Wide(from, out, lw, end - first, first, step, lh - 1);
        return;
    }
#endif
    // Depth 8 holds palette indices, so the logo is copied unshaded.
    for (int j = first; j < end; ++j, out += lw)
        *out = from[static_cast<long>(logoRow(j, step, lh - 1)) * lw];
}

bool Twisted2D::renderBand(int angle, int palette)
{
    if (!logoUsable())
        return false;
    const int lw = logo->getWidth();
    const int lh = logo->getHeight();
    // The pixels above the band: (256 − 128) / 2 rows of 256, which is 16384 for a 256 × 128 logo.
    const int bandOffset = (lw - lh) / 2 * lw;
    const size_t bandPixels = static_cast<size_t>(lh) * lw;
    // The buffers this frame reads and writes, by depth.
    const int depth = openGL ? 24 : frameDepth;
    uint32_t* source32 = nullptr;
    uint16_t* source16 = nullptr;
    uint8_t* source8 = nullptr;
    if (depth == 24)
        source32 = logo->getBuffer();
    else if (depth == 16)
        source16 = logo->getBuffer16();
    else if (depth == 8)
        source8 = logo->getBuffer8(palette);
    // An unsupported depth, or a logo lacking that buffer, leaves no source, so nothing is drawn.
    if (source32 == nullptr && source16 == nullptr && source8 == nullptr)
        return false;
    if (bar == nullptr)
        bar = new SGI(lw, lw);
    // The band offsets assume a bar image with the logo's width on each side, so a bar image of
    // any other size is not written.
    if (bar->getWidth() != lw || bar->getHeight() != lw)
        return false;
    uint32_t* band32 = bar->getBuffer() != nullptr ? bar->getBuffer() + bandOffset : nullptr;
    uint16_t* band16 = bar->getBuffer16() != nullptr ? bar->getBuffer16() + bandOffset : nullptr;
    uint8_t* band8 = bar->getBuffer8() != nullptr ? bar->getBuffer8() + bandOffset : nullptr;
    // The bar must hold a buffer of the same depth as the chosen source.
    if ((source32 && !band32) || (source16 && !band16) || (source8 && !band8))
        return false;
    // Only the band's lh · lw pixels are cleared to 0 (transparent), so whatever no face covers
    // stays see-through.
    if (source32)
        std::memset(band32, 0, bandPixels * 4);
    else if (source16)
        std::memset(band16, 0, bandPixels * 2);
    else
        std::memset(band8, 0, bandPixels);

    Face faces[4];
    for (int x = 0; x < lw; ++x) {
        const int n = columnFaces(x, angle, faces);
        for (int f = 0; f < n; ++f) {
            const Face& face = faces[f];
            // Each face passes its one shade for all three channels, so a face is darkened or
            // lightened evenly.
            if (source32)
                drawLine(source32, band32, x, face.top, face.bottom, face.shade, face.shade, face.shade);
            else if (source16)
                drawLine16(source16, band16, x, face.top, face.bottom, face.shade, face.shade, face.shade);
            else
                drawLine8(source8, band8, x, face.top, face.bottom);
        }
    }
    return true;
}

void Twisted2D::twistedBar(int angle, unsigned int* buffer, int W, int H, int palette)
{
    if (openGL) {
        Gl& gl = Gl::current();
        gl.viewport(0, 0, W, H);
        gl.matrixMode(GL_PROJECTION);
        gl.loadIdentity();
        // Top 0 and bottom H make y point downward, as in the software frame.
        gl.ortho(0, W, H, 0, 0, 2);
        gl.matrixMode(GL_MODELVIEW);
        gl.loadIdentity();
        gl.enable(GL_BLEND);
        gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.enable(GL_DEPTH_TEST);
    }
    // When this returns with nothing to draw, the OpenGL state has already been set.
    if (!renderBand(angle, palette))
        return;

    // The placement is given for 640 × 480 and scaled: W 640 gives bw 256, bx 320 − 128 = 192 and
    // by 50.
    const float xs = static_cast<float>(W) / 640.0f;
    const float ys = static_cast<float>(H) / 480.0f;
    const float bw = xs * 256.0f;
    const float bh = ys * 128.0f;
    const int bx = static_cast<int>(static_cast<float>(W / 2) - 0.5f * bw);
    const int by = static_cast<int>(ys * 50.0f);
    const float b = static_cast<float>(bar->getWidth());
    const float f0 = bandStart();
    const float e = bandEnd();
    // OpenGL takes the band as texture rows from f0 to e / b, which is 0.25 .. 0.75 for a 256 ×
    // 128 logo.
    if (openGL)
        DrawSprite3D::getInstance()->drawSpriteOpenGLUpdateBuffer(bar, static_cast<float>(bx), static_cast<float>(by),
                                                                  bw, bh, 0.0f, f0, 1.0f, e / b);
    else
        DrawSprite3D::getInstance()->drawSpriteUpdateBuffer(reinterpret_cast<int*>(buffer), bar,
                                                            static_cast<float>(bx), static_cast<float>(by), bw, bh,
                                                            0.0f, f0, b, e, static_cast<float>(W),
                                                            static_cast<float>(H), frameDepth, -1);
}

void Twisted2D::twistedbarLoop(int* buffer, float dt, int W, int H, int palette)
{
    // The angle is whole degrees of a turn; reduced so that any value converts.
    const int angle = std::isfinite(barAngle) ? static_cast<int>(std::fmod(barAngle, 360.0f)) : 0;
    twistedBar(angle, reinterpret_cast<unsigned int*>(buffer), W, H, palette);
    // Advanced after drawing, so each frame shows the angle from before this dt.
    barAngle = barAngle + dt;
    // Reset to 0 rather than reduced, so the part beyond 360 is dropped.
    if (barAngle > 360.0f)
        barAngle = 0.0f;
    // The factor moves by dt · twistRate. The rate starts at 0.01 and is set to −0.05 above 19 and
    // to +0.05 below 0.5, so the factor swings back and forth around those bounds.
    twistFactor = twistFactor + dt * twistRate;
    if (twistFactor > 19.0)
        twistRate = -0.05;
    if (twistFactor < 0.5)
        twistRate = 0.05;
}

void Twisted2D::twirl(int offset, unsigned int* buffer)
{
    if (buffer == nullptr || logo == nullptr || logo->getBuffer() == nullptr || sineList == nullptr)
        return;
    const int lw = logo->getWidth();
    const int rows = std::min(200, logo->getHeight());
    const long pitch = static_cast<long>(screenWidth) + 32;
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < lw; ++x) {
            // Row r of column x lands sineList[x + offset] rows lower, so x + offset must stay
            // within the list's 4096 entries.
            const long row = static_cast<long>(sineList->getFloat(x + offset)) + r;
            buffer[row * pitch + x] = logo->getBuffer()[r * lw + x];
        }
}
