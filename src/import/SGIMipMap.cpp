// Mip-map chain of an image: built for square textures in OpenGL mode.
#include <climits>
#include <cstring>

#include "M.h"
#include "ObjectArrayList.h"
#include "SGI.h"
#include "SGIObject.h"

SGI::PixelAllocator SGI::pixelAllocator = &M::mallocx;

namespace {

// Output size of the box filter: the ceiling of size / factor.
int reducedSize(int size, int factor)
{
    return size / factor + (size % factor > 0 ? 1 : 0);
}

bool reducible(const uint32_t* src, int w, int h, int fx, int fy)
{
    return src != nullptr && w >= 1 && h >= 1 && fx >= 1 && fy >= 1;
}

// Box filter shared by both reduce forms: add(i, sum) adds the three
// channels of source pixel i to sum, store(o, mean) writes output pixel o
// from the three channel means. Inner loop.
template <class Add, class Store>
void boxFilter(int w, int h, int fx, int fy, Add add, Store store)
{
    const int outW = reducedSize(w, fx);
    const int outH = reducedSize(h, fy);
    for (int oy = 0; oy < outH; ++oy) {
        for (int ox = 0; ox < outW; ++ox) {
            long long sum[3] = {0, 0, 0};
            long long count = 0;
            for (int y = oy * fy; y < oy * fy + fy && y < h; ++y) {
                for (int x = ox * fx; x < ox * fx + fx && x < w; ++x) {
                    add(static_cast<size_t>(y) * w + x, sum);
                    ++count;
                }
            }
            for (long long& channel : sum)
                channel /= count;
            store(static_cast<size_t>(oy) * outW + ox, sum);
        }
    }
}

}  // namespace

uint32_t* SGI::reduce_mipmap(const uint32_t* src, int w, int h, int fx, int fy, int* id)
{
    if (!reducible(src, w, h, fx, fy))
        return nullptr;
    const long long bytes = 4LL * reducedSize(w, fx) * reducedSize(h, fy);
    if (bytes > UINT_MAX)
        return nullptr;
    auto* dst = static_cast<uint32_t*>(pixelAllocator(static_cast<unsigned>(bytes), id));
    if (dst == nullptr)
        return nullptr;
    // The low three bytes of each pixel's memory (R, G, B in OpenGL mode; B,
    // G, R of a host-order word on a little-endian CPU), fourth byte 0.
    const auto* in = reinterpret_cast<const uint8_t*>(src);
    auto* out = reinterpret_cast<uint8_t*>(dst);
    boxFilter(
        w, h, fx, fy,
        [in](size_t i, long long* sum) {
            const uint8_t* p = in + i * 4;
            sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
        },
        [out](size_t o, const long long* mean) {
            uint8_t* p = out + o * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(mean[c]);
            p[3] = 0;
        });
    return dst;
}

void SGI::reduce_mipmap_without_alloc(const uint32_t* src, uint32_t* dst, int w, int h, int fx, int fy)
{
    if (!reducible(src, w, h, fx, fy) || dst == nullptr)
        return;
    boxFilter(
        w, h, fx, fy,
        [src](size_t i, long long* sum) {
            const uint32_t word = src[i];
            sum[0] += (word >> 16) & 0xFF, sum[1] += (word >> 8) & 0xFF, sum[2] += word & 0xFF;
        },
        [dst](size_t o, const long long* mean) {
            dst[o] = static_cast<uint32_t>((mean[0] << 16) | (mean[1] << 8) | mean[2]);
        });
}

void SGI::createMipMaps()
{
    // Dropping the old chain's level images too: nothing else refers to them.
    removeMipMap();
    mipMaps = new ObjectArrayList<SGIObject>(mipMapLevels);
    for (int slot = 0; slot < mipMaps->getSize(); ++slot)
        mipMaps->setObject(new SGIObject(slot == 0 ? this : nullptr), slot);
    if (pixels32 == nullptr) {
        mipMapLevels = 0;
        return;
    }
    SGI* previous = this;
    int count = 1;
    int level = 0;
    // Stops once the last slot is filled (a 4096 × 4096 texture uses all 11).
    while (level < mipMaps->getSize() - 1) {
        const int w = previous->width / 2;
        const int h = previous->height / 2;
        // A 1-pixel level (or none at all) ends the chain; its image is not made.
        if (w <= 1 || h <= 1) {
            mipMapLevels = count - 1;
            return;
        }
        auto* image = new SGI();
        image->width = w;
        image->height = h;
        image->pixels32 = reduce_mipmap(previous->pixels32, previous->width, previous->height, 2, 2,
                                        &image->memoryId32);
        if (image->pixels32 == nullptr) {
            delete image;
            return;
        }
        ++level;
        mipMaps->getObject(level)->image = image;
        ++count;
        previous = image;
    }
}

void SGI::removeMipMap()
{
    if (mipMaps == nullptr)
        return;
    // Slot 0 wraps this image; the other levels belong to the chain.
    for (int level = 1; level < mipMaps->getSize(); ++level) {
        SGIObject* wrapper = mipMaps->getObject(level);
        if (wrapper != nullptr) {
            delete wrapper->image;
            wrapper->image = nullptr;
        }
    }
    delete mipMaps;
    mipMaps = nullptr;
}
