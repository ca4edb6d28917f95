#pragma once
// Fills the triangles of one mesh item on the z-buffer path: for each
// triangle it decides whether it is drawn, picks the mapper matching the
// item's options, the triangle's texture and the frame depth, binds the
// texture or sets the flat colour, has the item's clipper cut and project the
// triangle and draws every piece that survives.
//
// Inputs, read and never owned: the item's transparent, precision,
// lightOption, backFaceCull, mesh and clipper; the mesh's per-triangle
// texture indices (triangleSurfaces: -1 untextured, else a position in
// textureImageList), visibility flags, and at 8 bits its surface colour table
// of paletteNumber; the clipper's bound corner, depth and colour arrays.
// Outputs: the mapper singletons and the shared TPolytri, whose fields keep
// their last values.
//
// A triangle that cannot be drawn soundly is skipped: a texture index naming
// no image, an image without pixels (a failed load) or without the buffer of
// the frame depth (no 8-bit copy for paletteNumber), and at 8 bits an
// untextured triangle without a colour table entry. At 8 bits the lit options
// draw as option 0 (no 8-bit lit mapper exists).
// Main thread only; the mapper singletons are shared with every drawer.

class EngineObject3d;

class RenderPolygon {
public:
    static RenderPolygon* getInstance();

    RenderPolygon() = default;
    ~RenderPolygon() = default;
    RenderPolygon(RenderPolygon const&) = delete;
    RenderPolygon& operator=(RenderPolygon const&) = delete;

    // Frame depth 24 (0x00RRGGBB words), 16 (RGB565) and 8 (palette indices).
    void fillPoly(EngineObject3d* item);
    void fillPoly16(EngineObject3d* item);
    void fillPoly8(EngineObject3d* item);

    // The scene's palette number for the 8-bit copies and colour tables; -1
    // until the first scene frame.
    int paletteNumber = -1;

    // Near and far distances the item's clipper is set up with.
    static constexpr float nearDistance = 0.0f;
    static constexpr float farDistance = 1060.0f;

private:
    static inline RenderPolygon* renderPolygon = nullptr;
};
