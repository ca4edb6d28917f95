// The tables load once per process; ctest runs every test in a process of
// its own, so each test here starts with the tables unloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Binary.h"
#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "Matris.h"
#include "Rotations.h"
#include "ScratchDir.h"
#include "SinCosTables.h"

namespace {

using Mat = float[4][4];

// Emits count floats, each as its 32-bit IEEE pattern with the most significant byte first, so the
// result is 4 * count bytes long and matches the layout bigEndianEntry decodes.
std::string bigEndianFloats(int count, float (*entry)(int)) {
    std::string bytes;
    for (int k = 0; k < count; k++) {
        uint32_t bits = std::bit_cast<uint32_t>(entry(k));
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(bits >> shift));
    }
    return bytes;
}

// A table file: an int record first (the loader must skip it), then the payload.
void writeTable(const char* name, const std::string& payload) {
    // The leading int record has an arbitrary value; only its presence matters, since the payload
    // that follows is what the loader must find.
    Binary b;
    b.addInt(7);
    b.addCharBuffer(payload.data(), static_cast<int>(payload.size()));
    ASSERT_EQ(b.writeToFile(name), 1);
}

// Tables whose entries name their own index: cos.bin entry k = k and
// sin.bin entry k = -k, so the sine read for index i is i and the cosine |i|.
void writeIndexTables() {
    // Both files hold the full SinCosTableEntries count, so the loader accepts them; a shorter
    // file is handled differently, as the short-file test shows.
    writeTable("data/cos.bin", bigEndianFloats(SinCosTableEntries, [](int k) { return float(k); }));
    writeTable("data/sin.bin", bigEndianFloats(SinCosTableEntries, [](int k) { return -float(k); }));
}

class RotationsTest : public ::testing::Test {
protected:
    // As a member, it exists before SetUp runs; SetUp only adds the data folder the table files go
    // into.
    ScratchDir dir;
    // The tables are process-wide: each test starts without them and leaves
    // none behind, so a whole binary run gives each test its own tables.
    void SetUp() override {
        dir.makeDir("data");
        // Unloading here keeps tables loaded earlier in the same process from answering in place
        // of the files this test writes.
        Rotations::resetSinCosList();
    }
    void TearDown() override { Rotations::resetSinCosList(); }
};

// (x, y, z, 1) * m.
void apply(const float m[4][4], const float in[3], float out[3]) {
    // Treats the point as a row vector with w = 1, so row 3 acts as the translation and column 3
    // is never read. For example, an identity matrix with row 3 = (4, 5, 6) takes the origin to
    // (4, 5, 6).
    for (int j = 0; j < 3; j++) out[j] = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j] + m[3][j];
}

// Compares each of the three transformed components within 1e-6 and tags any failure with its
// component index.
void expectPoint(const float m[4][4], std::initializer_list<float> in, std::initializer_list<float> expected) {
    float p[3], q[3];
    std::copy(in.begin(), in.end(), p);
    apply(m, p, q);
    const float* e = expected.begin();
    for (int j = 0; j < 3; j++) EXPECT_NEAR(q[j], e[j], 1e-6f) << "component " << j;
}

// index is the expected angle in hundredths of a degree, truncated toward zero and kept in the
// range -35999..35999 with the angle's sign.
struct IndexCase {
    float angle;
    int index;
};

TEST(RotationsIndexTest, AngleToTableIndex) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Worked cases: 720.5 gives 72050, which reduced by 36000 twice is 50; -725.25 gives -72525,
    // reduced to -525; 45.678 gives 4567.8, truncated to 4567; NaN and both infinities give 0.
    const IndexCase cases[] = {
        {0.0f, 0},          {90.0f, 9000},       {-90.0f, -9000},    {45.678f, 4567},
        {0.009f, 0},        {-0.005f, 0},        {359.999f, 35999},  {-359.999f, -35999},
        {360.0f, 0},        {-360.0f, 0},        {720.5f, 50},       {-725.25f, -525},
        {1e9f, 28000},      {-1e9f, -28000},     // 1e9 = 2777777 turns + 280 degrees
        {3e9f, 12000},                           // beyond an int: 3e9 mod 360 = 120
        {nan, 0},           {inf, 0},            {-inf, 0}};
    for (const auto& c : cases) EXPECT_EQ(Rotations::tableIndex(c.angle), c.index) << c.angle;
    // These are huge values, int-boundary values and values where float steps reach whole units.
    // For them only the range is checked, not an exact index.
    for (float a : {1e30f, -3.4e38f, 2147483520.0f, -2147483648.0f, 16777215.5f, 16777216.0f}) {
        int i = Rotations::tableIndex(a);
        EXPECT_GE(i, -35999) << a;
        EXPECT_LE(i, 35999) << a;
    }
}

