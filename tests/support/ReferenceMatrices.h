#pragma once
// Plain double-precision 4x4 matrices for checking the player's matrix
// chains: row vectors (a point is p · M), translation in row 3, products
// applied left to right. The rotations are written from their definitions
// (angles in degrees): bank turns +X toward +Y, heading +Z toward +X, pitch
// +Z toward -Y. Nothing here uses the player's own matrix code.
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <numbers>

namespace reference {

using Vec = std::array<double, 3>;

struct Mat {
    std::array<std::array<double, 4>, 4> rows{};
    std::array<double, 4>& operator[](std::size_t r) { return rows[r]; }
    std::array<double, 4> const& operator[](std::size_t r) const { return rows[r]; }
};

inline Mat identity()
{
    Mat m{};
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1.0;
    return m;
}

inline Mat operator*(Mat const& a, Mat const& b)
{
    Mat out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                out[r][c] += a[r][k] * b[k][c];
    return out;
}

inline Mat translate(Vec t)
{
    Mat m = identity();
    m[3] = {t[0], t[1], t[2], 1.0};
    return m;
}

// Scales the point's own axes: p -> (p.x·s.x, p.y·s.y, p.z·s.z).
inline Mat scale(Vec s)
{
    Mat m = identity();
    for (int i = 0; i < 3; ++i)
        m[i][i] = s[static_cast<std::size_t>(i)];
    return m;
}

inline double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

inline Mat bank(double degrees)
{
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    Mat m = identity();
    m[0][0] = c, m[0][1] = s, m[1][0] = -s, m[1][1] = c;
    return m;
}

inline Mat heading(double degrees)
{
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    Mat m = identity();
    m[0][0] = c, m[0][2] = -s, m[2][0] = s, m[2][2] = c;
    return m;
}

inline Mat pitch(double degrees)
{
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    Mat m = identity();
    m[1][1] = c, m[1][2] = s, m[2][1] = -s, m[2][2] = c;
    return m;
}

// An item's own transform: p -> ((p - pivot)·size) turned by bank, then
// pitch, then heading, then moved to position.
inline Mat placement(Vec position, double h, double p, double b, Vec size = {1, 1, 1}, Vec pivot = {0, 0, 0})
{
    return translate({-pivot[0], -pivot[1], -pivot[2]}) * scale(size) * bank(b) * pitch(p) * heading(h) *
           translate(position);
}

// Inverse by Gauss-Jordan elimination with partial pivoting.
inline Mat inverse(Mat m)
{
    Mat inv = identity();
    for (int col = 0; col < 4; ++col) {
        int best = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[best][col]))
                best = r;
        std::swap(m[std::size_t(col)], m[std::size_t(best)]);
        std::swap(inv[std::size_t(col)], inv[std::size_t(best)]);
        const double d = m[col][col];
        for (int c = 0; c < 4; ++c) {
            m[col][c] /= d;
            inv[col][c] /= d;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == col)
                continue;
            const double f = m[r][col];
            for (int c = 0; c < 4; ++c) {
                m[r][c] -= f * m[col][c];
                inv[r][c] -= f * inv[col][c];
            }
        }
    }
    return inv;
}

inline Vec apply(Vec p, Mat const& m)
{
    Vec out{};
    for (int c = 0; c < 3; ++c)
        out[static_cast<std::size_t>(c)] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
    return out;
}

// A direction: the upper 3x3 part only.
inline Vec turn(Vec d, Mat const& m)
{
    Vec out{};
    for (int c = 0; c < 3; ++c)
        out[static_cast<std::size_t>(c)] = d[0] * m[0][c] + d[1] * m[1][c] + d[2] * m[2][c];
    return out;
}

inline double dot(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline Vec unit(Vec v)
{
    const double len = std::sqrt(dot(v, v));
    return {v[0] / len, v[1] / len, v[2] / len};
}

inline Vec cross(Vec a, Vec b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace reference
