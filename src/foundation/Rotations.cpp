/*
 * Keeps sine and cosine tables at 0.01-degree steps in two 72000-entry lists, filled once from the
 * table files or computed. Pointers to entry 36000 of each list let negative indices reach the
 * negative angles. tableIndex turns degrees into an index, and calcAngleToXYZMatris2 writes the
 * plane rotations from the tables. Each makeXMatris first resets its matrices to identity, sets
 * translation rows, then calls calcAngleToXYZMatris2. calculateRotation applies a 4x4 row-vector
 * transform to coordinate lists. All table state is file-scope; resetSinCosList frees it.
 */
#include "Rotations.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "Binary.h"
#include "FileTools.h"
#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "Matris.h"
#include "System.h"

namespace {

// 0.01-degree steps of one turn; the lists hold both signs around entry 36000.
constexpr int tableEntries = 36000;
// Each entry is one 4-byte float in the file.
constexpr int payloadBytes = tableEntries * 4;

// The flag is set before loading, so createSinCosList does not load again until resetSinCosList
// clears it.
unsigned char sincosOneTime = 0;
FloatArrayList* sinArrayList = nullptr;
FloatArrayList* cosArrayList = nullptr;
float* sinlBuffer = nullptr;  // entry 36000 of sinArrayList
float* coslBuffer = nullptr;  // entry 36000 of cosArrayList
// These sizes hold the payload byte length of the last loaded file, and payloadBytes otherwise.
int sinSize = payloadBytes;
int cosSize = payloadBytes;

float bigEndianFloat(const char* p) {
    uint32_t bits = 0;
    // Bytes are assembled most significant first, and bit_cast reads the 32 bits as an IEEE float.
    for (int i = 0; i < 4; i++) bits = (bits << 8) | static_cast<unsigned char>(p[i]);
    return std::bit_cast<float>(bits);
}

// Entry k of a table file, as the file would hold it: cos(k/100 deg) or
// -sin(k/100 deg).
float computedEntry(bool sine, int k) {
    const double radians = (k / 100.0) * M_PI / 180.0;
    // Adding +0.0f turns the -0.0 from -sin(0) into +0.0. At k = 9000 (90 degrees) this gives -1
    // for the sine table.
    return static_cast<float>(sine ? -std::sin(radians) : std::cos(radians)) + 0.0f;
}

// Reads one table file into entries (tableEntries floats). Falls back to the
// maths library, with a message, when the file cannot supply every entry.
void loadTableFile(const char* name, bool sine, int* payloadSize, float* entries) {
    Binary file;
    char* payload = nullptr;
    int length = 0;
    const bool read = file.readFile(name) == 1;
    if (read) payload = file.getCharBuffer(0, &length);
    if (payload != nullptr) *payloadSize = length;
    // Fewer than 144000 payload bytes counts as short, and the whole table is computed; no part of
    // a short file is used.
    if (payload == nullptr || length < payloadBytes) {
        // A file that is there but refused is not missing.
        const std::string fault = payload == nullptr ? FileTools::lastReadFault() : std::string();
        const std::string why = payload != nullptr ? "short table"
                                : fault.empty()    ? "missing or holds no table"
                                                   : "cannot be read (" + fault + ")";
        const std::string shown = read ? FileTools::refusedName(name) : std::string(name);
        std::fprintf(stderr, "%s: %s; computing the table instead\n", shown.c_str(), why.c_str());
        for (int k = 0; k < tableEntries; k++) entries[k] = computedEntry(sine, k);
        return;
    }
    for (int k = 0; k < tableEntries; k++) entries[k] = bigEndianFloat(payload + 4 * k);
}

void ensureTables() {
    // Tables load lazily the first time a matrix is built.
    if (!sincosOneTime) Rotations::createSinCosList();
}

void identity(float m[4][4]) { Matris::clear4x4Matris(m); }

void setRow3(float m[4][4], float x, float y, float z) {
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
}

int minSize(std::initializer_list<const FloatArrayList*> lists) {
    // The first list's size seeds the minimum; every caller passes six lists.
    int n = lists.begin()[0]->size;
    for (const FloatArrayList* l : lists) n = std::min(n, l->size);
    return n;
}

}  // namespace

