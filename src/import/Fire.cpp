/*
 * Animates a fire as two interleaved heat buffers. speckle seeds random hot cells on the bottom
 * row, disperseInit spreads heat upward into the other buffer and flips `current`, and disperse or
 * disperseOpenGL paint each cell as a 2 × 2 pixel block through the colour table. set() stores the
 * parameters and calls setupFire, which makes the arrays, builds the red ramp and runs any warm-up
 * passes. Each fireLoop call picks a pixel format for its buffer, advances the field when
 * stepPeriod has elapsed, and draws every frame. Before set() no heat or colours exist, so
 * fireLoop draws nothing.
 */
#include "Fire.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <utility>

#include "IntArrayList.h"
#include "Random.h"
#include "RgbaBytes.h"

namespace {

constexpr int kColourEntries = 600;  // 200 colours × 3 channels
constexpr int kBlendWeight = 119;    // of 255

// Returns a new three-entry list that the caller must delete; initFireColorsRed holds each one in
// a unique_ptr.
IntArrayList* rgbKey(int r, int g, int b)
{
    auto* key = new IntArrayList(3);
    key->setInt(r, 0);
    key->setInt(g, 1);
    key->setInt(b, 2);
    return key;
}

// Keeps the top 5, 6 and 5 bits of red, green and blue in bits 11-15, 5-10 and 0-4.
uint16_t rgb565(uint32_t word)
{
    const uint32_t r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// Widens each field by repeating its high bits, so 5-bit 31 becomes 255 and 0 stays 0.
uint32_t wordFrom565(uint16_t p)
{
    const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

}  // namespace

Fire::Fire(int w, int h, int warmUpPasses) : width(w), height(h), warmUpPasses(warmUpPasses) {}

Fire::~Fire()
{
    delete colours;
    delete heat;
    delete topRow;
}

void Fire::set(int dispersalMode, int speckleValueA, int speckleValueB, int rowDivisor, float stepPeriod)
{
    this->dispersalMode = dispersalMode;
    // Heat values index the colour table directly.
    this->speckleValueA = std::clamp(speckleValueA, 0, kColourEntries - 1);
    this->speckleValueB = std::clamp(speckleValueB, 0, kColourEntries - 1);
    this->rowDivisor = rowDivisor;
    this->stepPeriod = stepPeriod;
    setupFire();
}

int Fire::rowCount() const
{
    // Example: height 100 with divisor 4 gives 25 cell rows. Divisor 1 gives 100 rows, more than
    // the 50 that fit at two pixel rows each.
    return rowDivisor >= 1 && height > 0 ? height / rowDivisor : 0;
}

void Fire::setupFire()
{
    // The row and heat arrays are made once and kept on later setups; only the colour table is
    // rebuilt.
    if (topRow == nullptr)
        topRow = new IntArrayList(cellsWide());
    initFireColorsRed();
    initFireValues();
    const int rows = rowCount();
    // Warm-up runs only on the first setup, because it counts warmUpPasses down to zero; it
    // advances the field without drawing.
    while (warmUpPasses > 0) {
        speckle(rows);
        disperseInit(rows);
        --warmUpPasses;
    }
}

void Fire::initFireValues()
{
    if (heat != nullptr)
        return;
    // Computed in 64 bits so the size check sees a product that would overflow int.
    const long long cells = 2LL * width * height;
    // An impossible size leaves the fire without heat: it then does nothing.
    if (width > 0 && height > 0 && cells <= INT_MAX)
        heat = new IntArrayList(static_cast<int>(cells));
}

void Fire::initFireColorsRed()
{
    std::unique_ptr<IntArrayList> key1(rgbKey(0, 0, 0)), key2(rgbKey(255, 255, 255)), key3(rgbKey(255, 0, 0)),
        key4(rgbKey(255, 170, 0));
    initFireColors(key1.get(), key2.get(), key3.get(), key4.get());
}

void Fire::initFireColors(IntArrayList* key1, IntArrayList* key2, IntArrayList* key3, IntArrayList* key4)
{
    auto* table = new IntArrayList(kColourEntries);
    // Three ramps of colours: t 0 … 65 from key 1 to 2 by t / 100, t 66 … 131
    // from key 2 to 3 by (t − 132) / 32, t 132 … 199 from key 3 to 4 by
    // (t − 200) / 100. Each entry is one channel shifted into the red byte.
    for (int t = 0; t < kColourEntries / 3; ++t) {
        IntArrayList* from = key1;
        IntArrayList* to = key2;
        // Example: black to white at t 50 gives f 0.5 and 127 per channel, stored as 127 << 16 in
        // entries 150 to 152, so heat 150 draws 0x7F0000.
        double f = t / 100.0;
        if (t >= 132) {
            from = key3, to = key4, f = (t - 200) / 100.0;
        } else if (t >= 66) {
            from = key2, to = key3, f = (t - 132) / 32.0;
        }
        for (int ch = 0; ch < 3; ++ch) {
            const double a = from ? from->getInt(ch) : 0;
            const double b = to ? to->getInt(ch) : 0;
            const int value = static_cast<int>(a + (b - a) * f);
            // clamp keeps ramps whose f lies outside 0 … 1 within a byte before the shift.
            table->setInt(clamp(value) << 16, 3 * t + ch);
        }
    }
    delete colours;
    colours = table;
}

int Fire::cell(int buffer, int y, int x) const
{
    // The two buffers interleave: cell (y, x) of buffer b sits at 2·(y·(width / 2) + x) + b.
    return heat->getInt(2 * (y * cellsWide() + x) + buffer);
}

void Fire::setCell(int buffer, int y, int x, int value)
{
    heat->setInt(value, 2 * (y * cellsWide() + x) + buffer);
}

void Fire::speckle(int rows)
{
    if (heat == nullptr || rows < 1)
        return;
    const int y = rows - 1;
    for (int x = 0; x < cellsWide(); ++x) {
        // An empty source falls back to Random. A result of 0 or 1 out of 25 marks a hot spot, so
        // about 2 cells in 25 per pass.
        const int r = random ? random(25) : Random(25).value;
        if (r == 0 || r == 1) {
            const int value = r == 0 ? speckleValueA : speckleValueB;
            // Both buffers get the value, so the spot is present whichever buffer the next pass
            // reads.
            setCell(0, y, x, value);
            setCell(1, y, x, value);
        }
    }
}

void Fire::disperseInit(int rows)
{
    if (colours == nullptr || heat == nullptr)
        return;
    const int hw = cellsWide();
    if ((dispersalMode == 0 || dispersalMode == 1) && rows - 1 >= 1 && hw > 1) {
        // Reads the buffer that current does not name and writes the one it does; after the flip
        // the written buffer becomes the next pass's source.
        const int s = 1 - current;
        const int d = current;
        // Inner loop: the cell at the right end reads the first cell of the
        // next row, as the flat buffer lies.
        for (int y = 0; y <= rows - 2; ++y) {
            for (int x = 1; x <= hw - 1; ++x) {
                // Heat rises: each cell averages its left and right neighbours and the three cells
                // below, then cools by 1, floored at 0, so five cells of 100 give 99. Column 0 and
                // the bottom row are never written here.
                const int sum = cell(s, y, x - 1) + cell(s, y, x + 1) + cell(s, y + 1, x - 1) + cell(s, y + 1, x) +
                                cell(s, y + 1, x + 1);
                setCell(d, y, x, std::max(0, sum / 5 - 1));
            }
        }
    }
    // After the flip, current names the buffer this pass read, and the disperse passes draw from
    // it.
    current = 1 - current;
}

uint32_t Fire::colourOf(int h) const
{
    return static_cast<uint32_t>(colours->getInt(h));
}

uint32_t Fire::readPixel(int index) const
{
    switch (targetKind) {
    case Target::Words:
        return static_cast<const uint32_t*>(target)[index];
    case Target::RgbaBytes:
        return RgbaBytes::toWord(static_cast<const uint32_t*>(target)[index]);
    case Target::Rgb565:
        return wordFrom565(static_cast<const uint16_t*>(target)[index]);
    case Target::None:
        break;
    }
    return 0;
}

void Fire::writePixel(int index, uint32_t word)
{
    switch (targetKind) {
    case Target::Words:
        static_cast<uint32_t*>(target)[index] = word;
        break;
    case Target::RgbaBytes:
        static_cast<uint32_t*>(target)[index] = RgbaBytes::fromWord(word);
        break;
    case Target::Rgb565:
        static_cast<uint16_t*>(target)[index] = rgb565(word);
        break;
    case Target::None:
        break;
    }
}

int Fire::dispersalWidth(int rows) const
{
    if (colours == nullptr || heat == nullptr || target == nullptr || targetKind == Target::None)
        return 0;
    if ((dispersalMode != 0 && dispersalMode != 1) || rows - 1 < 1)
        return 0;
    const int hw = cellsWide();
    return hw <= 1 ? 0 : hw;
}

int Fire::firstSetRow(int k) const
{
    for (int j = 0; j < height; ++j) {
        // Tests only the left pixel of each column pair, from the top row down.
        if (pixelSet(j * width + 2 * k))
            return j;
    }
    return height;
}

void Fire::writeBlock(int p, uint32_t c)
{
    writePixel(p, c), writePixel(p + 1, c);
    writePixel(p + width, c), writePixel(p + width + 1, c);
}

void Fire::disperse(int rows)
{
    const int hw = dispersalWidth(rows);
    if (hw == 0)
        return;
    if (dispersalMode == 0) {
        // Fire fills the bottom 2·rows pixel rows. With height 100 and 25 rows, cell rows 0 … 23
        // land on pixel rows 50 … 97, and the speckle row is not drawn.
        const int base = height - 2 * rows;
        for (int y = 0; y <= rows - 2; ++y) {
            const int row = base + 2 * y;
            // With divisor 1, 2·rows exceeds height, so the upper cell rows fall above the picture
            // and are skipped.
            if (row < 0)
                continue;
            for (int x = 1; x <= hw - 1; ++x) {
                const uint32_t c = colourOf(cell(current, y, x));
                // Mode 0 shifts blocks one pixel left: cell x covers pixel columns 2x − 1 and 2x.
                writeBlock(row * width + 2 * x - 1, c);
            }
        }
        return;
    }
    // Mode 1: the fire stands on the first non-black pixel of each column pair.
    for (int k = 0; k < hw; ++k)
        topRow->setInt(height > 0 ? firstSetRow(k) : 0, k);
    for (int y = 0; y <= rows - 2; ++y) {
        for (int x = 1; x <= hw - 1; ++x) {
            const int top = topRow->getInt(x);
            // The fire ends three pixel rows above top: top 80 with 10 rows puts cell rows 0 … 8
            // at pixel rows 60 … 77. Columns with no set pixel are skipped.
            const int row = top - 2 * rows + 2 * y;
            if (top >= height || top - 2 * rows >= height || row < 0)
                continue;
            const uint32_t c = colourOf(cell(current, y, x));
            writeBlock(row * width + 2 * x, c);
        }
    }
}

void Fire::disperseOpenGL(int rows)
{
    const int hw = dispersalWidth(rows);
    if (hw == 0)
        return;
    if (dispersalMode == 0) {
        // The picture of disperse, mirrored top to bottom and blended.
        const int base = height - 2 * rows;
        for (int y = 0; y <= rows - 2; ++y) {
            const int row = base + 2 * y;
            if (row < 0)
                continue;
            // Rows are stored bottom-up, so image row r is buffer row height − 1 − r. With height
            // 100 and row 50, the block lies on buffer rows 48 and 49.
            const int lower = height - 2 - row;  // buffer row of image row row + 1
            for (int x = 1; x <= hw - 1; ++x) {
                const uint32_t c = colourOf(cell(current, y, x));
                for (int p : {lower * width + 2 * x - 1, lower * width + 2 * x, (lower + 1) * width + 2 * x - 1,
                              (lower + 1) * width + 2 * x})
                    writePixel(p, static_cast<uint32_t>(blendColour(static_cast<int>(readPixel(p)), c)));
            }
        }
        return;
    }
    // Mode 1: per column pair the first non-black pixel from the bottom row
    // up; the fire grows upward from it.
    for (int k = 0; k < hw; ++k)
        topRow->setInt(firstSetRow(k), k);
    for (int y = 0; y <= rows - 2; ++y) {
        for (int x = 1; x <= hw - 1; ++x) {
            const int bottom = topRow->getInt(x);
            // Cell row 0 lands highest: bottom 10 with 10 rows puts row 0 at buffer rows 29 and 30
            // and row 8 at rows 13 and 14.
            const int row = bottom + 2 * rows - 2 * y - 1;  // lower of the two buffer rows
            if (bottom >= height || row + 1 >= height)
                continue;
            const uint32_t c = colourOf(cell(current, y, x));
            writeBlock(row * width + 2 * x, c);
        }
    }
}

void Fire::step(void* pixels, Target kind, float dt)
{
    target = pixels;
    // A null buffer draws nothing, but the field still advances.
    targetKind = pixels != nullptr ? kind : Target::None;
    const int rows = rowCount();
    // Advances only once elapsed reaches stepPeriod, then restarts from 0. With period 30 and dt
    // 16 it advances on frames 3, 5, 7 …, while drawing runs every frame.
    if (elapsed >= stepPeriod) {
        elapsed = 0.0f;
        speckle(rows);
        disperseInit(rows);
    }
    disperse(rows);
    elapsed += dt;
}

void Fire::fireLoop(uint32_t* pixels, float dt)
{
    // 32-bit buffers take the layout set by setPixelLayout.
    step(pixels, pixelLayout == Layout::RgbaBytes ? Target::RgbaBytes : Target::Words, dt);
}

void Fire::fireLoop(uint16_t* pixels, float dt)
{
    step(pixels, Target::Rgb565, dt);
}

void Fire::fireLoop(uint8_t*, float dt)
{
    // No fire colour fits an 8-bit target, so only the heat field moves.
    step(nullptr, Target::None, dt);
}

int Fire::clamp(int v)
{
    return std::clamp(v, 0, 255);
}

int Fire::do_alpha(int a, int b)
{
    const long long ab = static_cast<long long>(a) * b;
    // About a·b/255, rounded: (ab·257 + 32768) >> 16, so 255·255 gives 255.
    return static_cast<int>((ab + 32768 + ab * 256) >> 16);
}

int Fire::blendColour(int c1, int c2)
{
    blendRed = (c1 >> 16) & 0xFF;
    blendGreen = (c1 >> 8) & 0xFF;
    blendBlue = c1 & 0xFF;
    // The scratch fields keep the inputs and results of the latest call.
    blendWeight = kBlendWeight;
    const auto mix = [](int from, int to) {
        const int d = from - to;
        // to + (from − to)·119/255, rounded: blending 255 over 0 gives 119, and 0 over 255 gives
        // 136.
        return to + ((d * kBlendWeight + 32768 + d * kBlendWeight * 256) >> 16);
    };
    mixedRed = mix(blendRed, (c2 >> 16) & 0xFF);
    mixedGreen = mix(blendGreen, (c2 >> 8) & 0xFF);
    mixedBlue = mix(blendBlue, c2 & 0xFF);
    return (mixedRed << 16) | (mixedGreen << 8) | mixedBlue;
}

void Fire::setRandomSource(RandomSource source)
{
    random = std::move(source);
}

void Fire::seedRandom(unsigned seed)
{
    // Held in a shared_ptr so every copy of the std::function advances one engine; n below 1
    // yields 0.
    auto engine = std::make_shared<std::minstd_rand>(seed);
    random = [engine](int n) { return n >= 1 ? static_cast<int>((*engine)() % static_cast<unsigned>(n)) : 0; };
}
