#pragma once
// List element that refers to one image without owning it: deleting the
// wrapper (or a list of wrappers) never deletes the image. Used for mip-map
// chains and for the image lists meshes, scenes and palette set-up keep.
// A null image is allowed; readers skip such elements.

class SGI;

class SGIObject {
public:
    explicit SGIObject(SGI* image) : image(image) {}
    ~SGIObject() = default;
    SGIObject(SGIObject const&) = delete;
    SGIObject& operator=(SGIObject const&) = delete;

    SGI* image;
};