TEST_F(RotationsTest, SineAndCosineComeFromTheTableFilesAtTheTruncatedIndex) {
    writeIndexTables();
    // Loads the index fixture, so every value read back names the table index that was used.
    Rotations::createSinCosList();
    for (const IndexCase& c : {IndexCase{90.0f, 9000}, IndexCase{-90.0f, -9000}, IndexCase{0.009f, 0},
                               IndexCase{359.999f, 35999}, IndexCase{-359.999f, -35999}, IndexCase{720.5f, 50},
                               IndexCase{-0.005f, 0}, IndexCase{12.345f, 1234}}) {
        Mat xy, xz, yz;
        // Resets to identity, as the identity comparisons elsewhere in this file rely on.
        Matris::clear4x4Matris(xy);
        Matris::clear4x4Matris(xz);
        Matris::clear4x4Matris(yz);
        // The same angle is used in all three planes, so one expected index covers the sine and
        // cosine slots of every matrix.
        Rotations::calcAngleToXYZMatris2(&xy[0][0], &xz[0][0], &yz[0][0], c.angle, c.angle, c.angle);
        // For -90 the index is -9000, so the sine slot must read -9000 and the cosine slot 9000.
        const float sn = float(c.index), cs = float(std::abs(c.index));
        EXPECT_EQ(xy[0][1], sn) << c.angle;
        EXPECT_EQ(xy[0][0], cs) << c.angle;
        EXPECT_EQ(xz[2][0], sn) << c.angle;
        EXPECT_EQ(xz[2][2], cs) << c.angle;
        EXPECT_EQ(yz[1][2], sn) << c.angle;
        EXPECT_EQ(yz[2][2], cs) << c.angle;
    }
}

TEST_F(RotationsTest, PlaneMatricesWriteOnlyTheirFourEntries) {
    writeIndexTables();
    Mat xy, xz, yz;
    // Each array decays to a pointer to its first row, so these writes fill the real matrices, not
    // copies.
    for (auto m : {xy, xz, yz})
        for (int i = 0; i < 16; i++) (&m[0][0])[i] = 100.0f + i;
    // No createSinCosList call comes first: the call must load the index tables itself, which is
    // what makes the values 100, 200 and 300 (1, 2 and 3 degrees).
    Rotations::calcAngleToXYZMatris2(&xy[0][0], &xz[0][0], &yz[0][0], 1.0f, 2.0f, 3.0f);
    // Entries (row*4 + col) each matrix writes.
    const int written[3][4] = {{0, 1, 4, 5}, {0, 2, 8, 10}, {5, 6, 9, 10}};
    // Each matrix holds cos, sin, -sin and cos in its written slots. For xy at 1 degree (index
    // 100) that gives entries 0, 1, 4 and 5 = 100, 100, -100, 100.
    const float values[3][4] = {{100, 100, -100, 100}, {200, -200, 200, 200}, {300, 300, -300, 300}};
    Mat* ms[3] = {&xy, &xz, &yz};
    for (int m = 0; m < 3; m++)
        for (int i = 0; i < 16; i++) {
            const int* w = std::find(written[m], written[m] + 4, i);
            // An entry missing from the written list must still hold its 100 + i filler.
            float expected = w == written[m] + 4 ? 100.0f + i : values[m][w - written[m]];
            EXPECT_EQ((&(*ms[m])[0][0])[i], expected) << "matrix " << m << " entry " << i;
        }
}

TEST_F(RotationsTest, RotationDirectionsWithGeneratedTables) {
    ASSERT_TRUE(writeSinCosTables("data"));
    Rotations::createSinCosList();
    Mat bank, heading, pitch;
    // The three angles feed heading, pitch and bank in that order, while the outputs come back as
    // bank, heading and pitch.
    Rotations::makeObject3dMatris(90.0f, 0.0f, 0.0f, bank, heading, pitch);
    expectPoint(heading, {0, 0, 1}, {1, 0, 0});  // heading: +Z toward +X
    expectPoint(heading, {1, 0, 0}, {0, 0, -1});
    Rotations::makeObject3dMatris(0.0f, 90.0f, 0.0f, bank, heading, pitch);
    expectPoint(pitch, {0, 0, 1}, {0, -1, 0});   // pitch: +Z toward -Y
    expectPoint(pitch, {0, 1, 0}, {0, 0, 1});
    Rotations::makeObject3dMatris(0.0f, 0.0f, 90.0f, bank, heading, pitch);
    expectPoint(bank, {1, 0, 0}, {0, 1, 0});     // bank: +X toward +Y
    expectPoint(bank, {0, 1, 0}, {-1, 0, 0});

    // Heading 30 puts sin 30 = 0.5 in [2][0] and cos 30 in [0][0]. Pitch -90 puts -1 in [1][2].
    // Bank 360 reduces to index 0 and so gives identity.
    Rotations::makeObject3dMatris(30.0f, -90.0f, 360.0f, bank, heading, pitch);
    EXPECT_NEAR(heading[2][0], 0.5f, 1e-6f);
    EXPECT_NEAR(heading[0][0], std::sqrt(3.0f) / 2, 1e-6f);
    EXPECT_NEAR(pitch[1][2], -1.0f, 1e-6f);
    Mat id;
    Matris::clear4x4Matris(id);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_NEAR(bank[i][j], id[i][j], 1e-7f);  // 360 = 0
}

