// Which pixels a triangle covers: the worked triangles, edge ownership,
// degenerate cases and corner order, through the Sort mapper.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MapperTestKit.h"
#include "TMapareFSort16.h"

namespace {

const uint16_t kWhite[1] = {0xFFFF};

struct CoverageCase {
    const char* name;
    std::array<TestCorner, 3> corners;
    std::vector<std::string> rows;  // triangle row 0 first; '#' covered
};

void PrintTo(const CoverageCase& c, std::ostream* os) { *os << c.name; }

// Coverage of a triangle drawn into an 8 × 8 frame, as text rows.
std::vector<std::string> draw(const std::array<TestCorner, 3>& corners)
{
    MapperFrame<uint16_t> frame(8, 8);
    TMapareFSort16& m = *TMapareFSort16::getInstance();
    frame.bind(m);
    m.textureWidth = m.textureHeight = 1;
    TPolytri t = makeTriangle(corners, kWhite);
    m.drawtpolyperspsubtri(&t);
    std::vector<std::string> rows;
    for (int row = 0; row < 8; ++row) {
        std::string text;
        for (int x = 0; x < 8; ++x)
            text += frame.at(x, row) ? '#' : '.';
        text.erase(text.find_last_not_of('.') + 1);
        rows.push_back(text);
    }
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

class CoverageTest : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(CoverageTest, EveryCornerOrderCoversTheSamePixels)
{
    std::array<TestCorner, 3> c = GetParam().corners;
    std::array<int, 3> order = {0, 1, 2};
    do {
        const std::array<TestCorner, 3> permuted = {c[order[0]], c[order[1]], c[order[2]]};
        EXPECT_EQ(draw(permuted), GetParam().rows) << "order " << order[0] << order[1] << order[2];
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(
    WorkedTriangles, CoverageTest,
    ::testing::Values(
        // 10 pixels; the centres (3.5, 0.5) .. (0.5, 3.5) lie on the right edge and are drawn.
        CoverageCase{"TenPixels", {{{0, 0}, {4, 0}, {0, 4}}}, {"####", "###", "##", "#"}},
        // Centres on the left edge x = 0.5 are not drawn.
        CoverageCase{"LeftEdgeNotOwned", {{{0.5f, 0}, {0.5f, 4}, {4.5f, 0}}}, {".###", ".##", ".#"}},
        // Top edge y = 0.5 through row 0's centres is not owned, bottom edge y = 4.5 is.
        CoverageCase{"TopOutBottomIn", {{{0, 0.5f}, {4, 4.5f}, {0, 4.5f}}}, {"", "#", "##", "###", "####"}},
        CoverageCase{"FlatTop", {{{0, 0}, {4, 0}, {2, 4}}}, {"####", ".##", ".##"}},
        CoverageCase{"FlatBottom", {{{2, 0}, {0, 4}, {4, 4}}}, {"", ".##", ".##", "####"}},
        CoverageCase{"Collinear", {{{0, 0}, {2, 2}, {4, 4}}}, {}},
        CoverageCase{"Coincident", {{{3, 3}, {3, 3}, {3, 3}}}, {}},
        // Every (int)(y + 0.5) is 0: no row, however wide.
        CoverageCase{"OneRowWide", {{{0, 0.2f}, {7.9f, 0.3f}, {4, 0.45f}}}, {}},
        // A sliver whose rows are narrower than a pixel draws only where a centre falls inside.
        CoverageCase{"Sliver", {{{1.2f, 0}, {1.4f, 0}, {1.9f, 6}}}, {"", ".#", ".#"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoverageRows, TriangleRowZeroIsTheLastBufferRow)
{
    MapperFrame<uint16_t> frame(8, 8);
    TMapareFSort16& m = *TMapareFSort16::getInstance();
    frame.bind(m);
    m.textureWidth = m.textureHeight = 1;
    TPolytri t = makeTriangle({{{0, 0}, {4, 0}, {0, 4}}}, kWhite);
    m.drawtpolyperspsubtri(&t);
    EXPECT_EQ(frame.frame[7 * 8 + 3], 0xFFFF);  // row 0, column 3
    EXPECT_EQ(frame.frame[4 * 8 + 0], 0xFFFF);  // row 3, column 0
    EXPECT_EQ(frame.frame[0], 0);               // buffer row 0 is triangle row 7
    EXPECT_EQ(std::count(frame.frame.begin(), frame.frame.end(), 0xFFFF), 10);

    // And the last triangle row writes the first buffer row.
    std::fill(frame.frame.begin(), frame.frame.end(), 0);
    TPolytri top = makeTriangle({{{0, 6.6f}, {8, 6.6f}, {0, 8}}}, kWhite);
    m.drawtpolyperspsubtri(&top);
    EXPECT_EQ(frame.frame[0], 0xFFFF);
    EXPECT_EQ(frame.frame[8], 0);
}

}  // namespace
