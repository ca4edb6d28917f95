#pragma once
// Fills the triangles of one mesh item on the z-buffer path, and the sorted
// lists of a ZSort on the sorted path (depth buffer off). For each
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
//
// The sorted fills draw each entry's triangle through the same per-triangle
// procedure with the Sort mappers, which leave the depth buffer alone. They
// read the item's mesh and clipper as they stand when the fill runs; an item
// whose drawing found no light this frame (unlitFrame) is drawn unlit.
// At 8 bits every opaque entry is drawn flat or plain-textured.
// Main thread only; the mapper singletons are shared with every drawer.

class EngineObject3d;
class ZSort;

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

    // Sorted path: the opaque list by each entry's light option, then the
    // transparent list (textured entries only).
    void fillPoly2Sort(ZSort* zsort);
    void fillPoly2Sort16(ZSort* zsort);
    void fillPolySort8(ZSort* zsort);
    void fillPolySort8Light0(ZSort* zsort);
    void fillPolyTransparentSort(ZSort* zsort);
    void fillPolyTransparentSort16(ZSort* zsort);
    void fillPolyTransparentSort8(ZSort* zsort);
    // The whole opaque list with the option of its first entry's item, or of
    // the member's name, whatever each entry's own option.
    void fillPolySort(ZSort* zsort);
    void fillPolySortLight0(ZSort* zsort);
    void fillPolySortLight1(ZSort* zsort);
    void fillPolySortLight2(ZSort* zsort);
    void fillPolySort16(ZSort* zsort);
    void fillPolySort16Light0(ZSort* zsort);
    void fillPolySort16Light1(ZSort* zsort);
    void fillPolySort16Light2(ZSort* zsort);
    // One triangle of the item with the Sort mapper of its option and texture.
    void fillPolySort(EngineObject3d* item, int triangle);
    void fillPolySort16(EngineObject3d* item, int triangle);
    // One textured triangle: at 24 bits with the depth-tested transparent
    // mapper, at 16 with the sorted one; untextured draws nothing.
    void fillPolyTransparentSort(EngineObject3d* item, int triangle);
    void fillPolyTransparentSort16(EngineObject3d* item, int triangle);

    // The scene's palette number for the 8-bit copies and colour tables; -1
    // until the first scene frame.
    int paletteNumber = -1;

    // Near and far distances the item's clipper is set up with.
    static constexpr float nearDistance = 0.0f;
    static constexpr float farDistance = 1060.0f;

private:
    static inline RenderPolygon* renderPolygon = nullptr;
};
