#pragma once
// Owner of one vertex index array (new[]), element of an item's bone vertex
// cache. A null array is allowed and releases nothing.

class PointListObject {
public:
    explicit PointListObject(int* points) : points(points) {}
    ~PointListObject() { delete[] points; }
    PointListObject(PointListObject const&) = delete;
    PointListObject& operator=(PointListObject const&) = delete;

    int* points;
};