TEST_F(RotationsTest, MatrixBeforeLoadingLoadsTheTables) {
    writeIndexTables();
    Mat bank, heading, pitch;
    Rotations::makeObject3dMatris(12.5f, 0.0f, 0.0f, bank, heading, pitch);
    // Computed tables would give sin 12.5 ≈ 0.216 here; 1250 can only come from entry 1250 of the
    // index file.
    EXPECT_EQ(heading[2][0], 1250.0f);  // the file's entry, not an empty table
}

TEST_F(RotationsTest, SecondLoadReadsNoFile) {
    ASSERT_TRUE(writeSinCosTables("data"));
    Rotations::createSinCosList();
    // Tables are already loaded, so the second create must not reread files: heading 90 still
    // yields sine 1, not the fixture's 9000.
    writeIndexTables();
    Rotations::createSinCosList();
    Mat bank, heading, pitch;
    Rotations::makeObject3dMatris(90.0f, 0.0f, 0.0f, bank, heading, pitch);
    EXPECT_NEAR(heading[2][0], 1.0f, 1e-6f);
}

TEST_F(RotationsTest, MissingTablesAreComputed) {
    Mat bank, heading, pitch;
    // With no files at all, the tables are computed. Pitch -90 sends +Z to +Y, the opposite of
    // pitch 90, and bank 30 puts sin 30 = 0.5 in [0][1].
    Rotations::makeObject3dMatris(90.0f, -90.0f, 30.0f, bank, heading, pitch);
    expectPoint(heading, {0, 0, 1}, {1, 0, 0});
    expectPoint(pitch, {0, 0, 1}, {0, 1, 0});
    EXPECT_NEAR(bank[0][1], 0.5f, 1e-6f);
}

TEST_F(RotationsTest, ShortOrRecordlessTableFileIsReplacedNotOverread) {
    // cos.bin from the index fixture; sin.bin only 25 floats long.
    writeTable("data/cos.bin", bigEndianFloats(SinCosTableEntries, [](int k) { return float(k); }));
    // Only 25 entries (100 payload bytes) are given. The sine table is rejected on its own, while
    // the full cosine file is still used.
    writeTable("data/sin.bin", bigEndianFloats(25, [](int k) { return -float(k); }));
    Rotations::createSinCosList();
    Mat bank, heading, pitch;
    Rotations::makeObject3dMatris(90.0f, 0.0f, 0.0f, bank, heading, pitch);
    EXPECT_NEAR(heading[2][0], 1.0f, 1e-6f);  // computed sine
    EXPECT_EQ(heading[0][0], 9000.0f);        // cosine still from its file
}

