#pragma once
// Distance of a pixel centre from a triangle edge: the comparisons with
// OpenGL skip pixels within a small band of an edge, where the two sample
// coverage differently.
#include <algorithm>
#include <cmath>

struct Segment {
    double ax, ay, bx, by;
};

inline double distanceToSegment(double px, double py, Segment const& s)
{
    const double dx = s.bx - s.ax, dy = s.by - s.ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - s.ax) * dx + (py - s.ay) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (s.ax + t * dx), py - (s.ay + t * dy));
}
