// The formula tables' builders, each against its definition computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "MpegDecoder.h"
#include "MpegFormulaTables.h"
#include "MpegTables.h"

namespace {

const double pi = std::numbers::pi;

float sine(double x) { return static_cast<float>(std::sin(x)); }

TEST(MpegFormulaTables, WindowsOfEachBlockType) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    for (int i = 0; i < 36; ++i) {
        // Expected values use the same double formula cast to float, so exact equality holds;
        // win[2] stays zero because short blocks use the 12-entry shortWindow instead.
        const float longWindow = sine(pi / 36 * (i + 0.5));
        const float start = i < 18 ? longWindow : i < 24 ? 1.0f : i < 30 ? sine(pi / 12 * (i - 18 + 0.5)) : 0.0f;
        const float stop = i < 6 ? 0.0f : i < 12 ? sine(pi / 12 * (i - 6 + 0.5)) : i < 18 ? 1.0f : longWindow;
        EXPECT_EQ(t.win[0][i], longWindow) << i;
        EXPECT_EQ(t.win[1][i], start) << i;
        EXPECT_EQ(t.win[2][i], 0.0f) << i;
        EXPECT_EQ(t.win[3][i], stop) << i;
    }
    for (int i = 0; i < 12; ++i) EXPECT_EQ(t.shortWindow[i], sine(pi / 12 * (i + 0.5))) << i;
}

TEST(MpegFormulaTables, PowerTableCoversEveryCodableValue) {
    const MpegFormulaTables& t = MpegFormulaTables::get();
    // Indices run to 15 + 8191, the largest big value plus a 13-bit escape, so every magnitude the
    // Huffman stage can produce has an entry.
    for (int i = 0; i <= 15 + 8191; ++i)
        ASSERT_EQ(t.t_43[i], static_cast<float>(std::pow(static_cast<double>(i), 4.0 / 3.0))) << i;
}

// The window is scaled once, to 32767 times the reconstructed value, however
// often the decoder is initialised or premultiply is called.
TEST(MpegFormulaTables, WindowScaledOnce) {
    // Each call is made twice: a second scaling would multiply by 32767 again and fail the check,
    // for the shared tables and for a private instance alike.
    MpegDecoder::initialise_decoder();
    MpegDecoder::initialise_decoder();
    auto own = std::make_unique<MpegFormulaTables>();
    own->premultiply();
    own->premultiply();
    const MpegFormulaTables& shared = MpegFormulaTables::get();
    for (int i = 0; i < 512; ++i) {
        const float expected = static_cast<float>(MpegTables::synthesisWindow[i] * 32767.0);
        ASSERT_EQ(shared.t_dewindow[i], expected) << i;
        ASSERT_EQ(own->t_dewindow[i], expected) << i;
    }
}

}  // namespace