TEST_F(RotationsTest, TableFileWithoutCharBufferOrWithBrokenRecordIsComputed) {
    Binary onlyInts;
    onlyInts.addInt(1);
    // The file holds an int record and no char buffer at all, so there is no payload to find.
    ASSERT_EQ(onlyInts.writeToFile("data/cos.bin"), 1);
    // A char-buffer header claiming far more bytes than follow.
    dir.write("data/sin.bin", std::string("\x03\x80\x32\x02\x00\x01\x02", 7));
    Mat bank, heading, pitch;
    Rotations::makeObject3dMatris(60.0f, 0.0f, 0.0f, bank, heading, pitch);
    // Both tables are computed, so heading 60 gives cos = 0.5 and sin = √3/2.
    EXPECT_NEAR(heading[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(heading[2][0], std::sqrt(3.0f) / 2, 1e-6f);
}

TEST_F(RotationsTest, ObjectCameraAndLightSets) {
    ASSERT_TRUE(writeSinCosTables("data"));
    Mat bank, heading, pitch, pivot, position, fifth;
    // The pivot takes the negated (1, 2, 3) and the position takes (4, 5, 6) as is.
    Rotations::makeObject3dMatris(90.0f, 0.0f, 0.0f, 1, 2, 3, 4, 5, 6, bank, heading, pitch, pivot, position);
    expectPoint(pivot, {0, 0, 0}, {-1, -2, -3});
    expectPoint(position, {0, 0, 0}, {4, 5, 6});
    expectPoint(heading, {0, 0, 1}, {1, 0, 0});

    // The value 9 is planted so the identity check below shows that makeCameraMatris overwrote
    // this matrix.
    fifth[3][0] = 9.0f;
    Rotations::makeCameraMatris(0, 0, 0, 4, 5, 6, bank, heading, pitch, position, fifth);
    Mat id;
    Matris::clear4x4Matris(id);
    for (auto m : {bank, heading, pitch, fifth})
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) EXPECT_EQ(m[i][j], id[i][j]);
    expectPoint(position, {0, 0, 0}, {-4, -5, -6});
    // The camera turns the other way: its heading 90 takes +X to +Z.
    Rotations::makeCameraMatris(90, 0, 0, 0, 0, 0, bank, heading, pitch, position, fifth);
    expectPoint(heading, {1, 0, 0}, {0, 0, 1});

    Mat m[5];
    // Bank 90 here takes +X to -Y, where the object bank takes it to +Y.
    Rotations::makeLightMatris(0, 0, 90, 1, 2, 3, m[0], m[1], m[2], m[3], m[4]);
    expectPoint(m[0], {1, 0, 0}, {0, -1, 0});  // negated bank
    expectPoint(m[4], {0, 0, 0}, {1, 2, 3});   // position not negated
    Rotations::makeLightMatrisForSpotLight(7, 7, 7, 7, 7, 7, m[0], m[1], m[2], m[3], m[4]);
    expectPoint(m[1], {0, 0, 1}, {1, 0, 0});   // always heading 90
    expectPoint(m[4], {0, 0, 0}, {0, 0, 0});

    Mat m8[8];
    // Two angle sets, then pivot and position. The first heading lands in m8[1], the second bank
    // in m8[3], the negated pivot in m8[6] and the position in m8[7].
    Rotations::makeObject3dMatris(90, 0, 0, 0, 0, 90, 1, 1, 1, 2, 2, 2, m8[0], m8[1], m8[2], m8[3], m8[4], m8[5],
                                  m8[6], m8[7]);
    expectPoint(m8[1], {0, 0, 1}, {1, 0, 0});  // first heading into M2
    expectPoint(m8[3], {1, 0, 0}, {0, 1, 0});  // second bank into M4
    expectPoint(m8[6], {0, 0, 0}, {-1, -1, -1});
    expectPoint(m8[7], {0, 0, 0}, {2, 2, 2});
}

TEST(RotationsTransformTest, RotationSkipsUnusedVerticesAndStaysInsideTheLists) {
    // The upper 2x2 block maps (x, y) to (-y, x), and row 3 adds (10, 20, 30).
    Mat m = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}};
    m[0][3] = 5.0f;  // column 3 is ignored: no divide
    FloatArrayList inX(3), inY(3), inZ(3), outX(4), outY(4), outZ(4);
    IntArrayList use(3);
    for (int i = 0; i < 3; i++) {
        inX.setFloat(float(i + 1), i);
        inY.setFloat(1.0f, i);
        // The -7 sentinel marks output slots the rotation must leave untouched.
        outX.setFloat(-7.0f, i);
    }
    use.setInt(1, 0);
    use.setInt(0, 1);
    // The use flags are 1, 0 and -2. After the first call only vertex 0 is transformed, and the -7
    // checks confirm this.
    use.setInt(-2, 2);
    outX.setFloat(-7.0f, 3);
    Rotations::calculateRotation(m, &outX, &outY, &outZ, &inX, &inY, &inZ, &use);
    EXPECT_EQ(outX.getFloat(0), 9.0f);  // (1, 1, 0): x' = -1 + 10, y' = 1 + 20
    EXPECT_EQ(outY.getFloat(0), 21.0f);
    EXPECT_EQ(outZ.getFloat(0), 30.0f);
    EXPECT_EQ(outX.getFloat(1), -7.0f);
    EXPECT_EQ(outX.getFloat(2), -7.0f);
    EXPECT_EQ(outX.getFloat(3), -7.0f);  // beyond the input lists

    Rotations::calculateRotation2(m, &outX, &outY, &outZ, &inX, &inY, &inZ, &use);
    // The second variant does transform vertex 2, whose flag is -2. Its input (3, 1, 0) gives x' =
    // -1 + 10 = 9 and y' = 3 + 20 = 23.
    EXPECT_EQ(outX.getFloat(2), 9.0f);
    EXPECT_EQ(outY.getFloat(2), 23.0f);
    EXPECT_EQ(outX.getFloat(3), -7.0f);

    FloatArrayList empty(0);
    // With zero-length output lists, nothing may be written and the size stays 0.
    Rotations::calculateRotation2(m, &empty, &empty, &empty, &inX, &inY, &inZ, &use);
    EXPECT_EQ(empty.size, 0);
}

}  // namespace
