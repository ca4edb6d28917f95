#pragma once
// A whole scene over real lists in a scratch folder, with the cube object
// "data/object/Cube.lwo" and the cache folders the object reader needs.
#include "Object3dObject.h"
#include "SceneTestKit.h"

#include <memory>
#include <string>

struct Scene3dKit {
    ScratchDir dir;
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    ObjectLinkedList<SGI> backgrounds;
    ObjectLinkedList<SGI> fonts;
    ScreenHandler screen;
    ObjectLinkedList<LwoLoader> cache;
    std::unique_ptr<Scene3d> scene = fresh();

    Scene3dKit()
    {
        dir.write("data/object/Cube.lwo", cubeObject());
        dir.makeDir("data/object/vertex");
        dir.makeDir("data/object/vertexe");
        dir.makeDir("data/object/vertbin");
    }
    ~Scene3dKit() { scene.reset(); }

    std::unique_ptr<Scene3d> fresh()
    {
        return std::make_unique<Scene3d>(&images, &textures, &backgrounds, &fonts, nullptr, &screen, &cache, true);
    }
    void load(std::string const& name = "data/Scene/s.lws")
    {
        std::string copy = name;
        scene->lwsLoad(copy.data());
    }
    void loadText(std::string const& text, std::string const& name = "data/Scene/s.lws")
    {
        dir.write(name, text);
        load(name);
    }
    void loadScene(LwsScene const& s, std::string const& name = "data/Scene/s.lws")
    {
        loadText(LwsWriter::text(s), name);
    }
    int groupCount() const { return scene->groupList->size; }
    Object3d* group(int i) const { return scene->groupList->getObject(i); }
};

// A version-3 object entry for the cube with a still motion at x.
inline LwsObject cubeAt(double x, int parent = -1)
{
    LwsObject o;
    o.path = "Objects/Cube.lwo";
    o.motion = LwsMotion::still(x);
    o.parent = parent;
    return o;
}
