/*
 * Clips one triangle at a time against a near and a far z plane and four side planes through the
 * eye, then projects the surviving pieces to screen coordinates. A lazily built pool of
 * kWorkRecords TMapareData records holds the pieces, each with a cached PieceView of raw pointers
 * into its lists, and the live pieces are always records 0 .. resultCount − 1. Callers run init
 * first, then clipPolygonAgainst6Planes for each triangle, which indexes the corner and vertex
 * arrays, then getClippedData or getClippedChannelData for each piece. cornerOrder, planeDistances
 * and planeA .. planeD are scratch state shared between passes and left set after each triangle.
 */
#include "Clipping3d.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Created on the first getInstance call; every caller shares it.
static Clipping3d* clipping3d = nullptr;

namespace {

// A corner more than this far outside one side plane (with its fellows) is
// dropped before any cut; closer ones are cut and left to the screen test.
constexpr float kRejectMargin = 0.1f;

}  // namespace

Clipping3d* Clipping3d::getInstance()
{
    if (!clipping3d)
        clipping3d = new Clipping3d();
    return clipping3d;
}

// The records themselves are made later, by makeRecords.
Clipping3d::Clipping3d()
    : workList(new ObjectArrayList<TMapareData>(kWorkRecords)),
      cornerOrder(new IntArrayList(4)),
      planeDistances(new FloatArrayList(3))
{
}

void Clipping3d::makeRecords()
{
    // A non-null records[0] means the pool exists; init, clipPolygonAgainst6Planes, project and
    // newPolygonClipXY all call this, so any of them may come first.
    if (records[0])
        return;
    for (int i = 0; i < kWorkRecords; ++i) {
        records[i] = new TMapareData(i, kChannels);
        workList->setObject(records[i], i);
        // The views are cached so the per-triangle code reads the lists without lookups.
        views[i] = makeView(records[i]);
    }
}

Clipping3d::~Clipping3d()
{
    delete cornerOrder;
    delete planeDistances;
    delete workList;  // deletes the records
}

void Clipping3d::init(int w, int h, float near, float far)
{
    makeRecords();
    nearZ = near;
    farZ = far;
    width = widthCopy = static_cast<float>(w);
    height = heightCopy = static_cast<float>(h);
    halfWidth = width * 0.5f;
    halfHeight = height * 0.5f;
    calcPlane(static_cast<int>(width), static_cast<int>(height));
}

void Clipping3d::calcPlane(int w, int h)
{
    // qx is w / (w / 2) = 2 for every non-zero width, so ax = atan 2, with sine ≈ 0.894 and cosine
    // ≈ 0.447. sinX · x + cosX · z ≥ 0 then means x ≥ −z / 2, and the same holds for y.
    const float qx = static_cast<float>(w) / (static_cast<float>(w) * 0.5f);
    const float qy = static_cast<float>(h) / (static_cast<float>(h) * 0.5f);
    const double ax = std::atan(static_cast<double>(qx));
    const double ay = std::atan(static_cast<double>(qy));
    sinX = static_cast<float>(std::sin(ax));
    cosX = static_cast<float>(std::cos(ax));
    sinY = static_cast<float>(std::sin(ay));
    cosY = static_cast<float>(std::cos(ay));
}

// --- record access --------------------------------------------------------

Clipping3d::PieceView Clipping3d::makeView(TMapareData* record)
{
    PieceView v;
    v.record = record;
    v.x = record->xList->data;
    v.y = record->yList->data;
    v.z = record->zList->data;
    for (int i = 0; i < kChannels; ++i) {
        FloatArrayList* list = record->channelList->getObject(i);
        // A missing or too-short channel list gets a null pointer, which moveCorner and copyCorner
        // skip.
        v.channel[i] = list && list->size >= TMapareData::kCorners ? list->data : nullptr;
    }
    return v;
}

Clipping3d::PieceView Clipping3d::viewOf(TMapareData* record) const
{
    const int id = record->id;
    // Only a pool record at its own id uses the cached view; any other record gets a fresh one.
    if (id >= 0 && id < kWorkRecords && records[id] == record)
        return views[id];
    return makeView(record);
}

int Clipping3d::channelLimit() const
{
    // Callers and loadChannels set channelsInUse; the clamp keeps the loops within the channel
    // array.
    return std::clamp(channelsInUse, 0, kChannels);
}

