// Nearest-neighbour resizing of an image (the scenes fit their background
// picture to the render size).
#include <algorithm>
#include <climits>
#include <vector>

#include "Engine3dSettings.h"
#include "M.h"
#include "ObjectArrayList.h"
#include "SGI.h"

namespace {

bool validSize(int w, int h, int bytesPerPixel)
{
    return w >= 1 && h >= 1 && static_cast<long long>(w) * h * bytesPerPixel <= INT_MAX;
}

// Source row and column advance by accumulators of srcSize / size in single
// precision, truncated; clamped so float drift never reads past the source.
template <class Pixel>
void sample(const Pixel* src, int srcW, int srcH, Pixel* dst, int w, int h)
{
    const float sx = static_cast<float>(srcW) / static_cast<float>(w);
    const float sy = static_cast<float>(srcH) / static_cast<float>(h);
    float ay = 0.0f;
    for (int y = 0; y < h; ++y, ay += sy) {
        const int row = std::min(static_cast<int>(ay), srcH - 1);
        const Pixel* line = src + static_cast<size_t>(row) * srcW;
        Pixel* out = dst + static_cast<size_t>(y) * w;
        float ax = 0.0f;
        for (int x = 0; x < w; ++x, ax += sx)
            out[x] = line[std::min(static_cast<int>(ax), srcW - 1)];
    }
}

// src (srcW x srcH) resampled into a new w x h buffer from the pixel
// allocator under *id; null (nothing allocated) for an unusable size or
// no memory.
template <class Pixel>
Pixel* resampled(const Pixel* src, int srcW, int srcH, int w, int h, int* id)
{
    constexpr int bytesPerPixel = static_cast<int>(sizeof(Pixel));
    if (src == nullptr || !validSize(w, h, bytesPerPixel))
        return nullptr;
    auto* resized = static_cast<Pixel*>(SGI::pixelAllocator(static_cast<unsigned>(w) * h * bytesPerPixel, id));
    if (resized != nullptr)
        sample(src, srcW, srcH, resized, w, h);
    return resized;
}

}  // namespace

uint32_t* SGI::resizePixels(const uint32_t* src, int w, int h, int newW, int newH, int* id)
{
    if (src == nullptr || w < 1 || h < 1 || !validSize(newW, newH, 4))
        return nullptr;
    auto* dst = static_cast<uint32_t*>(pixelAllocator(static_cast<unsigned>(newW) * newH * 4, id));
    if (dst == nullptr)
        return nullptr;
    for (int y = 0; y < newH; ++y) {
        const int row = static_cast<int>(static_cast<double>(y) * h / newH);
        for (int x = 0; x < newW; ++x) {
            const int column = static_cast<int>(static_cast<double>(x) * w / newW);
            dst[static_cast<size_t>(y) * newW + x] = src[column + static_cast<size_t>(w) * row];
        }
    }
    return dst;
}

void SGI::resizeTexture(int w, int h, int paletteNumber)
{
    switch (Engine3dSettings::getInstance()->frameDepth) {
    case 24: {
        int id = memoryId32;
        uint32_t* resized = resampled(pixels32, width, height, w, h, &id);
        if (resized == nullptr)
            return;
        releasePixels32();
        pixels32 = resized;
        memoryId32 = id;
        break;
    }
    case 16: {
        int id = memoryId16;
        uint16_t* resized = resampled(pixels16, width, height, w, h, &id);
        if (resized == nullptr)
            return;
        releasePixels16();
        pixels16 = resized;
        memoryId16 = id;
        break;
    }
    case 8:
        resizeTexture8(w, h, paletteNumber);
        return;
    default:
        return;
    }
    width = w;
    height = h;
}

// The copies and the own 8-bit buffer are resampled together, every new
// buffer allocated before any old one is replaced, so each buffer kept is
// always as large as the size recorded with it.
void SGI::resizeTexture8(int w, int h, int paletteNumber)
{
    if (textureSceneList == nullptr || !validSize(w, h, 1))
        return;
    struct Job {
        SGI* owner;                  // whose buffer is replaced
        const uint8_t* source;       // what is resampled into it
        int sourceW, sourceH;
        uint8_t* resized = nullptr;
        int id = -1;
    };
    std::vector<Job> jobs;
    SGI* lastCopy = nullptr;
    for (int slot = 0; slot < textureSceneList->getSize(); ++slot) {
        SGI* copy = textureSceneList->getObject(slot);
        if (copy == nullptr || copy->pixels8 == nullptr)
            continue;
        jobs.push_back({copy, copy->pixels8, copy->width, copy->height});
        lastCopy = copy;
    }
    // With -1 the own buffer takes the last copy; else it follows the size.
    if (paletteNumber == -1 && lastCopy != nullptr)
        jobs.push_back({this, lastCopy->pixels8, lastCopy->width, lastCopy->height});
    else if (pixels8 != nullptr)
        jobs.push_back({this, pixels8, width, height});

    for (Job& job : jobs) {
        job.id = job.owner->memoryId8;
        job.resized = static_cast<uint8_t*>(pixelAllocator(static_cast<unsigned>(w) * h, &job.id));
        if (job.resized == nullptr || job.sourceW < 1 || job.sourceH < 1) {
            for (Job& done : jobs)
                M::freex(done.resized, done.id);
            return;
        }
        sample(job.source, job.sourceW, job.sourceH, job.resized, w, h);
    }
    for (Job& job : jobs) {
        job.owner->releasePixels8();
        job.owner->pixels8 = job.resized;
        job.owner->memoryId8 = job.id;
        job.owner->width = w;
        job.owner->height = h;
        addMemory(static_cast<long long>(w) * h);
    }
    width = w;
    height = h;
}
