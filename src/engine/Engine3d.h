#pragma once
// The engine facade. Engine3d::getInstance() (inherited) returns the one
// process-wide render settings record, created on first use and never
// destroyed; it is a plain Engine3dSettings, so its resource lists are
// absent by construction. A working engine is a separate Engine3d that will
// own the shared resources and scenes; its own copy of the settings fields
// keeps the constructor values and is not read.
// Main thread only.

#include "Engine3dSettings.h"
#include "String.h"

class IntArrayList;
class SGIObject;
class Scene3d;

class Engine3d : public Engine3dSettings {
public:
    Engine3d() = default;
    ~Engine3d();
    Engine3d(Engine3d const&) = delete;
    Engine3d& operator=(Engine3d const&) = delete;

    // Used by the sequencer; the working engine grows these.
    // Until then scenes are registered without being loaded and run() draws
    // nothing; lookups are exact and first-match, as the sequencer expects.
    Engine3d(int width, int height, bool unused);
    void addSceneSoftware(String name, String file, int position);
    void createPaletteForScenes(SGI* logo, SGI* scrollerFont, int sceneCount);
    void createPaletteForScenes(ObjectLinkedList<SGIObject>* overlays, int sceneCount);
    void findOutWhichTexturesThatIsNeededForAllScenes();
    IntArrayList* getPalette(String name);
    Scene3d* getScene(String name);
    Scene3d* getScene(int index);
    int getSceneTurnCounter(String name);
    void loadAScenesTextures(String name);
    void run(float t);
    void setBackFaceCull(String scene, String group, String item, bool on);
    void setFire(String scene, int a, int b, int c, int d, int e, float f, int width, int height);
    void setFireTexture(String scene, String texture, int a, int b, int c, int d, int e, float f);
    void setLightOptionType(String scene, String group, int type);
    void setPrecisionTMap(String scene, String group, int precision);
    void setScene(String name);
    void setSceneLightOptionType(String name, int type);
    void setSceneScaleResolution(String name, int width, int height);
    void setTransparent(String scene, String group, String item, bool on);
    void setViewPort(String name, int x, int y, int width, int height);

    ObjectLinkedList<SGI>* backGroundPictureList = nullptr;  // third image list
    ObjectLinkedList<SGI>* fontImageList = nullptr;          // fourth image list
    ObjectLinkedList<Scene3d>* sceneRegistry = nullptr;      // owned, by scene name
};