TMapareData* Clipping3d::firstFreeRecord() const
{
    // A record is free when it is neither active nor made in the current pass; the result is null
    // when the pool is full.
    for (TMapareData* r : records)
        if (!r->active && !r->clippedThisPass)
            return r;
    return nullptr;
}

// Moves corner m a fraction t toward corner a: x[m] 0, x[a] 10 and t 0.3 give 3; t 0 leaves the
// corner where it is and t 1 puts it on a.
void Clipping3d::moveCorner(const PieceView& p, int m, int a, float t, bool moveZ)
{
    p.x[m] += t * (p.x[a] - p.x[m]);
    p.y[m] += t * (p.y[a] - p.y[m]);
    // z cuts leave z alone here because calcClipZ then sets it exactly to the plane.
    if (moveZ)
        p.z[m] += t * (p.z[a] - p.z[m]);
    const int n = channelLimit();
    for (int c = 0; c < n; ++c) {
        if (float* v = p.channel[c])
            v[m] += t * (v[a] - v[m]);
    }
}

void Clipping3d::copyCorner(const PieceView& to, int i, const PieceView& from, int j)
{
    to.x[i] = from.x[j];
    to.y[i] = from.y[j];
    to.z[i] = from.z[j];
    const int n = channelLimit();
    for (int c = 0; c < n; ++c) {
        // Only channels present in both records are copied.
        if (to.channel[c] && from.channel[c])
            to.channel[c][i] = from.channel[c][j];
    }
}

// --- cuts -------------------------------------------------------------------

int Clipping3d::orderCorners(const bool inside[3])
{
    int* order = cornerOrder->data;
    const int insideCount = inside[0] + inside[1] + inside[2];
    // One corner on the lonely side goes first, the other two follow in
    // corner order: kept-first when one is inside, else cut-first.
    const bool lonely = insideCount == 1;
    int next = 1;
    // Example: inside {true, false, true} (two inside) puts outside corner 1 first, then 0 and 2,
    // while {false, true, false} puts inside corner 1 first. With all three inside, order[0] keeps
    // its old value and only 0 and 1 follow; with none inside, only order[0] changes, to 2.
    for (int k = 0; k < 3; ++k) {
        if (inside[k] == lonely)
            order[0] = k;
        else if (next < 3)
            order[next++] = k;
    }
    return insideCount;
}

void Clipping3d::clipZ(TMapareData* piece, float planeZ, int which)
{
    const PieceView p = viewOf(piece);
    bool inside[3];
    // which 0 keeps z at or beyond planeZ (the near cut); which 1 keeps z up to it (the far cut).
    for (int k = 0; k < 3; ++k)
        inside[k] = which == 0 ? p.z[k] >= planeZ : p.z[k] <= planeZ;
    const int insideCount = orderCorners(inside);
    // A piece wholly inside or wholly outside this plane is left unchanged.
    if (insideCount != 1 && insideCount != 2)
        return;
    orderA = cornerOrder->data[0];
    orderB = cornerOrder->data[1];
    orderC = cornerOrder->data[2];
    const int a = orderA, b = orderB, c = orderC;

    if (insideCount == 1) {
        // With one corner inside, the two outside corners slide along their edges toward it until
        // z reaches the plane: z_b 0.5, z_a 2 and plane 1 give t = 1/3.
        calcClipZ(piece, planeZ, b, a, (planeZ - p.z[b]) / (p.z[a] - p.z[b]));
        calcClipZ(piece, planeZ, c, a, (planeZ - p.z[c]) / (p.z[a] - p.z[c]));
        piece->cutKind = 1;
        // Z cuts are recorded as planes 10 and 11, apart from the side planes 0 .. 3.
        piece->cutPlane = which + 10;
        piece->clippedThisPass = 1;
        return;
    }
    // Two corners inside make a quadrilateral, which is split between this piece and a second
    // record.
    TMapareData* second = firstFreeRecord();
    if (!second)
        return;  // cannot happen within the sized pool; never write past it
    piece->clippedThisPass = 1;
    piece->cutKind = 2;
    piece->cutPlane = which + 10;
    second->clippedThisPass = 1;
    second->active = 1;
    // The copy is taken before this piece's corner a moves, so the second piece still has the
    // original a to cut toward c.
    second->copy(piece, channelsInUse);
    second->cutPlane = which + 10;
    second->cutKind = 2;
    const PieceView s = viewOf(second);
    calcClipZ(piece, planeZ, a, b, (planeZ - p.z[a]) / (p.z[b] - p.z[a]));
    calcClipZ(second, planeZ, a, c, (planeZ - s.z[a]) / (s.z[c] - s.z[a]));
    // The second piece's corner b takes this piece's moved a, so the two triangles share the edge
    // from it to c and together cover the quadrilateral.
    copyCorner(s, b, p, a);
}

