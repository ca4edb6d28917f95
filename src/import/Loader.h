#pragma once
// Object load front end: loads a LightWave object by name into the object
// cache that the render settings record names. It keeps no state.
//
// The cache, the image lists and the screen handler are those given to
// useLists(); until then they are taken from Engine3dSettings::getInstance()
// at every call, whose record carries none unless a caller sets them, and
// then lwoLoad() answers -1 and reads nothing. A loaded mesh belongs to the
// cache; the loader owns none of the lists. Main thread only.

#include "String.h"

template <class T>
class ObjectLinkedList;
class LwoLoader;
class SGI;
class ScreenHandler;

class Loader {
public:
    Loader() = default;
    ~Loader() = default;

    // Loads into these lists from now on (a scene's own cache and images).
    void useLists(ObjectLinkedList<LwoLoader>* cache, ObjectLinkedList<SGI>* images, ObjectLinkedList<SGI>* textures,
                  ScreenHandler* screenHandler)
    {
        ownCache = cache;
        ownImages = images;
        ownTextures = textures;
        ownScreenHandler = screenHandler;
        listsGiven = true;
    }

    // Kept for the groups' calls; does nothing.
    void writeLwoName(String) {}

    // -1 without cache, first image list or screen handler; 0 when the key
    // is already cached (or no mesh could be made); else the reader's result
    // (1 loaded and cached). A name not ending in "lwo" is read from
    // "data/object/<name>.lwo" and keyed by the name; otherwise the path is
    // the name and the key its base name. The mode goes to the reader.
    int lwoLoad(String name, int mode);
    int lwoLoad(String name) { return lwoLoad(name, 0); }
    int lwoLoadAndSaveCollision(String name) { return lwoLoad(name, 1); }
    int lwoLoadAndSaveAscii(String name) { return lwoLoad(name, 2); }
    // 1 in every case; the conversion itself does nothing.
    int lwoConvertBinToBump(String name);

private:
    bool listsGiven = false;
    ObjectLinkedList<LwoLoader>* ownCache = nullptr;
    ObjectLinkedList<SGI>* ownImages = nullptr;
    ObjectLinkedList<SGI>* ownTextures = nullptr;
    ScreenHandler* ownScreenHandler = nullptr;
};
