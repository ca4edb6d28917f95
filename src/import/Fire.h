#pragma once
// The animated fire effect: a heat field of cells covering 2 × 2 pixels each,
// fed with random hot spots along its bottom row, spread upward with cooling
// and drawn every frame into a pixel buffer. Runs on an image (SGI::initFire,
// SGI::fireLoop) or on a scene's frame buffer.
//
// Heat value h is drawn as entry h of the 600-entry colour table; the
// default table gives the fire in the red channel only. Heat values stay
// between 0 and the largest speckle value, which set() limits to 0 … 599.
// Rows of cells = height / rowDivisor; a divisor below 1 is refused: such a
// fire neither feeds, spreads nor draws.
//
// Target buffers hold width × height pixels, rows from the top, and are not
// owned. A 32-bit target gets 0x00RRGGBB words (Words layout) or the bytes
// R, G, B, A (RgbaBytes layout, for textures handed to OpenGL); a 16-bit
// target gets RGB565 words; an 8-bit target has no palette entry for fire
// colours, so its fireLoop steps the heat field and draws nothing. Every
// write lies inside width × height pixels.
// Random hot spots come from Random (the runtime's rand()) unless a test
// installs a source of its own. Main thread only.
#include <cstdint>
#include <functional>

class IntArrayList;

class Fire {
public:
    enum class Layout { Words, RgbaBytes };
    // Returns a value in 0 … n − 1.
    using RandomSource = std::function<int(int n)>;

    Fire(int w, int h, int warmUpPasses);
    ~Fire();
    Fire(Fire const&) = delete;
    Fire& operator=(Fire const&) = delete;

    // Speckle values are clamped to 0 … 599 (the colour table); then setupFire().
    void set(int dispersalMode, int speckleValueA, int speckleValueB, int rowDivisor, float stepPeriod);
    void setupFire();
    void initFireValues();
    void initFireColorsRed();
    // Each key: an IntArrayList of red, green, blue; null keys count as black.
    void initFireColors(IntArrayList* key1, IntArrayList* key2, IntArrayList* key3, IntArrayList* key4);
    void speckle(int rows);
    void disperseInit(int rows);
    void disperse(int rows);
    // Rows of the target run from the bottom up (an OpenGL frame read back).
    void disperseOpenGL(int rows);

    // One frame: step the heat field when stepPeriod has elapsed, draw, add dt.
    void fireLoop(uint32_t* pixels, float dt);
    void fireLoop(uint16_t* pixels, float dt);
    void fireLoop(uint8_t* pixels, float dt);

    static int clamp(int v);
    static int do_alpha(int a, int b);
    int blendColour(int c1, int c2);

    // Layout of 32-bit targets (Words unless set).
    void setPixelLayout(Layout layout) { pixelLayout = layout; }
    void setRandomSource(RandomSource source);
    // A reproducible source: std::minstd_rand seeded with seed.
    void seedRandom(unsigned seed);
    // height / rowDivisor, or 0 when the divisor is refused.
    int rowCount() const;

    IntArrayList* colours = nullptr;
    IntArrayList* heat = nullptr;
    int current = 0;
    int width = 0;
    int height = 0;
    void* target = nullptr;
    int dispersalMode = 0;
    int speckleValueA = 0;
    int speckleValueB = 0;
    int rowDivisor = 1;
    int blendRed = 0;     // blendColour scratch: channels of its first colour,
    int blendGreen = 0;
    int blendBlue = 0;
    int blendWeight = 0;  // the weight 119 (of 255)
    int mixedRed = 0;     // and the three blended channels
    int mixedGreen = 0;
    int mixedBlue = 0;
    int warmUpPasses = 0;
    float elapsed = 0.0f;
    float stepPeriod = 1.0f;
    IntArrayList* topRow = nullptr;

private:
    enum class Target { None, Words, RgbaBytes, Rgb565 };

    void step(void* pixels, Target kind, float dt);
    int cellsWide() const { return width / 2; }
    int cell(int buffer, int y, int x) const;
    void setCell(int buffer, int y, int x, int value);
    // Pixel word of heat h from the colour table.
    uint32_t colourOf(int h) const;
    uint32_t readPixel(int index) const;      // as a 0x00RRGGBB word
    void writePixel(int index, uint32_t word);
    bool pixelSet(int index) const { return readPixel(index) != 0; }
    // Cells per row when the disperse passes may draw (a target, tables, a
    // known mode, two rows or more), else 0.
    int dispersalWidth(int rows) const;
    // Buffer row of the first set pixel of column 2k from row 0 on; height
    // when there is none.
    int firstSetRow(int k) const;
    // Colour c into the 2x2 block whose top-left pixel is p.
    void writeBlock(int p, uint32_t c);

    Layout pixelLayout = Layout::Words;
    Target targetKind = Target::None;
    RandomSource random;
};
