#pragma once
// Clips one mesh triangle in camera space (z > 0 in front, growing with
// distance) against the near plane z = nearZ, the far plane z = farZ and the
// four side planes through the eye x = -z/2, x = z/2, y = -z/2, y = z/2,
// carrying up to five per-corner channels, and projects each piece into a
// screen triangle: sx = W·x/z + W/2, sy = H·y/z + H/2 (rows from the bottom).
//
// Use: init() and bind the input pointers, then per triangle
// clipPolygonAgainst6Planes(), then for k in 0 .. resultCount-1
// getClippedData()/getClippedChannelData(k) and draw piece k when it returns
// 1, before the next projection (lastPiece is the piece just projected).
//
// Ownership: the clipper owns its work records, made once by the first init()
// (or clip) and reused: clipping allocates nothing, and an item that never
// draws (a null object) never makes them. The bound inputs point into a mesh's lists; they are
// neither owned nor checked: corner indices must be valid vertex indices and
// the triangle index valid for the per-triangle lists.
// Main thread only; one triangle at a time per instance.
#include <array>

#include "FloatArrayList.h"
#include "IntArrayList.h"
#include "ObjectArrayList.h"
#include "TMapareData.h"
#include "TPolytri.h"

class Clipping3d {
public:
    // The work pool is sized for the worst case, so no cut ever runs out of
    // records: the near cut makes at most 2 pieces, the far cut at most
    // doubles them, and each of the four side passes splits every piece at
    // most once (pieces made in a pass are not cut again in it).
    static constexpr int kNearPieces = 2;
    static constexpr int kFarPieces = 2 * kNearPieces;
    static constexpr int kSidePlanes = 4;
    static constexpr int kWorkRecords = kFarPieces << kSidePlanes;
    static constexpr int kChannels = 5;  // u, v and three light values at most
    static_assert(kWorkRecords == 64);

    // The shared instance (screen size only; nothing clips with it).
    static Clipping3d* getInstance();

    Clipping3d();
    ~Clipping3d();
    Clipping3d(Clipping3d const&) = delete;
    Clipping3d& operator=(Clipping3d const&) = delete;

    void init(int width, int height, float near, float far);
    // Side-plane angles: atan(w / (w/2)) and atan(h / (h/2)), 2/√5 and 1/√5.
    void calcPlane(int w, int h);

    // channels == 2: u, v whatever the kind. Else kind 1 RGB light times
    // the triangle colour, 2 u, v, intensity, 3 intensity, 4 nothing,
    // 5 u, v, red, green, blue. Pieces: records 0 .. resultCount-1.
    void clipPolygonAgainst6Planes(int triangle, int channels, int kind);
    // Project piece k (with u, v into tu/tv, or without); 1 when it is to be
    // drawn: every corner's (int)(s + 0.5) within 0 .. W (0 .. H for rows).
    // The screen x, y are written even when the test fails.
    int getClippedData(TPolytri* triangle, int piece, int unused);
    int getClippedChannelData(TPolytri* triangle, int piece, int unused);

    // Inner steps of a clip, public so that one cut can be driven alone.
    int removePolygonXY(TMapareData* piece);  // 1: every corner > 0.1 outside one side plane
    void clipZ(TMapareData* piece, float planeZ, int which);  // which 0 near, 1 far
    void clipXY(TMapareData* piece, int plane);               // current plane, number 0..3
    // Moves the corner at cornerOrder entry i towards entry j by |t|.
    void interpolateClipXYPlane(TMapareData* piece, float t, int i, int j, float unused);