void Rotations::createSinCosList() {
    if (sincosOneTime) return;
    sincosOneTime = 1;
    System::println("Load sin.cos list, Please Wait!!");
    sinArrayList = new FloatArrayList(2 * tableEntries);
    cosArrayList = new FloatArrayList(2 * tableEntries);
    sinSize = cosSize = payloadBytes;

    float* sinFile = new float[tableEntries];
    float* cosFile = new float[tableEntries];
    System::println("->cos");
    loadTableFile("data/cos.bin", false, &cosSize, cosFile);
    System::println("->sin");
    loadTableFile("data/sin.bin", true, &sinSize, sinFile);

    // If a list has no storage, the centre pointers stay null and calcAngleToXYZMatris2 falls back
    // to an identity rotation.
    if (sinArrayList->data != nullptr && cosArrayList->data != nullptr) {
        float* sine = sinArrayList->data + tableEntries;
        float* cosine = cosArrayList->data + tableEntries;
        // The sine file holds the sine of the negative angle; for k = 0 the
        // second store wins.
        for (int k = 0; k < tableEntries; k++) {
            sine[k] = -sinFile[k];
            cosine[k] = cosFile[k];
            // At k = 9000, sinFile holds -1: sine[9000] becomes 1 (sin 90) and sine[-9000] becomes
            // -1 (sin -90). Cosine is the same on both sides.
            sine[-k] = sinFile[k];
            cosine[-k] = cosFile[k];
        }
        sinlBuffer = sine;
        coslBuffer = cosine;
    } else {
        std::fprintf(stderr, "sin/cos tables: no memory\n");
    }
    // The file-order buffers are freed whether or not the lists had storage.
    delete[] sinFile;
    delete[] cosFile;
}

void Rotations::resetSinCosList() {
    delete sinArrayList;
    delete cosArrayList;
    sinArrayList = cosArrayList = nullptr;
    sinlBuffer = coslBuffer = nullptr;
    sinSize = cosSize = payloadBytes;
    sincosOneTime = 0;
}

int Rotations::tableIndex(float angle) {
    // NaN and infinities map to index 0, which gives sine 0 and cosine 1.
    if (std::isnan(angle) || std::isinf(angle)) return 0;
    float r;
    if (std::fabs(angle) < 16777216.0f) {
        // Below 2^24 every step here is exact in single precision.
        int k = static_cast<int>(angle);
        int q = k / 360;
        r = angle - static_cast<float>(360 * q);
    } else {
        // Beyond it (float) (360 * q) rounds and an int may not hold the
        // angle; fmod is exact.
        r = std::fmod(angle, 360.0f);
    }
    int i = static_cast<int>(r * 100.0f);
    // Any product that reaches ±36000 is folded to its remainder, so 36000 becomes 0 and stays
    // inside the table.
    if (i > tableEntries - 1 || i < -(tableEntries - 1)) i %= tableEntries;
    return i;
}