void Clipping3d::calcClipZ(TMapareData* piece, float planeZ, int i, int j, float t)
{
    const PieceView p = viewOf(piece);
    moveCorner(p, i, j, t, false);
    // Set exactly rather than interpolated, so rounding cannot leave the corner off the plane.
    p.z[i] = planeZ;
}

void Clipping3d::setPlane(int plane)
{
    switch (plane) {
    case 0: planeA = sinX, planeB = 0.0f, planeC = cosX; break;   // x >= -z/2, left edge
    case 1: planeA = -sinX, planeB = 0.0f, planeC = cosX; break;  // x <= z/2, right edge
    case 2: planeA = 0.0f, planeB = sinY, planeC = cosY; break;   // y >= -z/2, bottom edge
    default: planeA = 0.0f, planeB = -sinY, planeC = cosY; break; // y <= z/2, top edge
    }
    // Every side plane passes through the eye, so D is always 0.
    planeD = 0.0f;
}

void Clipping3d::clipXY(TMapareData* piece, int plane)
{
    const PieceView p = viewOf(piece);
    float* d = planeDistances->data;
    bool inside[3];
    for (int k = 0; k < 3; ++k) {
        d[k] = planeA * p.x[k] + planeB * p.y[k] + planeC * p.z[k];
        inside[k] = d[k] >= planeD;
    }
    const int insideCount = orderCorners(inside);
    const int a = cornerOrder->data[0], b = cornerOrder->data[1], c = cornerOrder->data[2];

    if (insideCount == 1) {
        // order[1] (b) moves toward order[0] (a) by |d_b / (d_a − d_b)|: d_a 2 and d_b −1 give
        // 1/3, which brings b's distance to 0.
        interpolateClipXYPlane(piece, d[b] / (d[a] - d[b]), 1, 0, 0.0f);
        interpolateClipXYPlane(piece, d[c] / (d[a] - d[c]), 2, 0, 0.0f);
        piece->cutPlane = plane;
        piece->cutKind = 1;
        piece->clippedThisPass = 1;
        return;
    }
    if (insideCount != 2)
        return;
    // The copy is made before this piece's a moves, and it is marked clipped so the running pass
    // skips it.
    TMapareData* second = newPolygonClipXY(piece);
    if (!second)
        return;  // cannot happen within the sized pool; never write past it
    piece->clippedThisPass = 1;
    piece->cutKind = 2;
    piece->cutPlane = plane;
    second->cutPlane = plane;
    second->cutKind = 2;
    // The outside corner a moves onto the plane toward b here and toward c in the copy; the copy's
    // b then takes this piece's new a.
    interpolateClipXYPlane(piece, d[a] / (d[b] - d[a]), 0, 1, 0.0f);
    interpolateClipXYPlane(second, (d[a] - planeD) / (d[c] - d[a]), 0, 2, 0.0f);
    copyCorner(viewOf(second), b, p, a);
}

void Clipping3d::interpolateClipXYPlane(TMapareData* piece, float t, int i, int j, float)
{
    const int* order = cornerOrder->data;
    // i and j are positions in cornerOrder, not corners; fabs turns the signed ratio into the
    // fraction moved.
    moveCorner(viewOf(piece), order[i], order[j], std::fabs(t), true);
}

