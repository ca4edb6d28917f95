// The overlays' fast forms against their former code, kept as a plain twin
// (ReferenceOverlays): the same bar images and frames, pixel for pixel, at
// every depth, over odd logo sizes, twists, angles and faces cut by the
// bar's edges.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CpuForms.h"
#include "MapperTestKit.h"
#include "ObjectArrayList.h"
#include "OverlayTestKit.h"
#include "DrawSprite3D.h"
#include "ReferenceOverlays.h"
#include "Scroller2D.h"
#include "ScratchDir.h"
#include "Twisted2D.h"

namespace {

// Texels of every bit pattern's kind: a hash, with zero (transparent) specks.
uint32_t texel(int x, int y, int salt)
{
    const uint32_t h = (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                        static_cast<uint32_t>(salt) * 83492791u) * 2654435761u;
    return (h >> 7) % 11 == 0 ? 0u : h;
}

// A bar over a w × h logo of hashed texels at every depth, with its 8-bit
// copy for scene palette 0.
std::unique_ptr<Twisted2D> makeBar(int w, int h, int depth)
{
    auto t = std::make_unique<Twisted2D>(false, 640, depth);
    delete t->logo;
    t->logo = new SGI(w, h);
    fillImage(*t->logo, [](int x, int y) { return texel(x, y, 1); });
    t->logo->createTextureSceneList(1);
    SGI* copy = new SGI(w, h, 8);
    for (int i = 0; i < w * h; ++i)
        copy->pixels8[i] = static_cast<uint8_t>(texel(i % w, i / w, 2));
    t->logo->getTextureSceneList()->setObject(copy, 0);
    t->calcSineList();
    return t;
}

bool sameBar(const SGI* a, const SGI* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const size_t n = static_cast<size_t>(a->getWidth()) * a->getHeight();
    if (a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight())
        return false;
    return std::memcmp(a->pixels32, b->pixels32, n * 4) == 0 && std::memcmp(a->pixels16, b->pixels16, n * 2) == 0 &&
           std::memcmp(a->pixels8, b->pixels8, n) == 0;
}

class TwistedTwinTest : public ::testing::TestWithParam<int> {
protected:
    int depth() const { return GetParam(); }
    ScratchDir scratch;
};

INSTANTIATE_TEST_SUITE_P(Depths, TwistedTwinTest, ::testing::Values(24, 16, 8),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// Whole frames: the bar image and the screen (at its own size and at sizes
// that scale the sprite) the same as the twin's, twist after twist.
TEST_P(TwistedTwinTest, FramesMatchTheFormerCode)
{
    struct Logo {
        int w, h;
    };
    const Logo logos[] = {{256, 64}, {37, 13}, {5, 5}, {64, 1}, {33, 32}, {77, 70}};
    const double twists[] = {0.05, 0.5, 3.3, 19.0, 0.0, -2.5, 1e-9};
    const struct {
        int w, h;
    } screens[] = {{640, 480}, {320, 240}, {101, 77}};
    forEachCpuForm([&] {
        for (const Logo& logo : logos)
            for (const auto& screen : screens) {
                auto ours = makeBar(logo.w, logo.h, depth());
                auto twin = makeBar(logo.w, logo.h, depth());
                GuardedScreen a(depth(), screen.w, screen.h, 0x5A), b(depth(), screen.w, screen.h, 0x5A);
                for (double twist : twists)
                    for (int angle : {0, 1, 89, 90, 179, 271, 359, 360, -45, 725}) {
                        ours->twistFactor = twin->twistFactor = twist;
                        ours->twistedBar(angle, reinterpret_cast<unsigned int*>(a.buffer()), screen.w, screen.h, 0);
                        ReferenceOverlays::twistedBar(*twin, angle, reinterpret_cast<unsigned int*>(b.buffer()),
                                                      screen.w, screen.h, 0);
                        ASSERT_TRUE(sameBar(ours->bar, twin->bar))
                            << logo.w << "x" << logo.h << " twist " << twist << " angle " << angle;
                        ASSERT_EQ(a.bytes, b.bytes) << logo.w << "x" << logo.h << " on " << screen.w << "x"
                                                    << screen.h << " twist " << twist << " angle " << angle;
                        ASSERT_TRUE(a.guardsIntact());
                    }
            }
    });
}

// One face column at a time, with faces reaching past the bar's top and
// bottom, columns outside it, stretched and squeezed faces, and shades
// (each channel its own) that saturate either way.
TEST_P(TwistedTwinTest, FaceColumnsMatchTheFormerCode)
{
    const int w = 41, h = 9;  // bar rows: band row r is bar row 16 + r
    auto ours = makeBar(w, h, depth());
    auto twin = makeBar(w, h, depth());
    const struct {
        int top, bottom;
    } faces[] = {{0, 9}, {0, 1}, {3, 4}, {2, 30}, {-16, 3}, {-40, -10}, {-17, 25}, {20, 26}, {24, 60},
                 {25, 24}, {5, 5}, {1, 8}, {1, 9}, {1, 10}, {-3, 13}, {4, 21}, {-16, 25}, {0, 400}};
    const int shades[][3] = {{255, 255, 255}, {127, 127, 127}, {76, 200, 0}, {0, 300, -300}, {128, 126, 127}};
    forEachCpuForm([&] {
        for (int column : {0, 1, 20, 40, -1, 41}) {
            for (const auto& f : faces)
                for (const auto& s : shades) {
                    const size_t n = static_cast<size_t>(w) * w;
                    std::vector<uint32_t> band32(n, 7), twin32(n, 7);
                    std::vector<uint16_t> band16(n, 7), twin16(n, 7);
                    std::vector<uint8_t> band8(n, 7), twin8(n, 7);
                    SGI* logo = ours->logo;
                    const int offset = (w - h) / 2 * w;
                    ours->drawLine(logo->pixels32, band32.data() + offset, column, f.top, f.bottom, s[0], s[1], s[2]);
                    ReferenceOverlays::drawLine(*twin, logo->pixels32, twin32.data() + offset, column, f.top, f.bottom,
                                                s[0], s[1], s[2]);
                    ours->drawLine16(logo->pixels16, band16.data() + offset, column, f.top, f.bottom, s[0], s[1],
                                     s[2]);
                    ReferenceOverlays::drawLine16(*twin, logo->pixels16, twin16.data() + offset, column, f.top,
                                                  f.bottom, s[0], s[1], s[2]);
                    ours->drawLine8(logo->pixels8, band8.data() + offset, column, f.top, f.bottom);
                    ReferenceOverlays::drawLine8(*twin, logo->pixels8, twin8.data() + offset, column, f.top, f.bottom);
                    const std::string where = "column " + std::to_string(column) + " rows " + std::to_string(f.top) +
                                              ".." + std::to_string(f.bottom) + " shade " + std::to_string(s[0]);
                    EXPECT_EQ(band32, twin32) << where;
                    EXPECT_EQ(band16, twin16) << where;
                    EXPECT_EQ(band8, twin8) << where;
                }
        }
    });
}

class SpriteTwinTest : public TwistedTwinTest {};

INSTANTIATE_TEST_SUITE_P(Depths, SpriteTwinTest, ::testing::Values(24, 16, 8),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// Sprites at their own size, near it and scaled, cut by every edge of the
// screen, with texture windows, holes and a frame wider than the screen.
TEST_P(SpriteTwinTest, SpritesMatchTheFormerCode)
{
    const struct {
        int w, h;
    } images[] = {{32, 32}, {256, 64}, {37, 29}, {1, 1}};
    const struct {
        float x, y, w, h, uf, vf;
    } places[] = {
        {10.0f, 20.0f, 1.0f, 1.0f, 0.0f, 0.0f},       // own size (times the image's)
        {100.3f, 80.6f, 1.0f, 1.0f, 0.0f, 0.0f},      // own size between pixels
        {-7.5f, 3.0f, 1.0f, 1.0f, 0.0f, 0.0f},        // cut left
        {3.0f, -11.25f, 1.0f, 1.0f, 0.0f, 0.0f},      // cut top
        {-0.5f, -0.5f, 1.0f, 1.0f, 0.25f, 0.5f},      // window, cut top left
        {60.0f, 50.0f, 1.0f, 1.0f, 0.0f, 0.0f},       // cut right and bottom on the small screen
        {-300.0f, -200.0f, 40.0f, 40.0f, 0.0f, 0.0f}, // past every edge
        {5.0f, 6.0f, 2.0f, 0.5f, 0.0f, 0.0f},         // scaled
        {5.0f, 6.0f, 1.0009f, 1.0f, 0.0f, 0.0f},      // almost its own size
        {12.0f, 7.0f, 0.999f, 2.0f, 0.0f, 0.0f},
    };
    const struct {
        int w, h, pitch;
    } screens[] = {{640, 480, 640}, {77, 61, 77}, {77, 61, 96}};
    forEachCpuForm([&] {
        for (const auto& im : images) {
            SGI image(im.w, im.h);
            fillImage(image, [](int x, int y) { return texel(x, y, 3); });
            for (const auto& screen : screens)
                for (const auto& p : places) {
                    GuardedScreen a(depth(), screen.w, screen.h, 0x3C, screen.pitch);
                    GuardedScreen b(depth(), screen.w, screen.h, 0x3C, screen.pitch);
                    const float w = p.w * im.w, h = p.h * im.h;
                    DrawSprite3D::getInstance()->drawSpritePitch(a.buffer(), screen.pitch, &image, p.x, p.y, w, h,
                                                                 p.uf, p.vf, float(im.w), float(im.h), screen.w,
                                                                 screen.h, depth(), -1);
                    ReferenceOverlays::drawSprite(b.buffer(), screen.pitch, &image, p.x, p.y, w, h, p.uf, p.vf,
                                                  float(im.w), float(im.h), screen.w, screen.h, depth(), -1);
                    ASSERT_EQ(a.bytes, b.bytes) << im.w << "x" << im.h << " at " << p.x << "," << p.y << " size "
                                                << w << "x" << h << " on " << screen.w << "x" << screen.h;
                    ASSERT_TRUE(a.guardsIntact());
                }
        }
    });
}

// Sprites swept across a small screen whose rows lie wider apart than it is:
// images of power-of-two sizes and others (whose index wraps through the
// mask), drawn at their own size, shrunk and stretched either way (past two
// texels a pixel too), mirrored, through texture windows, at quarter-pixel
// steps through every edge and beyond, with both CPU forms.
TEST_P(SpriteTwinTest, SpritesSweptAcrossTheScreenMatchTheFormerCode)
{
    const struct {
        int w, h;
    } images[] = {{32, 32}, {16, 64}, {128, 8}, {37, 29}, {4, 4}};
    const struct {
        float w, h, uf, vf, us, vs;  // size and window, as factors of the image's
    } kinds[] = {
        {1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},   {0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f},
        {0.7f, 1.3f, 0.0f, 0.0f, 1.0f, 1.0f},   {1.9f, 0.45f, 0.0f, 0.0f, 1.0f, 1.0f},
        {0.3f, 2.2f, 0.0f, 0.0f, 1.0f, 1.0f},   {2.6f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {0.49f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 0.25f, 0.5f, 1.0f, 1.0f},
        {1.0f, 1.0f, 0.0f, 0.0f, -1.0f, 1.0f},  {0.8f, 0.8f, 0.1f, 0.0f, 0.5f, 2.0f},
        {1.0f, 0.5f, 0.0f, 0.0f, 1.0f, 0.5f},   {1.02f, 0.98f, 0.0f, 0.0f, 1.0f, 1.0f},
    };
    const int width = 53, height = 41, pitch = 60;
    forEachCpuForm([&] {
        for (const auto& im : images) {
            SGI image(im.w, im.h);
            fillImage(image, [](int x, int y) { return texel(x, y, 5); });
            for (const auto& k : kinds) {
                const float w = k.w * im.w, h = k.h * im.h;
                GuardedScreen a(depth(), width, height, 0x3C, pitch), b(depth(), width, height, 0x3C, pitch);
                for (float x = -w - 1.0f; x < width + 1.0f; x += 2.75f)
                    for (float y : {-h - 0.25f, -h * 0.5f + 0.25f, 0.0f, 3.5f, 11.75f, height - h * 0.5f - 0.5f,
                                    height - 1.25f, float(height)}) {
                        DrawSprite3D::getInstance()->drawSpritePitch(a.buffer(), pitch, &image, x, y, w, h, k.uf, k.vf,
                                                                     k.us * im.w, k.vs * im.h, width, height,
                                                                     depth(), -1);
                        ReferenceOverlays::drawSprite(b.buffer(), pitch, &image, x, y, w, h, k.uf, k.vf, k.us * im.w,
                                                      k.vs * im.h, width, height, depth(), -1);
                        ASSERT_EQ(a.bytes, b.bytes) << im.w << "x" << im.h << " at " << x << "," << y << " size "
                                                    << w << "x" << h << " window " << k.uf << "," << k.vf << " "
                                                    << k.us << "x" << k.vs;
                    }
                ASSERT_TRUE(a.guardsIntact());
            }
        }
    });
}

// Small scaled sprites, whose two triangles' parts of a row are laid down
// together: at eighth-pixel places across the diagonal, rows of up to 16
// pixels and just over, mirrored either way (and drawn with negative
// sizes), with texture windows near the texture's last texels, at the
// frame's right edge (rows ending past the screen's and the pitch's last
// 16 pixels), in both CPU forms.
TEST_P(SpriteTwinTest, SmallScaledSpritesMatchTheFormerCode)
{
    const struct {
        int w, h;
    } images[] = {{32, 32}, {64, 16}, {16, 64}};
    const struct {
        float w, h, uf, vf, us, vs;  // size in pixels; window as factors of the image's
    } kinds[] = {
        {16.0f, 16.0f, 0.0f, 0.0f, 1.0f, 1.0f},   {15.5f, 9.25f, 0.0f, 0.0f, 1.0f, 1.0f},
        {16.5f, 16.0f, 0.0f, 0.0f, 1.0f, 1.0f},   {17.0f, 5.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {4.85f, 20.0f, 0.0f, 0.0f, 1.0f, 1.0f},   {12.0f, 12.0f, 0.0f, 0.0f, -1.0f, 1.0f},
        {12.0f, 12.0f, 0.0f, 0.0f, 1.0f, -1.0f},  {-12.0f, 12.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {12.0f, -12.0f, 0.0f, 0.0f, 1.0f, 1.0f},  {16.0f, 16.0f, 0.625f, 0.5f, 1.0f, 1.0f},
        {10.0f, 30.0f, 0.0f, 0.0f, 1.0f, 1.0f},   {8.0f, 8.0f, 0.9f, 0.9f, 1.0f, 1.0f},
    };
    const int width = 40, height = 30;
    forEachCpuForm([&] {
        for (const auto& im : images) {
            SGI image(im.w, im.h);
            fillImage(image, [](int x, int y) { return texel(x, y, 9); });
            for (const auto& k : kinds)
                for (const int pitch : {width, width + 9}) {
                    GuardedScreen a(depth(), width, height, 0x3C, pitch), b(depth(), width, height, 0x3C, pitch);
                    for (float x : {-3.0f, 0.0f, 5.125f, 18.0f, 27.5f, 31.0f})
                        for (int step = 0; step < 8; ++step) {
                            const float dx = x + static_cast<float>(step) * 0.125f;
                            const float y = 2.0f + static_cast<float>(step) * 0.375f;
                            DrawSprite3D::getInstance()->drawSpritePitch(a.buffer(), pitch, &image, dx, y, k.w, k.h,
                                                                         k.uf, k.vf, k.us * im.w, k.vs * im.h, width,
                                                                         height, depth(), -1);
                            ReferenceOverlays::drawSprite(b.buffer(), pitch, &image, dx, y, k.w, k.h, k.uf, k.vf,
                                                          k.us * im.w, k.vs * im.h, width, height, depth(), -1);
                            ASSERT_EQ(a.bytes, b.bytes)
                                << im.w << "x" << im.h << " at " << dx << "," << y << " size " << k.w << "x" << k.h
                                << " window " << k.uf << "," << k.vf << " " << k.us << "x" << k.vs << " pitch " << pitch;
                        }
                    ASSERT_TRUE(a.guardsIntact());
                }
        }
    });
}

// Scaled sprites over the frame's last pixels, in a buffer that ends with
// the frame (the sanitizer sees any access past it): runs ending at the
// bottom row's end are laid down only as far as the frame goes.
TEST_P(SpriteTwinTest, ScaledSpritesAtTheFramesEndMatchTheFormerCode)
{
    SGI image(64, 32);
    fillImage(image, [](int x, int y) { return texel(x, y, 11); });
    const int width = 45, height = 23;
    forEachCpuForm([&] {
        // Widths of up to two texels a pixel (laid down through windows) and
        // more, so that runs end at every distance from the row's end.
        for (const float w : {5.5f, 13.0f, 21.3f, 32.5f, 33.25f, 34.0f, 35.5f, 36.75f, 38.0f, 39.25f, 40.5f, 41.75f,
                              43.0f, 44.25f, 44.7f})
            for (const float h : {3.0f, 17.5f})
                for (int step = 0; step < 8; ++step) {
                    std::vector<uint8_t> a(static_cast<size_t>(width) * height * bytesPerPixel(depth()), 0x3C);
                    std::vector<uint8_t> b = a;
                    const float x = width - w + static_cast<float>(step) * 0.25f - 1.0f;
                    const float y = height - h + static_cast<float>(step % 3) * 0.5f;
                    DrawSprite3D::getInstance()->drawSprite(reinterpret_cast<int*>(a.data()), &image, x, y, w, h,
                                                            width, height, depth(), -1);
                    ReferenceOverlays::drawSprite(reinterpret_cast<int*>(b.data()), width, &image, x, y, w, h, 0.0f,
                                                  0.0f, 64.0f, 32.0f, width, height, depth(), -1);
                    ASSERT_EQ(a, b) << "size " << w << "x" << h << " at " << x << "," << y;
                }
    });
}

// Sprites a few millionths off their own size: runs whose step rounds to one
// texel a pixel, or just misses it, at every sub-pixel position.
TEST_P(SpriteTwinTest, SpritesNearTheirOwnSizeMatchTheFormerCode)
{
    SGI image(64, 16);
    fillImage(image, [](int x, int y) { return texel(x, y, 7); });
    forEachCpuForm([&] {
        GuardedScreen a(depth(), 90, 20, 0x3C), b(depth(), 90, 20, 0x3C);
        for (int j = -48; j <= 48; ++j) {
            const float w = 64.0f * (1.0f + static_cast<float>(j) * 0x1p-17f);
            for (int step = 0; step < 64; ++step) {
                // Pixel centres just past a column's edge too: u starts a
                // hair below a whole texel.
                const float x = static_cast<float>(j & 7) +
                                (step < 32 ? 3.0f + static_cast<float>(step) / 32.0f
                                           : 3.5f + static_cast<float>(step - 31) * 0x1p-16f);
                const float y = 1.0f + static_cast<float>(step % 5) * 0.3f;
                DrawSprite3D::getInstance()->drawSprite(a.buffer(), &image, x, y, w, 16.0f, 90, 20, depth(), -1);
                ReferenceOverlays::drawSprite(b.buffer(), 90, &image, x, y, w, 16.0f, 0.0f, 0.0f, 64.0f, 16.0f, 90, 20,
                                              depth(), -1);
                ASSERT_EQ(a.bytes, b.bytes) << "width " << w << " at " << x << "," << y;
            }
        }
        ASSERT_TRUE(a.guardsIntact());
    });
}

// Large sprites over a whole frame: the wide forms' windows near the
// texture's last texels, rows of hundreds of pixels.
TEST_P(SpriteTwinTest, LargeSpritesMatchTheFormerCode)
{
    SGI image(256, 256);
    fillImage(image, [](int x, int y) { return texel(x, y, 6); });
    const struct {
        float x, y, w, h;
    } places[] = {{100.3f, 80.6f, 256.0f, 256.0f}, {-20.0f, 200.0f, 180.0f, 300.0f}, {0.0f, 0.0f, 640.0f, 480.0f},
                  {390.5f, 250.25f, 250.0f, 231.0f}, {-300.7f, -100.2f, 1000.0f, 700.0f}, {3.0f, 5.0f, 127.0f, 129.0f}};
    forEachCpuForm([&] {
        for (const auto& p : places) {
            GuardedScreen a(depth(), 640, 480, 0x11), b(depth(), 640, 480, 0x11);
            DrawSprite3D::getInstance()->drawSprite(a.buffer(), &image, p.x, p.y, p.w, p.h, 640, 480, depth(), -1);
            ReferenceOverlays::drawSprite(b.buffer(), 640, &image, p.x, p.y, p.w, p.h, 0.0f, 0.0f, 256.0f, 256.0f, 640,
                                          480, depth(), -1);
            ASSERT_EQ(a.bytes, b.bytes) << p.x << "," << p.y << " size " << p.w << "x" << p.h;
            ASSERT_TRUE(a.guardsIntact());
        }
    });
}

class ScrollerTwinTest : public TwistedTwinTest {};

INSTANTIATE_TEST_SUITE_P(Depths, ScrollerTwinTest, ::testing::Values(24, 16, 8),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

// Frame after frame, with steps that land the scroll exactly on 31 and past
// it: the same screens and the same state as the twin's.
TEST_P(ScrollerTwinTest, FramesMatchTheFormerCode)
{
    writeFontFiles(scratch);
    scratch.write("data/scrollertext.txt", "Hello, twin! 0123");
    const float steps[] = {31.0f, 7.0f, 24.0f, 0.5f, 30.5f, 1.0f, 40.0f, 13.0f};
    for (const auto& size : {std::pair{640, 480}, std::pair{320, 240}, std::pair{100, 75}}) {
        Scroller2D ours(false, depth()), twin(false, depth());
        ours.createFonts();
        twin.createFonts();
        GuardedScreen a(depth(), size.first, size.second, 0x21), b(depth(), size.first, size.second, 0x21);
        for (int frame = 0; frame < 40; ++frame) {
            const float dt = steps[frame % 8];
            ours.updateScroller(reinterpret_cast<unsigned int*>(a.buffer()), dt, size.first, size.second, -1);
            ReferenceOverlays::updateScroller(twin, reinterpret_cast<unsigned int*>(b.buffer()), dt, size.first,
                                              size.second);
            ASSERT_EQ(a.bytes, b.bytes) << "frame " << frame << " on " << size.first;
            ASSERT_EQ(ours.scrollOffset, twin.scrollOffset);
            ASSERT_EQ(ours.startIndex, twin.startIndex);
            ASSERT_TRUE(a.guardsIntact());
        }
    }
}

// Scroll positions a fraction apart over a whole character and more, at
// sizes that draw the glyphs at their own size, at half, from two to three
// texels a pixel, at a third, at odd scales and enlarged (rows longer than
// one run), with glyphs cut by the left and right edges, in both CPU forms.
TEST_P(ScrollerTwinTest, EveryScrollPositionMatchesTheFormerCode)
{
    writeFontFiles(scratch);
    scratch.write("data/scrollertext.txt", "Wavy glyphs: AMW@#%&0189 the end.");
    const struct {
        int w, h;
    } sizes[] = {{640, 480}, {320, 240}, {300, 225}, {256, 192}, {213, 160},
                 {333, 251}, {1280, 960}, {97, 300}, {700, 90}};
    forEachCpuForm([&] {
        for (const auto& size : sizes) {
            Scroller2D ours(false, depth()), twin(false, depth());
            ours.createFonts();
            twin.createFonts();
            GuardedScreen a(depth(), size.w, size.h, 0x3C), b(depth(), size.w, size.h, 0x3C);
            for (int frame = 0; frame < 90; ++frame) {
                // Steps of a few hundredths up to a few pixels, wave and
                // scroll moving apart.
                const float dt = 0.37f + static_cast<float>(frame % 7) * 0.61f;
                ours.updateScroller(reinterpret_cast<unsigned int*>(a.buffer()), dt, size.w, size.h, -1);
                ReferenceOverlays::updateScroller(twin, reinterpret_cast<unsigned int*>(b.buffer()), dt, size.w,
                                                  size.h);
                ASSERT_EQ(a.bytes, b.bytes) << "frame " << frame << " on " << size.w << "x" << size.h;
                ASSERT_TRUE(a.guardsIntact());
            }
        }
    });
}

}  // namespace