void Rotations::calcAngleToXYZMatris2(float* xy, float* xz, float* yz, float a1, float a2, float a3) {
    ensureTables();
    // These defaults give an identity rotation when no tables exist.
    float sn1 = 0.0f, cs1 = 1.0f, sn2 = 0.0f, cs2 = 1.0f, sn3 = 0.0f, cs3 = 1.0f;
    if (sinlBuffer != nullptr) {
        int i1 = tableIndex(a1), i2 = tableIndex(a2), i3 = tableIndex(a3);
        sn1 = sinlBuffer[i1];
        cs1 = coslBuffer[i1];
        sn2 = sinlBuffer[i2];
        cs2 = coslBuffer[i2];
        sn3 = sinlBuffer[i3];
        cs3 = coslBuffer[i3];
    }
    // xy: bank, +X toward +Y.
    xy[0] = cs1;
    // The flat index is row*4+col. With row vectors, (1,0,0) times xy gives (cs1, sn1, 0), so at
    // bank 90, +X goes to +Y.
    xy[1] = sn1;
    xy[4] = -sn1;
    xy[5] = cs1;
    // xz: heading, +Z toward +X.
    xz[0] = cs2;
    // At heading 90, row 2 becomes (1, 0, 0), so +Z goes to +X.
    xz[2] = -sn2;
    xz[8] = sn2;
    xz[10] = cs2;
    // yz: pitch, +Z toward -Y.
    yz[5] = cs3;
    yz[6] = sn3;
    // At pitch 90, row 2 becomes (0, -1, 0), so +Z goes to -Y.
    yz[9] = -sn3;
    yz[10] = cs3;
}

void Rotations::makeObject3dMatris(float heading, float pitch, float bank, float pivotX, float pivotY,
                                   float pivotZ, float x, float y, float z, float bankM[4][4],
                                   float headingM[4][4], float pitchM[4][4], float pivotM[4][4],
                                   float positionM[4][4]) {
    identity(bankM);
    identity(headingM);
    identity(pitchM);
    identity(pivotM);
    identity(positionM);
    // The pivot row is negated so that the pivot point moves to the origin before rotating.
    setRow3(pivotM, -pivotX, -pivotY, -pivotZ);
    setRow3(positionM, x, y, z);
    // Bank goes into the xy matrix, heading into xz and pitch into yz.
    calcAngleToXYZMatris2(&bankM[0][0], &headingM[0][0], &pitchM[0][0], bank, heading, pitch);
}

void Rotations::makeObject3dMatris(float heading, float pitch, float bank, float bankM[4][4],
                                   float headingM[4][4], float pitchM[4][4]) {
    identity(bankM);
    identity(headingM);
    identity(pitchM);
    calcAngleToXYZMatris2(&bankM[0][0], &headingM[0][0], &pitchM[0][0], bank, heading, pitch);
}

void Rotations::makeObject3dMatris(float heading, float pitch, float bank, float heading2, float pitch2,
                                   float bank2, float pivotX, float pivotY, float pivotZ, float x, float y,
                                   float z, float m1[4][4], float m2[4][4], float m3[4][4], float m4[4][4],
                                   float m5[4][4], float m6[4][4], float m7[4][4], float m8[4][4]) {
    for (auto m : {m1, m2, m3, m4, m5, m6, m7, m8}) identity(m);
    setRow3(m7, -pivotX, -pivotY, -pivotZ);
    setRow3(m8, x, y, z);
    calcAngleToXYZMatris2(&m4[0][0], &m5[0][0], &m6[0][0], bank2, heading2, pitch2);
    calcAngleToXYZMatris2(&m1[0][0], &m2[0][0], &m3[0][0], bank, heading, pitch);
}

void Rotations::makeCameraMatris(float heading, float pitch, float bank, float x, float y, float z,
                                 float bankM[4][4], float headingM[4][4], float pitchM[4][4],
                                 float positionM[4][4], float fifthM[4][4]) {
    for (auto m : {bankM, headingM, pitchM, positionM, fifthM}) identity(m);
    setRow3(positionM, -x, -y, -z);
    // fifthM row 3 is set to zeros, the same values identity already gave it.
    setRow3(fifthM, 0.0f, 0.0f, 0.0f);
    // The angles are negated, so each plane turns the opposite way from the object matrices.
    calcAngleToXYZMatris2(&bankM[0][0], &headingM[0][0], &pitchM[0][0], -bank, -heading, -pitch);
}