int Clipping3d::removePolygonXY(TMapareData* piece)
{
    const PieceView p = viewOf(piece);
    float* d = planeDistances->data;
    for (int plane = 0; plane < kSidePlanes; ++plane) {
        setPlane(plane);
        int outside = 0;
        for (int k = 0; k < 3; ++k) {
            d[k] = planeA * p.x[k] + planeB * p.y[k] + planeC * p.z[k];
            // A corner counts only when it lies beyond the margin, so nearly-inside triangles go
            // on to the cuts.
            outside += d[k] + kRejectMargin < planeD;
        }
        // Returns at the first plane that has all three corners outside, leaving that plane set;
        // otherwise plane 3 stays set.
        if (outside == 3)
            return 1;
    }
    return 0;
}

// --- one triangle -------------------------------------------------------

void Clipping3d::loadChannels(const PieceView& p, int triangle, const int n[3], int channels, int kind)
{
    const auto& ch = p.channel;
    auto loadUV = [&] {
        ch[0][0] = cornerU0[triangle], ch[1][0] = cornerV0[triangle];
        ch[0][1] = cornerU1[triangle], ch[1][1] = cornerV1[triangle];
        ch[0][2] = cornerU2[triangle], ch[1][2] = cornerV2[triangle];
    };
    // Two channels mean texture u and v only, whatever the kind, and channelsInUse keeps the
    // caller's count.
    if (channels == 2) {
        loadUV();
        return;
    }
    switch (kind) {
    case 1: {  // RGB light times the triangle's own colour
        channelsInUse = 3;
        const int colour = triangleColour[triangle];
        // The colour bytes become factors in 0 .. 1: a red byte of 255 gives 1, so the red light
        // passes unchanged.
        const float r = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
        const float g = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
        const float b = static_cast<float>(colour & 0xFF) / 255.0f;
        for (int k = 0; k < 3; ++k) {
            ch[0][k] = vertexRed[n[k]] * r;
            ch[1][k] = vertexGreen[n[k]] * g;
            ch[2][k] = vertexBlue[n[k]] * b;
        }
        break;
    }
    case 2:
        channelsInUse = 3;
        loadUV();
        for (int k = 0; k < 3; ++k)
            ch[2][k] = vertexIntensity[n[k]];
        break;
    case 3:
        channelsInUse = 1;
        for (int k = 0; k < 3; ++k)
            ch[0][k] = vertexIntensity[n[k]];
        break;
    case 4:
        // No channels are interpolated for this kind.
        channelsInUse = 0;
        break;
    case 5:
        channelsInUse = 5;
        loadUV();
        for (int k = 0; k < 3; ++k) {
            ch[2][k] = vertexRed[n[k]];
            ch[3][k] = vertexGreen[n[k]];
            ch[4][k] = vertexBlue[n[k]];
        }
        break;
    default:  // unknown kind: carry the given count, fill nothing
        break;
    }
}

void Clipping3d::clipPolygonAgainst6Planes(int triangle, int channels, int kind)
{
    makeRecords();
    channelsInUse = channels;
    // Only the records used by the previous triangle need resetting; the clamp keeps a stray count
    // inside the pool.
    const int previous = std::clamp(resultCount, 0, kWorkRecords);
    for (int i = 0; i < previous; ++i)
        records[i]->active = 0, records[i]->clippedThisPass = 0;

    const PieceView& first = views[0];
    const int n[3] = {corner0[triangle], corner1[triangle], corner2[triangle]};
    float x[3], y[3], z[3];
    for (int k = 0; k < 3; ++k) {
        // The corners go both into record 0 and into locals for the plane tests.
        first.x[k] = x[k] = vertexX[n[k]];
        first.y[k] = y[k] = vertexY[n[k]];
        first.z[k] = z[k] = vertexZ[n[k]];
    }
    records[0]->active = 1;
    // The side-plane distances of the corners, the sums setPlane and the
    // passes form, once for both the reject test and the trivial accept.
    // dist[k][plane]: corner k's distance from each side plane.
    alignas(16) float dist[3][4];
    int rejectedBy = -1;
    bool sidesInside = true;
#if defined(__SSE2__)
    {
        // The four planes side by side: the same products and sums per lane.
        const __m128 a = _mm_setr_ps(sinX, -sinX, 0.0f, 0.0f), b = _mm_setr_ps(0.0f, 0.0f, sinY, -sinY);
        const __m128 c = _mm_setr_ps(cosX, cosX, cosY, cosY);
        const __m128 margin = _mm_set1_ps(kRejectMargin), zero = _mm_setzero_ps();
        // All-ones masks, ANDed per corner, so a lane stays set only when every corner is outside
        // (beyond the margin) or every corner is inside.
        __m128 outside = _mm_castsi128_ps(_mm_set1_epi32(-1)), inside = outside;
        for (int k = 0; k < 3; ++k) {
            const __m128 d = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(x[k])), _mm_mul_ps(b, _mm_set1_ps(y[k]))),
                                        _mm_mul_ps(c, _mm_set1_ps(z[k])));
            _mm_store_ps(dist[k], d);
            outside = _mm_and_ps(outside, _mm_cmplt_ps(_mm_add_ps(d, margin), zero));
            inside = _mm_and_ps(inside, _mm_cmpge_ps(d, zero));
        }
        const int rejected = _mm_movemask_ps(outside);
        // The lowest set lane is the first rejecting plane, the same one the scalar loop picks.
        rejectedBy = rejected != 0 ? __builtin_ctz(static_cast<unsigned>(rejected)) : -1;
        sidesInside = _mm_movemask_ps(inside) == 15;
    }
