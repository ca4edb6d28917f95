#pragma once
// Lets the current scene draw its frame straight into the display surface,
// so the frame copy (and a second frame-sized buffer in the caches) goes.
//
// Only where that gives the frames the copy would: the frame loop offers the
// surface each frame when it is a plain software surface of the render size
// and depth with rows back to back; the scene takes it when it draws at that
// size (no scale resolution), into its own buffer so far (not one given from
// outside), already made for this size and depth. The scene's buffer is
// "bound" then: the scene's chunky buffer is the surface.
//
// The surface then stands for the scene's own buffer, so whatever the scene
// leaves from one frame to the next (a frame without a clear) carries over
// as before: binding first copies the scene's buffer into the surface, and
// releasing copies the surface back into it. A scene is released when it
// stops being the current one, when the surface is no longer offered or no
// longer fits, and at the end of the loop. While bound, anything else that
// must draw on the surface brackets its drawing with suspend() and resume(),
// which keep the scene's picture in its own (unused) buffer meanwhile.
//
// Nothing is allocated; the surface must outlive the binding. Main thread
// only.

class Scene3d;

class DirectFrame {
public:
    // The surface for the coming frame: its pixels (null: none offered),
    // size, bytes per pixel and bytes between rows.
    void offer(void* pixels, int width, int height, int bytesPerPixel, int pitch);

    // Before the current scene's run: binds it when the offered surface fits
    // its picture, else releases whatever scene is bound. renderWidth ×
    // renderHeight and depth (24, 16 or 8): the frame the copy would read.
    void prepare(Scene3d* current, int renderWidth, int renderHeight, int depth);
    void release();

    bool bound(Scene3d const* scene) const { return scene && scene == boundScene; }

    void suspend();
    void resume();

private:
    bool fits(Scene3d const* scene, int renderWidth, int renderHeight, int depth) const;
    long pictureBytes() const;

    void* pixels = nullptr;
    int width = 0, height = 0, bytes = 0, pitch = 0;
    Scene3d* boundScene = nullptr;
    void* boundPixels = nullptr;
    long boundBytes = 0;
    bool suspended = false;
};