void Rotations::makeLightMatris(float heading, float pitch, float bank, float x, float y, float z,
                                float m1[4][4], float m2[4][4], float m3[4][4], float m4[4][4],
                                float m5[4][4]) {
    for (auto m : {m1, m2, m3, m4, m5}) identity(m);
    setRow3(m5, x, y, z);
    calcAngleToXYZMatris2(&m1[0][0], &m2[0][0], &m3[0][0], -bank, -heading, -pitch);
}

void Rotations::makeLightMatrisForSpotLight(float, float, float, float, float, float, float m1[4][4],
                                            float m2[4][4], float m3[4][4], float m4[4][4], float m5[4][4]) {
    for (auto m : {m1, m2, m3, m4, m5}) identity(m);
    // Rows 3 of m4 and m5 are set to zeros, which identity already holds.
    setRow3(m4, 0.0f, 0.0f, 0.0f);
    setRow3(m5, 0.0f, 0.0f, 0.0f);
    // Only m2 gets a rotation, fixed at heading 90; m1 and m3 stay identity.
    calcAngleToXYZMatris2(&m1[0][0], &m2[0][0], &m3[0][0], 0.0f, 90.0f, 0.0f);
}

// Inner loops run per item per frame: matrix entries held in locals.
void Rotations::calculateRotation(float m[4][4], FloatArrayList* outX, FloatArrayList* outY,
                                  FloatArrayList* outZ, FloatArrayList* inX, FloatArrayList* inY,
                                  FloatArrayList* inZ, IntArrayList* use) {
    // n is the smallest of the seven sizes, so no index passes the end of any list.
    const int n = std::min(minSize({outX, outY, outZ, inX, inY, inZ}), use->size);
    // Only columns 0-2 are read, so there is no fourth output and no divide. Row 3 acts as the
    // translation.
    const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m10 = m[1][0], m11 = m[1][1], m12 = m[1][2];
    const float m20 = m[2][0], m21 = m[2][1], m22 = m[2][2], m30 = m[3][0], m31 = m[3][1], m32 = m[3][2];
    const float *ix = inX->data, *iy = inY->data, *iz = inZ->data;
    float *ox = outX->data, *oy = outY->data, *oz = outZ->data;
    const int* u = use->data;
    for (int i = 0; i < n; i++) {
        // A use entry of 0 or below skips the item, and its outputs keep their old values.
        if (u[i] <= 0) continue;
        const float x = ix[i], y = iy[i], z = iz[i];
        // With rotation rows set to identity and row 3 (5,0,0), the input (1,2,3) becomes (6,2,3).
        ox[i] = x * m00 + y * m10 + z * m20 + m30;
        oy[i] = x * m01 + y * m11 + z * m21 + m31;
        oz[i] = x * m02 + y * m12 + z * m22 + m32;
    }
}

void Rotations::calculateRotation2(float m[4][4], FloatArrayList* outX, FloatArrayList* outY,
                                   FloatArrayList* outZ, FloatArrayList* inX, FloatArrayList* inY,
                                   FloatArrayList* inZ, IntArrayList*) {
    // The use list plays no part; every index up to the smallest of the six sizes is transformed.
    const int n = minSize({outX, outY, outZ, inX, inY, inZ});
    const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m10 = m[1][0], m11 = m[1][1], m12 = m[1][2];
    const float m20 = m[2][0], m21 = m[2][1], m22 = m[2][2], m30 = m[3][0], m31 = m[3][1], m32 = m[3][2];
    const float *ix = inX->data, *iy = inY->data, *iz = inZ->data;
    float *ox = outX->data, *oy = outY->data, *oz = outZ->data;
    for (int i = 0; i < n; i++) {
        const float x = ix[i], y = iy[i], z = iz[i];
        ox[i] = x * m00 + y * m10 + z * m20 + m30;
        oy[i] = x * m01 + y * m11 + z * m21 + m31;
        oz[i] = x * m02 + y * m12 + z * m22 + m32;
    }
}
