/*
 * 4x4 float matrix helpers on row-major arrays; every product and the transpose build into a local
 * first and copy out, which lets the output alias an input, and the inverse overwrites its
 * argument.
 */
#include "Matris.h"

void Matris::copy4x4Matris(const float src[4][4], float dst[4][4]) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) dst[i][j] = src[i][j];
}

void Matris::clear4x4Matris(float m[4][4]) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) m[i][j] = (i == j) ? 1.0f : 0.0f;
}

// Products are formed in a local first so the output may alias an operand.
void Matris::mul4x4Matris(const float a[4][4], const float b[4][4], float out[4][4]) {
    float r[4][4];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    copy4x4Matris(r, out);
}

void Matris::mul4x4MatrisParent(const float a[4][4], const float b[4][4], float out[4][4]) {
    float r[4][4];
    // Rows 0-2 use only the 3x3 parts, dropping a[i][3] and b[3][j]; row 3 carries a's translation
    // through all of b.
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        r[i][3] = 0.0f;
    }
    for (int j = 0; j < 3; j++)
        r[3][j] = a[3][0] * b[0][j] + a[3][1] * b[1][j] + a[3][2] * b[2][j] + a[3][3] * b[3][j];
    // Equals the full product only when b's column 3 is zero in rows 0-2, as for the affine
    // matrices built here.
    r[3][3] = a[3][3] * b[3][3];
    copy4x4Matris(r, out);
}

void Matris::mul4x4MatrisParentCamera(const float a[4][4], const float b[4][4], float out[4][4]) {
    mul4x4MatrisParent(a, b, out);
}

namespace {

// Determinant of the 3x3 minor of m without row skipRow and column skipCol.
float minor3(const float m[4][4], int skipRow, int skipCol) {
    int r[3], c[3];
    for (int i = 0, n = 0; i < 4; i++)
        if (i != skipRow) r[n++] = i;
    for (int j = 0, n = 0; j < 4; j++)
        if (j != skipCol) c[n++] = j;
    return m[r[0]][c[0]] * (m[r[1]][c[1]] * m[r[2]][c[2]] - m[r[1]][c[2]] * m[r[2]][c[1]])
         - m[r[0]][c[1]] * (m[r[1]][c[0]] * m[r[2]][c[2]] - m[r[1]][c[2]] * m[r[2]][c[0]])
         + m[r[0]][c[2]] * (m[r[1]][c[0]] * m[r[2]][c[1]] - m[r[1]][c[1]] * m[r[2]][c[0]]);
}

float cofactor(const float m[4][4], int row, int col) {
    float d = minor3(m, row, col);
    // Checkerboard sign: (0,1) and (1,0) negate the minor, (0,0) and (1,1) keep it.
    return ((row + col) & 1) ? -d : d;
}

}  // namespace

Matris::Row* Matris::inverse4x4Matris(float m[4][4]) {
    float det = 0.0f;
    // Determinant by cofactor expansion along row 0.
    for (int j = 0; j < 4; j++) det += m[0][j] * cofactor(m, 0, j);
    // Only an exact zero is refused; m is then returned untouched.
    if (det == 0.0f) return m;
    float inv = 1.0f / det;
    float r[4][4];
    // Adjugate: entry (i, j) is the cofactor at (j, i).
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) r[i][j] = cofactor(m, j, i) * inv;
    copy4x4Matris(r, m);
    return m;
}

void Matris::transpose(const float src[4][4], float dst[4][4]) {
    float r[4][4];
    clear4x4Matris(r);
    // Only the upper 3x3 is transposed; row 3 and column 3 stay identity, so a translation in src
    // is dropped.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) r[i][j] = src[j][i];
    copy4x4Matris(r, dst);
}
