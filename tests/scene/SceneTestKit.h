/*
 * Builds a scene reader on a real Scene3d inside a scratch folder, with a cube object and the
 * three cache folders the object reader needs. The reader is given the image, texture, screen,
 * cache and group lists, and it fills the group list that the accessors read back. load, loadText
 * and loadScene all end in one read, and loadScene first writes the scene out as text. describe
 * flattens that group list to text, so that two reads can be compared as strings.
 */
#pragma once
// A scene reader over real lists in a scratch folder, with the cube object
// "data/object/Cube.lwo" and the cache folders the object reader needs.
#include "EngineObject3d.h"
#include "LwoLoader.h"
#include "LwoWriter.h"
#include "LwsLoader.h"
#include "LwsWriter.h"
#include "Object3d.h"
#include "SGI.h"
#include "Scene3d.h"
#include "ScratchDir.h"
#include "ScreenHandler.h"
#include "SplineOrLinearHandler.h"

#include <memory>
#include <string>

inline std::string cubeObject() { return LwoWriter::square("Cube"); }

struct SceneKit {
    ScratchDir dir;
    ObjectLinkedList<SGI> images;
    ObjectLinkedList<SGI> textures;
    ScreenHandler screen;
    ObjectLinkedList<LwoLoader> cache;
    // Declared before loader, because fresh() hands groups.get() to the reader during member
    // initialisation.
    std::unique_ptr<ObjectArrayList<Object3d>> groups = std::make_unique<ObjectArrayList<Object3d>>();
    Scene3d scene{&images, &textures, nullptr, nullptr, nullptr, &screen, &cache, true};
    std::unique_ptr<LwsLoader> loader = fresh();

    SceneKit()
    {
        dir.write("data/object/Cube.lwo", cubeObject());
        dir.makeDir("data/object/vertex");
        dir.makeDir("data/object/vertexe");
        dir.makeDir("data/object/vertbin");
    }
    // The reader goes first because it holds a raw pointer into groups.
    ~SceneKit()
    {
        loader.reset();
        groups.reset();
    }

    std::unique_ptr<LwsLoader> fresh()
    {
        return std::make_unique<LwsLoader>(&scene, &images, &textures, &screen, groups.get(), &cache);
    }
    // A new, empty scene and reader (the files stay).
    void restart()
    {
        // The old reader is dropped before its group list is replaced, so it never points at a
        // freed list; the scratch files and the scene object stay.
        loader.reset();
        groups = std::make_unique<ObjectArrayList<Object3d>>();
        loader = fresh();
    }
    void load(std::string const& name = "data/Scene/t.lws")
    {
        // read takes a mutable char pointer, so the name is copied rather than cast from const.
        std::string copy = name;
        loader->read(copy.data());
    }
    void loadText(std::string const& text, std::string const& name = "data/Scene/t.lws")
    {
        dir.write(name, text);
        load(name);
    }
    void loadScene(LwsScene const& scene, std::string const& name = "data/Scene/t.lws")
    {
        loadText(LwsWriter::text(scene), name);
    }

    int groupCount() const { return groups->size; }
    Object3d* group(int i) const { return groups->getObject(i); }
    // Returns an empty string when the slot, its key or the key's text is null.
    std::string key(int i) const
    {
        String* k = groups->slots[i] ? groups->slots[i]->key : nullptr;
        return k && k->getString() ? k->getString() : "";
    }
    EngineObject3d* item(int g, int i) const { return group(g)->children->getObject(i); }
    SplineOrLinearHandler* motion(int g, int i = 0) const { return item(g, i)->currentMotion; }
};

// Maps a String with no text to an empty std::string, so appending never sees a null pointer.
inline std::string text(String const& s)
{
    return s.getString() ? s.getString() : "";
}

// Everything the reader built, as text: groups with their keys, items with
// their kinds, names, motions (keys, behaviours, pivot, parent), light,
// camera and bone values. Two reads of one scene must describe alike.
inline std::string describe(SceneKit const& kit)
{
    std::string out;
    // Each number is written by std::to_string, which uses six decimals, followed by a space;
    // small float differences therefore show up as different text.
    auto num = [&out](double v) { out += std::to_string(v) + " "; };
    for (int g = 0; g < kit.groupCount(); ++g) {
        Object3d* group = kit.group(g);
        out += "group '" + kit.key(g) + "' root " + std::to_string(group->root ? 1 : 0) + "\n";
        for (int i = 0; i < group->children->size; ++i) {
            EngineObject3d* it = group->children->getObject(i);
            out += " item " + text(it->name) + " type " + std::to_string(it->type) + " null " +
                   std::to_string(it->nullObject) + " root " + std::to_string(group->root == it) + "\n  ";
            for (float v : {it->diffuseRed, it->diffuseGreen, it->diffuseBlue, it->ambientRed, it->lightRange,
                            it->zoomFactor, it->pixelAspect, it->apertureHeight, it->boneRestPositionX,
                            it->boneRestHeading, it->boneRestLength, it->boneStrength})
                num(v);
            out += std::to_string(it->boneActive) + " " + std::to_string(it->boneFalloffType) + "\n";
            SplineOrLinearHandler* m = it->currentMotion;
            if (!m)
                continue;
            out += "  motion parent " + std::to_string(m->parentGroupIndex) + " " +
                   std::to_string(m->parentGroupType) + " " + std::to_string(m->parentGroupNumber) + " " +
                   std::to_string(m->parentGroupBoneOwnerNumber) + " " + text(m->parentName) + " pivot ";
            for (float v : {m->pivotX, m->pivotY, m->pivotZ, m->pivotHeading})
                num(v);
            out += "prop " + std::to_string(m->proportional) + "\n";
            for (int c = 0; c < m->channelList->size; ++c) {
                SplineOrLinear* ch = m->getSplineOrLinear(c);
                if (!ch)
                    continue;
                out += "   ch" + std::to_string(c) + " b" + std::to_string(ch->preBehavior) + "/" +
                       std::to_string(ch->postBehavior) + ":";
                for (int k = 0; k < ch->keyCount; ++k) {
                    out += " (";
                    num(ch->keyValues->getFloat(k));
                    num(ch->keyFrames->getFloat(k));
                    // Writes -1 when the channel has no keyLinear list, so a missing list reads
                    // differently from a stored 0.
                    out += std::to_string(ch->keyLinear ? ch->keyLinear->getInt(k) : -1) + ")";
                }
                out += "\n";
            }
        }
    }
    return out;
}
