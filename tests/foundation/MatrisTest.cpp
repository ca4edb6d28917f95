/*
 * Tests for Matris's 4x4 float routines, which keep translation in row 3 (row-vector form). The
 * three product variants share one parameterised suite covering aliasing, identity and a
 * double-precision reference on affine inputs. Separate tests pin down where they differ on
 * non-affine inputs. Further tests check that inverse returns its argument and leaves singular
 * input untouched, that copy writes only the destination, and that transpose resets the
 * translation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Matris.h"

namespace {

using Mat = float[4][4];
using Product = void (*)(const float[4][4], const float[4][4], float[4][4]);

// Deterministic values that are neither symmetric nor repeating; seed 1 gives m[0][0] = 1 and
// m[1][1] = 1 + 0.5 - 0.25 + 0.125 = 1.375.
void fill(Mat m, float seed) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) m[i][j] = seed + 0.5f * i - 0.25f * j + 0.125f * i * j;
}

// Affine: column 3 = (0, 0, 0, 1), a rotation-ish block and a translation.
void affine(Mat m, float seed) {
    // Column 3 becomes (0,0,0,1), the shape on which all three product variants agree.
    fill(m, seed);
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    m[3][3] = 1.0f;
}

bool same(const float a[4][4], const float b[4][4]) { return std::memcmp(a, b, sizeof(float) * 16) == 0; }

// Element-wise comparison with a tolerance, reporting the failing index.
void expectNear(const float a[4][4], const float b[4][4], float tol) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_NEAR(a[i][j], b[i][j], tol) << "at " << i << "," << j;
}

struct ProductCase {
    const char* name;
    Product product;
};

// Lets gtest print the case name instead of the raw bytes of a function pointer.
void PrintTo(const ProductCase& c, std::ostream* os) { *os << c.name; }

class MatrisProductTest : public ::testing::TestWithParam<ProductCase> {};

// The result written over either input must match the separate output bit for bit. Copies are used
// so a and b stay intact for the reference product.
TEST_P(MatrisProductTest, OutputMayAliasEitherOperand) {
    Product product = GetParam().product;
    Mat a, b, separate;
    affine(a, 1.0f);
    affine(b, -2.0f);
    product(a, b, separate);

    Mat intoA, bCopy;
    Matris::copy4x4Matris(a, intoA);
    Matris::copy4x4Matris(b, bCopy);
    // The output is the first operand here, and the second operand in the next block.
    product(intoA, bCopy, intoA);
    EXPECT_TRUE(same(intoA, separate));

    Mat aCopy, intoB;
    Matris::copy4x4Matris(a, aCopy);
    Matris::copy4x4Matris(b, intoB);
    product(aCopy, intoB, intoB);
    EXPECT_TRUE(same(intoB, separate));
}

// clear4x4Matris serves as the identity. Multiplying by 1 and adding zeros is exact, so byte
// equality can be demanded on either side.
TEST_P(MatrisProductTest, IdentityOnEitherSideGivesTheOtherOperand) {
    Product product = GetParam().product;
    Mat id, m, out;
    Matris::clear4x4Matris(id);
    affine(m, 3.0f);
    product(id, m, out);
    EXPECT_TRUE(same(out, m));
    product(m, id, out);
    EXPECT_TRUE(same(out, m));
}

// The reference sums in double and allows 1e-4, so the order in which each variant adds its terms
// does not matter.
TEST_P(MatrisProductTest, MatchesReferenceProductOnAffineMatrices) {
    Mat a, b, out;
    affine(a, 0.75f);
    affine(b, 1.5f);
    a[3][3] = 2.0f;  // w other than 1 scales only the translation row
    GetParam().product(a, b, out);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            double ref = 0.0;
            for (int k = 0; k < 4; k++) ref += double(a[i][k]) * b[k][j];
            EXPECT_NEAR(out[i][j], ref, 1e-4) << i << "," << j;
        }
}

// The name generator yields readable instance names: full, parent and camera.
INSTANTIATE_TEST_SUITE_P(AllProducts, MatrisProductTest,
                         ::testing::Values(ProductCase{"full", &Matris::mul4x4Matris},
                                           ProductCase{"parent", &Matris::mul4x4MatrisParent},
                                           ProductCase{"camera", &Matris::mul4x4MatrisParentCamera}),
                         [](const auto& info) { return std::string(info.param.name); });

// With non-affine inputs only the full product is held to the complete 4x4 sum, column 3 included.
TEST(MatrisTest, FullProductUsesColumnThree) {
    Mat a, b, out;
    fill(a, 1.0f);
    fill(b, 2.0f);
    Matris::mul4x4Matris(a, b, out);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            double ref = 0.0;
            for (int k = 0; k < 4; k++) ref += double(a[i][k]) * b[k][j];
            EXPECT_NEAR(out[i][j], ref, 1e-4);
        }
}

// On the same non-affine inputs the parent product forces column 3 of rows 0 to 2 to 0, builds the
// 3x3 block from the 3x3 blocks only, and gives out[3][3] = a[3][3] * b[3][3]. With seed 1 and
// seed 2 that is 2.875 * 3.875 = 11.140625.
TEST(MatrisTest, AffineProductIgnoresColumnThreeOfRowsZeroToTwo) {
    Mat a, b, out;
    fill(a, 1.0f);
    fill(b, 2.0f);
    Matris::mul4x4MatrisParent(a, b, out);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(out[i][3], 0.0f);
        for (int j = 0; j < 3; j++)
            EXPECT_FLOAT_EQ(out[i][j], a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j]);
    }
    EXPECT_FLOAT_EQ(out[3][3], a[3][3] * b[3][3]);
    // Row 3 still takes the translation: a[3][3] times b's row 3 is added to the rotated part.
    EXPECT_FLOAT_EQ(out[3][0], a[3][0] * b[0][0] + a[3][1] * b[1][0] + a[3][2] * b[2][0] + a[3][3] * b[3][0]);
}

TEST(MatrisTest, SingularInverseLeavesMatrixAlone) {
    Mat zero = {};
    Mat zeroCopy = {};
    // Even when singular, the return value is the argument's own pointer, and the all-zero matrix
    // is left as it was.
    EXPECT_EQ(Matris::inverse4x4Matris(zero), zero);
    EXPECT_TRUE(same(zero, zeroCopy));

    Mat rankThree;  // row 2 equals row 1: determinant exactly 0
    fill(rankThree, 1.0f);
    for (int j = 0; j < 4; j++) rankThree[2][j] = rankThree[1][j];
    Mat before;
    Matris::copy4x4Matris(rankThree, before);
    Matris::inverse4x4Matris(rankThree);
    EXPECT_TRUE(same(rankThree, before));
}

// A rotation about z plus a translation, whose inverse has a closed form to compare against.
TEST(MatrisTest, InverseOfRotationAndTranslation) {
    const float c = std::cos(0.6f), s = std::sin(0.6f);
    Mat m = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {3, -4, 5, 1}};
    Mat inv;
    Matris::copy4x4Matris(m, inv);
    // The inverse is computed in place and the same pointer comes back on success too.
    EXPECT_EQ(Matris::inverse4x4Matris(inv), inv);
    // Transposed rotation, translation = -t rotated back.
    Mat expected = {{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0},
                    {-(3 * c + -4 * s), -(-3 * s + -4 * c), -5, 1}};
    expectNear(inv, expected, 1e-5f);

    Mat product, id;
    Matris::mul4x4Matris(m, inv, product);
    Matris::clear4x4Matris(id);
    // The product with the original closes the loop independently of the hand-written expected
    // matrix.
    expectNear(product, id, 1e-5f);
}

// Column 3 here is (1,0,2,5), not affine, so the general path is exercised; both m * inv and inv *
// m must be near the identity.
TEST(MatrisTest, InverseOfGeneralMatrixIsTwoSided) {
    Mat m = {{2, 1, 0, 1}, {0, 3, 1, 0}, {1, 0, 4, 2}, {0, 1, 0, 5}};
    Mat inv, left, right, id;
    Matris::copy4x4Matris(m, inv);
    Matris::inverse4x4Matris(inv);
    Matris::clear4x4Matris(id);
    Matris::mul4x4Matris(m, inv, left);
    Matris::mul4x4Matris(inv, m, right);
    expectNear(left, id, 1e-5f);
    expectNear(right, id, 1e-5f);
}

// b starts different (seed 9), so a passing check proves it was fully overwritten, while a must
// stay untouched.
TEST(MatrisTest, CopyWritesOnlyTheDestination) {
    Mat a, b, aBefore;
    fill(a, 1.0f);
    fill(b, 9.0f);
    Matris::copy4x4Matris(a, aBefore);
    Matris::copy4x4Matris(a, b);
    EXPECT_TRUE(same(b, a));
    EXPECT_TRUE(same(a, aBefore));
}

// The 3x3 block is transposed (dst[0][1] = src[1][0]), and row 3 and column 3 take identity
// values, so the source translation is lost.
TEST(MatrisTest, TransposeDropsTranslation) {
    Mat src, dst;
    fill(src, 1.0f);
    Matris::transpose(src, dst);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            // Indices outside the 3x3 block expect 1 on the diagonal and 0 elsewhere.
            float expected = (i < 3 && j < 3) ? src[j][i] : (i == j ? 1.0f : 0.0f);
            EXPECT_EQ(dst[i][j], expected);
        }
}

}  // namespace
