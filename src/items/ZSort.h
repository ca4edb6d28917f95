#pragma once
// The depth-sort lists of one scene on the sorted path (depth buffer off):
// one list for the triangles of opaque items and one for those of
// transparent items, each entry a sort key, a triangle index into the item's
// mesh and the item. Groups add the triangles of the items they draw during
// the frame; the scene then sorts both lists far to near and has
// RenderPolygon fill the opaque list, then the transparent one.
//
// Keys are the mean camera-space depth of the triangle's corners in 16.16
// fixed point (larger is farther), clamped to the int range.
//
// Capacity: both lists hold `capacity` entries; an item that would not fit
// grows them (at least doubling), so a frame never writes past them. When
// growth fails the item's further triangles are dropped.
//
// Ownership: the lists and item arrays are owned; the items are not.
// Main thread only; filled, sorted and drawn within one frame.

class EngineObject3d;
class IntArrayList;

class ZSort {
public:
    ZSort();
    explicit ZSort(int n);
    ~ZSort();
    ZSort(ZSort const&) = delete;
    ZSort& operator=(ZSort const&) = delete;

    // Appends the item's drawable triangles to the list of its kind.
    void addPolyZList(EngineObject3d* item);
    // Both lists by key, largest first.
    void sort();
    // Positions lo to hi of the three parallel arrays by key, largest first.
    // Equal keys end in the order this partition step gives them.
    void sortLargestObjectIndexOrder(int* keys, int* triangles, EngineObject3d** items, int lo, int hi);
    // The partition step alone: returns the pivot's final position.
    int partitionLargestObjectIndexOrder(int* keys, int* triangles, EngineObject3d** items, int lo, int hi);

    // Sort key of corners at depths z0, z1, z2.
    static int sortKey(float z0, float z1, float z2);
    int getCapacity() const { return capacity; }
    // Grows both lists to hold at least n entries, keeping what they hold;
    // false when the memory cannot be had.
    bool reserve(int n);

    IntArrayList* opaqueKeys = nullptr;
    IntArrayList* opaqueTriangles = nullptr;
    IntArrayList* transparentKeys = nullptr;
    IntArrayList* transparentTriangles = nullptr;
    EngineObject3d** opaqueItems = nullptr;
    EngineObject3d** transparentItems = nullptr;
    int groupIndex = 0;  // stored by the scene; nothing reads it
    int opaqueCount = 0;
    int transparentCount = 0;

private:
    int capacity = 0;
    void release();
};