    // Kept for callers outside the per-frame path.
    int checkIfPolygonIsVisibly(TMapareData* piece);  // 0 when wholly beyond one side
    void clearSetClipped(ObjectArrayList<TMapareData>* list);
    int removePolygon2d(TPolytri* triangle, int unused);  // 1 when on screen
    int removePolygon(TMapareData* piece);                // 1 when > 0.1 outside the current plane
    void removePolygon(ObjectArrayList<TMapareData>* list);
    void copyPolygonPointClipZ(TMapareData* to, TMapareData* from, int i, int j);
    void copyPolygonPointClipXY(TMapareData* to, TMapareData* from, int i, int j);
    void calcClipZ(TMapareData* piece, float planeZ, int i, int j, float t);
    float interpolateClipZ(float a, float b, float t) { return (b - a) * t + a; }
    // A free record, marked active and cut in this pass, holding a copy of
    // piece; null (XY) or the last record overwritten (Z) when none is free.
    TMapareData* newPolygonClipZ(TMapareData* piece);
    TMapareData* newPolygonClipXY(TMapareData* piece);
    void calcNormal(TMapareData* piece, float* nx, float* ny, float* nz);
    void shiftPoints(TMapareData*, int, int) {}

    float sinX = 0.0f, cosX = 0.0f;
    float sinY = 0.0f, cosY = 0.0f;
    float planeA = 0.0f, planeB = 0.0f, planeC = 0.0f, planeD = 0.0f;
    float width = 0.0f, height = 0.0f;  // 0.0 until init: an unbound item clipper
    float widthCopy = 0.0f, heightCopy = 0.0f;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    int capacity = kWorkRecords;
    ObjectArrayList<TMapareData>* workList;
    IntArrayList* cornerOrder;       // entries 0..2: corner order of the cut in progress
    FloatArrayList* planeDistances;  // corner distances from the current side plane

    // Bound inputs (per vertex by corner index, per triangle by triangle).
    float* vertexIntensity = nullptr;
    int* triangleColour = nullptr;  // 0x00RRGGBB
    float lightColourRed = 0.0f, lightColourGreen = 0.0f, lightColourBlue = 0.0f;
    float* vertexRed = nullptr;
    float* vertexGreen = nullptr;
    float* vertexBlue = nullptr;
    float nearZ = 0.0f, farZ = 0.0f;
    float* vertexX = nullptr;
    float* vertexY = nullptr;
    float* vertexZ = nullptr;
    int* corner0 = nullptr;
    int* corner1 = nullptr;
    int* corner2 = nullptr;
    float* cornerU0 = nullptr;
    float* cornerV0 = nullptr;
    float* cornerU1 = nullptr;
    float* cornerV1 = nullptr;
    float* cornerU2 = nullptr;
    float* cornerV2 = nullptr;

    // Triangles wholly inside every plane skip the passes (the same single
    // piece results); off only to compare against the full walk.
    bool trivialAccept = true;

    float referenceWidth = 320.0f;
    int orderA = 0, orderB = 0, orderC = 0;
    int resultCount = kWorkRecords;  // the first clip frees every record
    TMapareData* lastPiece = nullptr;
    int channelsInUse = 0;

private:
    // Direct storage of one record: three values per list.
    struct PieceView {
        TMapareData* record = nullptr;
        float* x = nullptr;
        float* y = nullptr;
        float* z = nullptr;
        std::array<float*, kChannels> channel{};  // null where the record lacks one
    };

    // The work records and their views, once; nothing when made.
    void makeRecords();
    static PieceView makeView(TMapareData* record);
    PieceView viewOf(TMapareData* record) const;
    int channelLimit() const;
    void setPlane(int plane);
    // Fills cornerOrder (kept-first when exactly one corner is inside, else
    // cut-first) and returns the number of inside corners.
    int orderCorners(const bool inside[3]);
    TMapareData* firstFreeRecord() const;
    void moveCorner(const PieceView& piece, int m, int a, float t, bool moveZ);
    void copyCorner(const PieceView& to, int i, const PieceView& from, int j);
    void loadChannels(const PieceView& piece, int triangle, const int n[3], int channels, int kind);
    int project(TPolytri* triangle, int piece, bool withTexture);
    // Every corner inside the near and far planes, by the passes' own
    // tests (the side planes are tested with the reject test).
    bool whollyInside(const PieceView& piece);
    bool onScreen(float sx, float sy) const;

    std::array<TMapareData*, kWorkRecords> records{};  // the work list's records, for direct access
    std::array<PieceView, kWorkRecords> views{};
};
