#pragma once
// Helpers for the texture, projection, vertex-map and colour tests: a parse
// with an image list of its own, and reads of per-channel lists.
#include "LwoTestSupport.h"

#include "FloatArrayList.h"
#include "SGI.h"

#include <cmath>
#include <memory>
#include <string>

// The images outlive nothing but the mesh: declared first, deleted last.
struct TexturedMesh {
    ObjectLinkedList<SGI> images;
    std::unique_ptr<LwoLoader> mesh;
};

inline std::unique_ptr<TexturedMesh> parseTextured(ScratchDir const& dir, std::string const& bytes,
                                                   ObjectLinkedList<SGI>* shared = nullptr)
{
    auto out = std::make_unique<TexturedMesh>();
    dir.write("obj.lwo", bytes);
    out->mesh = std::make_unique<LwoLoader>(shared ? shared : &out->images, nullptr, nullptr);
    out->mesh->objectPath = String("obj.lwo");
    out->mesh->parseObjectFile();
    return out;
}

inline std::string text(String const& s)
{
    return s.getString() ? s.getString() : "";
}

template <class T>
T* channel(ObjectLinkedList<T>* keyed, const char* name)
{
    return keyed ? keyed->getObjectByName(String(name)) : nullptr;
}

inline int intAt(ObjectLinkedList<IntArrayList>* keyed, const char* name, int index)
{
    IntArrayList* list = channel(keyed, name);
    return list ? list->getInt(index) : -999;
}

inline int intAt(LwoLoader::LayerInts* keyed, const char* name, int index)
{
    SurfaceValues<int>* list = channel(keyed, name);
    return list ? list->get(index) : -999;
}

inline float floatAt(ObjectLinkedList<FloatArrayList>* keyed, const char* name, int index)
{
    FloatArrayList* list = channel(keyed, name);
    return list ? list->getFloat(index) : NAN;
}

inline float floatAt(LwoLoader::LayerFloats* keyed, const char* name, int index)
{
    SurfaceValues<float>* list = channel(keyed, name);
    return list ? list->get(index) : NAN;
}
