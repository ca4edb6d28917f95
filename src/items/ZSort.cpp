#include "ZSort.h"

#include "Clipping3d.h"
#include "EngineObject3d.h"
#include "IntArrayList.h"
#include "LwoLoader.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

// A new list of n entries holding the first `keep` entries of the old one;
// null when the memory cannot be had.
IntArrayList* grown(IntArrayList* old, int n, int keep)
{
    auto* list = new (std::nothrow) IntArrayList(n);
    if (!list || list->size != n) {
        delete list;
        return nullptr;
    }
    if (old && old->data && keep > 0)
        std::copy(old->data, old->data + std::min(keep, old->size), list->data);
    return list;
}

EngineObject3d** grown(EngineObject3d** old, int n, int keep)
{
    auto* items = new (std::nothrow) EngineObject3d*[static_cast<std::size_t>(n)]();
    if (items && old && keep > 0)
        std::copy(old, old + keep, items);
    return items;
}

}  // namespace

ZSort::ZSort() = default;

ZSort::ZSort(int n)
{
    reserve(n);
}

ZSort::~ZSort()
{
    release();
}

void ZSort::release()
{
    delete opaqueKeys;
    opaqueKeys = nullptr;
    delete opaqueTriangles;
    opaqueTriangles = nullptr;
    delete transparentKeys;
    transparentKeys = nullptr;
    delete transparentTriangles;
    transparentTriangles = nullptr;
    delete[] opaqueItems;
    opaqueItems = nullptr;
    delete[] transparentItems;
    transparentItems = nullptr;
}

bool ZSort::reserve(int n)
{
    if (n <= capacity)
        return true;
    IntArrayList* keys0 = grown(opaqueKeys, n, opaqueCount);
    IntArrayList* triangles0 = grown(opaqueTriangles, n, opaqueCount);
    IntArrayList* keys1 = grown(transparentKeys, n, transparentCount);
    IntArrayList* triangles1 = grown(transparentTriangles, n, transparentCount);
    EngineObject3d** items0 = grown(opaqueItems, n, opaqueCount);
    EngineObject3d** items1 = grown(transparentItems, n, transparentCount);
    if (!keys0 || !triangles0 || !keys1 || !triangles1 || !items0 || !items1) {
        delete keys0;
        delete triangles0;
        delete keys1;
        delete triangles1;
        delete[] items0;
        delete[] items1;
        return false;
    }
    release();
    opaqueKeys = keys0;
    opaqueTriangles = triangles0;
    transparentKeys = keys1;
    transparentTriangles = triangles1;
    opaqueItems = items0;
    transparentItems = items1;
    capacity = n;
    return true;
}

