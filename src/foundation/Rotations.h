#pragma once
// Rotation matrices from angles in degrees, and vertex-list transforms.
// Sine and cosine come from 0.01-degree tables loaded once from
// "data/cos.bin" and "data/sin.bin" (record streams whose first char-buffer
// record holds 36000 big-endian floats: cos(k/100 deg), -sin(k/100 deg)).
// An angle is truncated toward zero to 0.01 degree after whole turns are
// removed; negative angles use the negative half of the tables.
//
// The tables load on the first createSinCosList() or on the first matrix
// built, whichever comes first, and live until exit. A table file that is
// missing, holds no char-buffer record or is shorter than 36000 floats is
// reported on stderr and that table is computed with the maths library.
//
// Matrices follow Matris: row vectors, translation in row 3. Heading turns
// +Z toward +X (XZ plane), pitch +Z toward -Y (YZ), bank +X toward +Y (XY).
// Static operations only; main thread only.

class FloatArrayList;
class IntArrayList;

class Rotations {
public:
    Rotations() = default;
    ~Rotations() = default;

    // Loads both tables once; later calls do nothing.
    static void createSinCosList();
    // Forgets the loaded tables so that the next use loads them again
    // (tests, which each set up the tables they need).
    static void resetSinCosList();
    // Signed table index (-35999 .. 35999) of an angle in degrees. NaN and
    // infinities give 0; every other value gives an index in range.
    static int tableIndex(float angle);

    // Writes the four rotation entries of each plane matrix (16 floats, row
    // by row) and leaves the other twelve alone: a1 into xy (bank), a2 into
    // xz (heading), a3 into yz (pitch).
    static void calcAngleToXYZMatris2(float* xy, float* xz, float* yz, float a1, float a2, float a3);

    // All five identity; pivotM row 3 = -pivot, positionM row 3 = position;
    // then the three plane rotations.
    static void makeObject3dMatris(float heading, float pitch, float bank, float pivotX, float pivotY,
                                   float pivotZ, float x, float y, float z, float bankM[4][4],
                                   float headingM[4][4], float pitchM[4][4], float pivotM[4][4],
                                   float positionM[4][4]);
    static void makeObject3dMatris(float heading, float pitch, float bank, float bankM[4][4],
                                   float headingM[4][4], float pitchM[4][4]);
    // Two rotation sets: the second angles into m4..m6, the first into m1..m3;
    // m7 row 3 = -pivot, m8 row 3 = position.
    static void makeObject3dMatris(float heading, float pitch, float bank, float heading2, float pitch2,
                                   float bank2, float pivotX, float pivotY, float pivotZ, float x, float y,
                                   float z, float m1[4][4], float m2[4][4], float m3[4][4], float m4[4][4],
                                   float m5[4][4], float m6[4][4], float m7[4][4], float m8[4][4]);
    // Negated angles and positionM row 3 = -position, so the camera's chain
    // undoes its own placement; fifthM stays identity.
    static void makeCameraMatris(float heading, float pitch, float bank, float x, float y, float z,
                                 float bankM[4][4], float headingM[4][4], float pitchM[4][4],
                                 float positionM[4][4], float fifthM[4][4]);
    // Negated angles, m5 row 3 = position (not negated).
    static void makeLightMatris(float heading, float pitch, float bank, float x, float y, float z,
                                float m1[4][4], float m2[4][4], float m3[4][4], float m4[4][4], float m5[4][4]);
    // Ignores its floats: identity for all five, then heading 90.
    static void makeLightMatrisForSpotLight(float a, float b, float c, float d, float e, float f,
                                            float m1[4][4], float m2[4][4], float m3[4][4], float m4[4][4],
                                            float m5[4][4]);

    // out = (in, 1) * m (columns 0-2, no divide) for every index whose use
    // entry is > 0; other outputs keep their values. Covers the indices all
    // seven lists hold.
    static void calculateRotation(float m[4][4], FloatArrayList* outX, FloatArrayList* outY,
                                  FloatArrayList* outZ, FloatArrayList* inX, FloatArrayList* inY,
                                  FloatArrayList* inZ, IntArrayList* use);
    // The same for every index the six coordinate lists hold; use is ignored.
    static void calculateRotation2(float m[4][4], FloatArrayList* outX, FloatArrayList* outY,
                                   FloatArrayList* outZ, FloatArrayList* inX, FloatArrayList* inY,
                                   FloatArrayList* inZ, IntArrayList* use);
};