#else
    {
        const float a[kSidePlanes] = {sinX, -sinX, 0.0f, 0.0f}, b[kSidePlanes] = {0.0f, 0.0f, sinY, -sinY};
        const float c[kSidePlanes] = {cosX, cosX, cosY, cosY};
        for (int plane = 0; plane < kSidePlanes; ++plane) {
            int outside = 0;
            for (int k = 0; k < 3; ++k) {
                const float d = a[plane] * x[k] + b[plane] * y[k] + c[plane] * z[k];
                dist[k][plane] = d;
                outside += d + kRejectMargin < 0.0f;
                sidesInside = sidesInside && d >= 0.0f;
            }
            if (outside == 3 && rejectedBy < 0)
                rejectedBy = plane;
        }
    }
#endif
    // Plane and distances left as removePolygonXY leaves them.
    const int last = rejectedBy >= 0 ? rejectedBy : kSidePlanes - 1;
    setPlane(last);
    for (int k = 0; k < 3; ++k)
        planeDistances->data[k] = dist[k][last];
    // A rejected triangle leaves record 0 inactive, so project returns 0 for it.
    if (rejectedBy >= 0) {
        records[0]->active = 0;
        return;
    }
    // Channels are filled only for triangles that survive the reject test.
    loadChannels(first, triangle, n, channels, kind);
    // A trivial accept needs the flag, every corner inside all four side planes and z within near
    // .. far; record 0 is then the only piece.
    if (trivialAccept && sidesInside && whollyInside(first)) {
        resultCount = 1;
        return;
    }

    // The near cut may split record 0 into records 0 and 1.
    clipZ(records[0], nearZ, 0);
    // Cleared so that the far pass cuts both pieces.
    records[0]->clippedThisPass = 0;
    records[1]->clippedThisPass = 0;

    // The live pieces are always records 0 .. count-1: a split takes the
    // first free record and no cut frees one. A pass therefore stops at the
    // first free record; pieces split off in the pass are marked and skipped.
    for (int i = 0; i < kWorkRecords && records[i]->active; ++i)
        if (!records[i]->clippedThisPass)
            clipZ(records[i], farZ, 1);
    for (int plane = 0; plane < kSidePlanes; ++plane) {
        // Each side plane clears the marks first, so pieces split off by earlier planes are cut by
        // this plane too.
        setPlane(plane);
        for (int i = 0; i < kWorkRecords && records[i]->active; ++i)
            records[i]->clippedThisPass = 0;
        for (int i = 0; i < kWorkRecords && records[i]->active; ++i)
            if (!records[i]->clippedThisPass)
                clipXY(records[i], plane);
    }
    int count = 0;
    // Live pieces are contiguous from record 0, so counting stops at the first inactive one.
    while (count < kWorkRecords && records[count]->active)
        ++count;
    resultCount = count;
}

bool Clipping3d::whollyInside(const PieceView& p)
{
    for (int k = 0; k < 3; ++k)
        if (!(p.z[k] >= nearZ && p.z[k] <= farZ))
            return false;
    // Left as the passes would leave them: last plane, its distances (set
    // by the reject test), and the order every pass writes for three inside
    // corners.
    cornerOrder->data[1] = 0;
    cornerOrder->data[2] = 1;
    return true;
}