int ZSort::sortKey(float z0, float z1, float z2)
{
    const float key = (((z0 + z1) + z2) / 3.0f) * 65536.0f;
    // One corner before the far plane is enough to be added, so the mean
    // can lie far outside the int range; converting it would be undefined.
    if (!(key < 2147483648.0f))
        return INT_MAX;
    if (key < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(key);
}

void ZSort::addPolyZList(EngineObject3d* item)
{
    LwoLoader* mesh = item ? item->mesh : nullptr;
    if (!mesh || mesh->cacheState != 2 || item->sizeX <= 0.01f || item->sizeY <= 0.01f || item->sizeZ <= 0.01f)
        return;
    Clipping3d const* clipper = item->clipper;
    if (!clipper || !clipper->vertexZ || !clipper->corner0 || !clipper->corner1 || !clipper->corner2 ||
        !mesh->triangleSurfaces || !mesh->triangleVisible || !mesh->cornerA || !mesh->cornerB || !mesh->cornerC)
        return;
    const int n = std::min({mesh->triangleSurfaces->size, mesh->triangleVisible->size, mesh->cornerA->size,
                            mesh->cornerB->size, mesh->cornerC->size});
    const bool transparent = item->transparent != 0;
    int& count = transparent ? transparentCount : opaqueCount;
    if (n > capacity - count) {
        // At least doubling, so a growing scene costs few copies; when that
        // much cannot be had, exactly what this item needs; failing that,
        // what fits is kept.
        const long long needed = static_cast<long long>(count) + n;
        const long long doubled = std::max(needed, 2LL * capacity);
        if (!reserve(static_cast<int>(std::min<long long>(doubled, INT_MAX))))
            reserve(static_cast<int>(std::min<long long>(needed, INT_MAX)));
    }
    IntArrayList* keyList = transparent ? transparentKeys : opaqueKeys;
    IntArrayList* triangleList = transparent ? transparentTriangles : opaqueTriangles;
    EngineObject3d** items = transparent ? transparentItems : opaqueItems;
    if (!keyList || !triangleList || !items || !keyList->data || !triangleList->data)
        return;
    int* keys = keyList->data;
    int* triangles = triangleList->data;

    const int* visible = mesh->triangleVisible->data;
    const float* z = clipper->vertexZ;
    const int* c0 = clipper->corner0;
    const int* c1 = clipper->corner1;
    const int* c2 = clipper->corner2;
    const float nearZ = clipper->nearZ, farZ = clipper->farZ;
    const bool cull = item->backFaceCull == 1;
    int at = count;
    for (int t = 0; t < n && at < capacity; ++t) {
        if (cull && visible[t] == 0)
            continue;
        const float z0 = z[c0[t]], z1 = z[c1[t]], z2 = z[c2[t]];
        if (!((z0 > nearZ || z1 > nearZ || z2 > nearZ) && (z0 < farZ || z1 < farZ || z2 < farZ)))
            continue;
        keys[at] = sortKey(z0, z1, z2);
        triangles[at] = t;
        items[at] = item;
        ++at;
    }
    count = at;
}

void ZSort::sort()
{
    if (opaqueCount != 0 && opaqueKeys && opaqueTriangles && opaqueItems)
        sortLargestObjectIndexOrder(opaqueKeys->data, opaqueTriangles->data, opaqueItems, 0, opaqueCount - 1);
    if (transparentCount != 0 && transparentKeys && transparentTriangles && transparentItems)
        sortLargestObjectIndexOrder(transparentKeys->data, transparentTriangles->data, transparentItems, 0,
                                    transparentCount - 1);
}

int ZSort::partitionLargestObjectIndexOrder(int* keys, int* triangles, EngineObject3d** items, int lo, int hi)
{
    // The pivot is put aside; position hi is the hole the scans fill.
    const int pivot = keys[hi];
    const int pivotTriangle = triangles[hi];
    EngineObject3d* pivotItem = items[hi];
    int i = lo, j = hi;
    auto move = [&](int from, int to) {
        keys[to] = keys[from];
        triangles[to] = triangles[from];
        items[to] = items[from];
    };
    while (i != j) {
        if (keys[i] < pivot) {
            move(i, j);
            bool met = false;
            for (;;) {
                --j;
                if (j == i) {
                    met = true;
                    break;
                }
                if (keys[j] > pivot) {
                    move(j, i);
                    break;
                }
            }
            if (met)
                break;
        }
        ++i;
    }
    keys[i] = pivot;
    triangles[i] = pivotTriangle;
    items[i] = pivotItem;
    return i;
}

void ZSort::sortLargestObjectIndexOrder(int* keys, int* triangles, EngineObject3d** items, int lo, int hi)
{
    while (lo < hi) {
        // A part already far to near is what the partition steps would leave
        // it as (every pivot is the smallest and stays last), so it is done;
        // equal or descending keys no longer cost n passes.
        int k = lo;
        while (k < hi && keys[k] >= keys[k + 1])
            ++k;
        if (k == hi)
            return;
        // Strictly near to far: every key differs, so far to near is the one
        // order any sort can give, and reversing reaches it in one pass.
        k = lo;
        while (k < hi && keys[k] < keys[k + 1])
            ++k;
        if (k == hi) {
            std::reverse(keys + lo, keys + hi + 1);
            std::reverse(triangles + lo, triangles + hi + 1);
            std::reverse(items + lo, items + hi + 1);
            return;
        }
        const int p = partitionLargestObjectIndexOrder(keys, triangles, items, lo, hi);
        // The smaller part by recursion, the larger by the loop: the depth
        // stays logarithmic. The parts are disjoint, so the order in which
        // they are sorted does not change the result.
        if (p - lo < hi - p) {
            sortLargestObjectIndexOrder(keys, triangles, items, lo, p - 1);
            lo = p + 1;
        } else {
            sortLargestObjectIndexOrder(keys, triangles, items, p + 1, hi);
            hi = p - 1;
        }
    }
}
