#include "DirectFrame.h"

#include "Scene3d.h"

#include <cstring>

namespace {

int bytesPerPixel(int depth)
{
    return depth == 24 ? 4 : depth == 16 ? 2 : depth == 8 ? 1 : 0;
}

}  // namespace

void DirectFrame::offer(void* pixels_, int width_, int height_, int bytesPerPixel_, int pitch_)
{
    pixels = pixels_;
    width = width_;
    height = height_;
    bytes = bytesPerPixel_;
    pitch = pitch_;
}

long DirectFrame::pictureBytes() const
{
    return static_cast<long>(width) * height * bytes;
}

// The surface holds exactly the picture the copy would make of the scene's
// buffer: the same size and depth, rows back to back, nothing resampled.
bool DirectFrame::fits(Scene3d const* scene, int renderWidth, int renderHeight, int depth) const
{
    if (!pixels || !scene || width < 1 || height < 1)
        return false;
    if (bytes != bytesPerPixel(depth) || width != renderWidth || height != renderHeight || pitch != width * bytes)
        return false;
    if (scene->scaleResolutionWidth != -1 || scene->scaleResolutionHeight != -1)
        return false;
    if (scene->width != renderWidth || scene->height != renderHeight)
        return false;
    // The scene's own buffer, already made for this picture; a buffer given
    // from outside stays the scene's.
    if (!scene->ownChunkyBuffer || scene->bufferWidth != renderWidth || scene->bufferHeight != renderHeight ||
        scene->bufferDepth != depth)
        return false;
    return scene->chunkyBuffer == scene->ownChunkyBuffer ||
           (scene == boundScene && scene->chunkyBuffer == boundPixels && boundPixels == pixels);
}

void DirectFrame::prepare(Scene3d* current, int renderWidth, int renderHeight, int depth)
{
    if (boundScene && (boundScene != current || !fits(boundScene, renderWidth, renderHeight, depth)))
        release();
    if (boundScene || !fits(current, renderWidth, renderHeight, depth))
        return;
    boundBytes = pictureBytes();
    std::memcpy(pixels, current->ownChunkyBuffer, static_cast<size_t>(boundBytes));
    current->chunkyBuffer = static_cast<int*>(pixels);
    boundScene = current;
    boundPixels = pixels;
}

void DirectFrame::release()
{
    if (!boundScene)
        return;
    // The scene's buffer keeps its last picture, as if it had drawn there.
    if (!suspended)
        std::memcpy(boundScene->ownChunkyBuffer, boundPixels, static_cast<size_t>(boundBytes));
    // Unless a buffer was given from outside meanwhile.
    if (boundScene->chunkyBuffer == boundPixels)
        boundScene->chunkyBuffer = boundScene->ownChunkyBuffer;
    boundScene = nullptr;
    boundPixels = nullptr;
    boundBytes = 0;
    suspended = false;
}

void DirectFrame::suspend()
{
    if (!boundScene || suspended)
        return;
    std::memcpy(boundScene->ownChunkyBuffer, boundPixels, static_cast<size_t>(boundBytes));
    suspended = true;
}

void DirectFrame::resume()
{
    if (!suspended)
        return;
    std::memcpy(boundPixels, boundScene->ownChunkyBuffer, static_cast<size_t>(boundBytes));
    suspended = false;
}