// --- projection ---------------------------------------------------------

bool Clipping3d::onScreen(float sx, float sy) const
{
    // (int)(s + 0.5) within 0 .. W, written without the conversion so that
    // infinite and NaN coordinates (a corner at z = 0) fail instead of
    // overflowing: truncation toward zero gives 0 for -1 < s + 0.5 < 0.
    const float ix = sx + 0.5f, iy = sy + 0.5f;
    // For width 640, sx passes when −1.5 < sx < 640.5.
    return ix > -1.0f && ix < width + 1.0f && iy > -1.0f && iy < height + 1.0f;
}

int Clipping3d::project(TPolytri* t, int piece, bool withTexture)
{
    makeRecords();
    // Only live pool pieces are projected; for any other piece this returns 0 and leaves t
    // untouched.
    if (piece < 0 || piece >= kWorkRecords || !records[piece]->active)
        return 0;
    const PieceView& p = views[piece];
#if defined(__SSE2__)
    // The three corners side by side: the quotients 1 / z in one division,
    // each rounded as alone, and the same products and sums per lane.
    const __m128 iz = _mm_div_ps(_mm_set1_ps(1.0f), _mm_setr_ps(p.z[0], p.z[1], p.z[2], 1.0f));
    // sx = width · x / z + halfWidth: width 640, x 1 and z 2 give 320 + 320 = 640.
    const __m128 vx = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(width), _mm_setr_ps(p.x[0], p.x[1], p.x[2], 0.0f)), iz),
                                 _mm_set1_ps(halfWidth));
    const __m128 vy = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(height), _mm_setr_ps(p.y[0], p.y[1], p.y[2], 0.0f)), iz),
                                 _mm_set1_ps(halfHeight));
    alignas(16) float sx[4], sy[4];
    _mm_store_ps(sx, vx);
    _mm_store_ps(sy, vy);
    t->x0 = sx[0], t->y0 = sy[0];
    t->x1 = sx[1], t->y1 = sy[1];
    t->x2 = sx[2], t->y2 = sy[2];
    // onScreen for the three corners at once.
    const __m128 half = _mm_set1_ps(0.5f), low = _mm_set1_ps(-1.0f);
    const __m128 ix = _mm_add_ps(vx, half), iy = _mm_add_ps(vy, half);
    const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(ix, low), _mm_cmplt_ps(ix, _mm_set1_ps(width + 1.0f))),
                                 _mm_and_ps(_mm_cmpgt_ps(iy, low), _mm_cmplt_ps(iy, _mm_set1_ps(height + 1.0f))));
    // Only the three corner lanes count.
    if ((_mm_movemask_ps(in) & 7) != 7)
        return 0;
#else
    float iz[3];
    for (int k = 0; k < 3; ++k)
        iz[k] = 1.0f / p.z[k];
    float sx[3], sy[3];
    for (int k = 0; k < 3; ++k) {
        sx[k] = width * p.x[k] * iz[k] + halfWidth;
        sy[k] = height * p.y[k] * iz[k] + halfHeight;
    }
    t->x0 = sx[0], t->y0 = sy[0];
    t->x1 = sx[1], t->y1 = sy[1];
    t->x2 = sx[2], t->y2 = sy[2];
    for (int k = 0; k < 3; ++k)
        if (!onScreen(sx[k], sy[k]))
            return 0;
#endif
    // Depth is kept unprojected.
    t->z0 = p.z[0], t->z1 = p.z[1], t->z2 = p.z[2];
    if (withTexture) {
        const float* u = p.channel[0];
        const float* v = p.channel[1];
        t->tu0 = u[0], t->tu1 = u[1], t->tu2 = u[2];
        t->tv0 = v[0], t->tv1 = v[1], t->tv2 = v[2];
    }
    // Remembers the record most recently projected successfully.
    lastPiece = records[piece];
    return 1;
}

int Clipping3d::getClippedData(TPolytri* triangle, int piece, int)
{
    // The third argument is not used.
    return project(triangle, piece, true);
}

int Clipping3d::getClippedChannelData(TPolytri* triangle, int piece, int)
{
    return project(triangle, piece, false);
}

// --- operations outside the per-frame path ---------------------------------

int Clipping3d::checkIfPolygonIsVisibly(TMapareData* piece)
{
    const PieceView p = viewOf(piece);
    // With width equal to referenceWidth, kx is 0.5, which matches the x ≤ z/2 side planes.
    const float kx = width / (2.0f * referenceWidth), ky = height / (2.0f * referenceWidth);
    int right = 0, left = 0, below = 0, above = 0;
    for (int k = 0; k < 3; ++k) {
        right += p.x[k] >= p.z[k] * kx;
        left += p.x[k] <= -p.z[k] * kx;
        below += p.y[k] <= -p.z[k] * ky;
        above += p.y[k] >= p.z[k] * ky;
    }
    // Returns 0 when all three corners lie beyond the same edge; one corner on the inner side
    // keeps the piece.
    return right == 3 || left == 3 || below == 3 || above == 3 ? 0 : 1;
}

void Clipping3d::clearSetClipped(ObjectArrayList<TMapareData>* list)
{
    // Walks capacity entries of the list and skips null ones.
    for (int i = 0; i < capacity; ++i)
        if (TMapareData* r = list->getObject(i))
            r->clippedThisPass = 0;
}

int Clipping3d::removePolygon2d(TPolytri* t, int)
{
    // Returns 1 only when all three projected corners pass onScreen.
    return onScreen(t->x0, t->y0) && onScreen(t->x1, t->y1) && onScreen(t->x2, t->y2) ? 1 : 0;
}

int Clipping3d::removePolygon(TMapareData* piece)
{
    const PieceView p = viewOf(piece);
    float* d = planeDistances->data;
    int outside = 0;
    for (int k = 0; k < 3; ++k) {
        d[k] = planeA * p.x[k] + planeB * p.y[k] + planeC * p.z[k];
        // The same test as removePolygonXY, made against the plane setPlane last chose.
        outside += d[k] < planeD - kRejectMargin;
    }
    return outside == 3 ? 1 : 0;
}

void Clipping3d::removePolygon(ObjectArrayList<TMapareData>* list)
{
    for (int i = 0; i < list->size; ++i) {
        TMapareData* r = list->getObject(i);
        // Deactivates the active records that any side plane rejects.
        if (r && r->active && removePolygonXY(r))
            r->active = 0;
    }
}

void Clipping3d::copyPolygonPointClipZ(TMapareData* to, TMapareData* from, int i, int j)
{
    copyCorner(viewOf(to), i, viewOf(from), j);
}

void Clipping3d::copyPolygonPointClipXY(TMapareData* to, TMapareData* from, int i, int j)
{
    copyCorner(viewOf(to), i, viewOf(from), j);
}

TMapareData* Clipping3d::newPolygonClipXY(TMapareData* piece)
{
    makeRecords();
    TMapareData* r = firstFreeRecord();
    if (!r)
        return nullptr;
    r->active = 1;
    r->clippedThisPass = 1;
    // channelsInUse decides how many channels the copy takes.
    r->copy(piece, channelsInUse);
    return r;
}

TMapareData* Clipping3d::newPolygonClipZ(TMapareData* piece)
{
    if (TMapareData* r = newPolygonClipXY(piece))
        return r;
    // With the pool full, the last record is overwritten with the piece and returned; if the piece
    // is that record, it comes back unchanged.
    TMapareData* last = records[kWorkRecords - 1];
    if (last != piece)
        last->copy(piece, channelsInUse);
    return last;
}

void Clipping3d::calcNormal(TMapareData* piece, float* nx, float* ny, float* nz)
{
    const PieceView p = viewOf(piece);
    const float ax = p.x[1] - p.x[0], ay = p.y[1] - p.y[0], az = p.z[1] - p.z[0];
    const float bx = p.x[2] - p.x[1], by = p.y[2] - p.y[1], bz = p.z[2] - p.z[1];
    // The cross product of edges 0→1 and 1→2: corners (0,0,0), (1,0,0) and (1,1,0) give (0,0,1).
    float x = ay * bz - az * by, y = az * bx - ax * bz, z = ax * by - ay * bx;
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length > 0.0f)
        x /= length, y /= length, z /= length;  // a degenerate piece keeps the zero vector
    *nx = x, *ny = y, *nz = z;
}
