#pragma once
// The engine facade. Engine3d::getInstance() (inherited) returns the one
// process-wide render settings record, created on first use and never
// destroyed; it is a plain Engine3dSettings, so its resource lists are
// absent by construction, and every setting the engine needs (frame depth,
// texture budget, OpenGL mode) is read from it.
//
// A working engine, Engine3d(width, height, flag), owns the shared
// resources: the object cache, the first and second image lists, the
// background picture and font image lists, the screen handler and the square
// image (its object cache, first and second image list and screen handler
// are the inherited pointers, so the mesh front ends load into this engine,
// never into the record), plus the scene registry. Every scene it registers
// is built over those resources and deleted with the engine. Its own copy of
// the scalar settings keeps the constructor values and is not read, except
// frameTime, the step of the self-timed loop run().
//
// Names: registry keys and scene names compare exactly and case-sensitively;
// lookups take the first match in registration order. A command that names
// no registered scene does nothing and returns its not-found value.
//
// Members: Engine3d.cpp (construction, registry, active scenes),
// Engine3dResources.cpp (palettes, textures and usage across scenes),
// Engine3dLists.cpp (preloading and list files, mesh front ends),
// Engine3dSetups.cpp (other set-ups, self-timed loop), Engine3dCommands.cpp
// and Engine3dCommandsItems.cpp (the scene-name commands). Main thread only, except
// stop(), which any thread may call.

#include "Engine3dSettings.h"
#include "IntLinkedList.h"
#include "Loader.h"
#include "ObjectLinkedList.h"
#include "String.h"
#include "StringLinkedList.h"

#include <atomic>
#include <optional>
#include <vector>

class EngineObject3d;
class IntArrayList;
class LwoLoader;
class Object3d;
class Properties;
class SGI;
class SGIObject;
class Scene3d;
class ScreenHandler;

class Engine3d : public Engine3dSettings {
public:
    // An engine without resources: every list absent, nothing registered.
    Engine3d() = default;
    // The working engine for a screen of width × height; the flag is unused.
    Engine3d(int width, int height, bool unused);
    ~Engine3d();
    Engine3d(Engine3d const&) = delete;
    Engine3d& operator=(Engine3d const&) = delete;

    // Side of the square image for a screen: the larger of the two sides
    // rounded up to a power of two between 128 and 4096.
    static int squareSide(int width, int height);

    // --- registry and active scenes (Engine3d.cpp) ---
    // Registers and loads one scene unless the name is registered already.
    // A file text holding a "/" with something after the last one is the
    // path; any other text becomes getSceneDirectoryPath() + file + ".lws".
    // Prints a row of 1..5 stars after each registration.
    void addSceneSoftware(String name, String file, int paletteNumber);
    // As above with palette number -1; prints the name before the stars.
    void addSceneSoftware(String name, String file);
    Scene3d* getScene(String const& name);
    Scene3d* getScene(int index);
    // First scene, in registry order, whose own scene name equals name.
    Scene3d* getSceneInternName(String name);
    int getSceneCount() const { return sceneRegistry ? sceneRegistry->getSize() : 0; }
    // "data/Scene8/", "data/Scene16/" or "data/Scene/" by the record's depth.
    String getSceneDirectoryPath();
    // Only the named scene active; restarted.
    void setScene(String name);
    // Restarts the named scene and appends its name to the active list
    // (also when no scene has that name: run() then skips it).
    void showScene(String name);
    // Runs every active scene for t milliseconds, in list order.
    void run(float t);
    // Runs the scene numbered from 1 for t; prints its zero-based index.
    void drawScene(String number, float t);
    bool checkEndOfScene(int index);
    void loadFontImages();

    // Hooks of other front ends; they do nothing.
    void setupVertexShader() {}
    void setup3dRender() {}
    void clearScreen() {}
    void clear() {}
    void createFont(String, String, int, int) {}
    void setCamera(String, String, String, String) {}
    void lwoConvertBinToBump(String) {}
    void beginScene() {}
    void endScene() {}
    void setPresent(String) {}

    // --- palettes, textures and usage across scenes (Engine3dResources.cpp) ---
    // 8-bit software set-up: slots for sceneCount palettes in every shared
    // image, then each scene's palette from its textures, the overlays it
    // shows (scroller font, logo; either may be null) and the font image.
    void createPaletteForScenes(SGI* logo, SGI* scrollerFont, int sceneCount);
    void createPaletteForScenes(ObjectLinkedList<SGIObject>* overlays, int sceneCount);
    void findOutWhichTexturesThatIsNeededForAllScenes();
    void checkWhichTexturesMostUsed();
    // Uploads the second image list in order while the running total of
    // image sizes (w × h × 4 / 1e6 MB) stays within the record's budget.
    void generateOpenGLTexture();
    // Usage words: 0 unused, 1 plain, 2 kept for good, 3 temporary. A reset
    // clears 1 (and 3 with all) and records the words in a snapshot.
    void resetTextureUsed(String unused, bool all);
    void resetLwoUsed(String unused, bool all);
    bool textureUsedEqual(String unused);
    bool lwoUsedEqual(String unused);
    void cleanTextureUsed(String unused);
    void cleanLwoUsed(String unused);
    int getTextoryMemory() { return 0; }
    void loadLwoAndTextureForLwo(String name, bool keep, bool temporary);
    void loadLwoAndTextureTemporaryForLwo(String name);

    // --- preloading and list files (Engine3dLists.cpp) ---
    // "data/AllTextures.doc": a line feed, then each named image of the first
    // image list on a line.
    void writeAllTextures();
    // "data/AllLwo.doc": a line feed, then each cached mesh's base name.
    void writeAllLWO();
    // Marks the images a word list names as kept (usage 2), adding the ones
    // missing; lists them in "data/defaultTextures.doc".
    void loadDefaultTexture(String listFile);
    // Loads the objects "data/lwoDefault.txt" names, marks them kept and
    // lists the ones cached in "data/defaultLwo.doc".
    void loadDefaultLWO();
    // "data/numberOfTimesUsedTexture.doc": "Start", one line per image by use
    // count (largest first): name, count, bytes; then the total bytes.
    void printNumberOfTexturesUsedToFile();
    void addTexture3(String name);
    // Mesh front ends: load into this engine's object cache and images.
    void lwoLoad(String name);
    void lwoLoadAndSaveAscii(String name);
    void lwoLoadWithCollision(String name);
    // Turns the cached mesh into a view-port quad at depth (loading
    // "data/object/<object>.lwo" first when it is not cached).
    void changeViewPort(String scene, String object, int width, int height, float depth);

    // --- other set-ups and the self-timed loop (Engine3dSetups.cpp) ---
    void addScene(String name, String file);
    void addScene(String file);
    void addScene(String name, String dir, String file);
    void init(Properties& list);
    void init(StringLinkedList& files);
    void addEmptyScene(String name);
    void addEmptySceneSoftware(String name);
    // A new empty scene over this engine's resources; the caller owns it.
    Scene3d* createEmptySceneSoftware();
    // Runs the active scenes over and over, each pass with frame time
    // (elapsed ms of the previous pass / 20) × 2, the first with 1.0, until
    // stop() is called. A stop asked for before the call ends it at once.
    void run();
    // Ends run() after its current pass; safe from any thread.
    void stop() { stopRequested.store(true); }

    // --- scene-name commands ---
    // Each finds the scene registered under its scene name (getScene) and
    // hands the other arguments to that scene; a name that finds no scene
    // changes nothing and gives the not-found value noted (nothing, 0.0 or
    // null when not noted). The scene name comes first, except in the rows
    // marked "thing first", which name the file or object first.

    // Rules, tasks, groups and items, the scene clock, fire, textures and
    // lines (Engine3dCommands.cpp).
    void addXCollision(String scene, String ownerGroup, String targetGroup, String rule, String item1, String item2,
                       String item3, String item4, String item5, String lastGroup);
    void addXCollision(String scene, String ownerGroup, String rule, String ownerChild, String group2, String group3,
                       String group4, String child4, String lastGroup);
    void addYEvent(String scene, String ownerGroup, String ownerChild, String otherGroup, String rule, String item1,
                   String item2);
    void addXEvent(String scene, String ownerGroup, String ownerChild, String otherGroup, String rule, String item1,
                   String item2);
    void setDirectionMovementResetPosition(String scene, String group, String item, String resetGroup,
                                           String resetItem);
    void setDirectionMovementKeyBoard(String scene, String group, String item, bool on);
    void setDirectionMovement(String scene, String group, String item, bool on);
    void setDirectionMovementValues(String scene, String group, float value1, float value2, float value3,
                                    String stopMotion, String motion2);
    void addSwitchCameraTask(String scene, String cameraBefore, String cameraAfter, float time);
    void addRemoveTask(String scene, String groupBefore, String groupAfter, String text3, String text4, String text7,
                       float time);
    void addDirectionMomvementTask(String scene, String text1, String text2, float value1, String text3, float value2,
                                   float value3, float value4);
    void removeAllTasks(String scene);

    void setObjectChildVisibly(String scene, String group, String item, bool visible);
    void setPrecisionTMap(String scene, String group, int precision);
    void setObject3dVisibly(String scene, String group, bool visible);
    // The root of that name and type (1 mesh or line, 2 light, 3 camera)
    // continues its parent chain at item of group.
    void setAnotherObject3dChildRoot(String scene, String rootName, String group, String item);
    void setAnotherLightRoot(String scene, String rootName, String group, String item);
    void setAnotherCameraRoot(String scene, String rootName, String group, String item);
    void resetAnotherRoot(String scene);
    void setCheckObject(String scene, String group);
    void setUpdateOneTimeDistance(String scene, String group, float distance);
    void setUpdateOneTime(String scene, String group, bool on);
    void setStartEndPositionObject(String scene, String group, String item, EngineObject3d* start,
                                   EngineObject3d* end, float extra1, float duration, float startFrame, int startMode,
                                   int endMode, float extra2);
    void calcPositionOnly(String scene, String group, String item);
    float getCalculatedZPositionPreCalc(String scene, String group, String item);
    float getCalculatedYPositionPreCalc(String scene, String group, String item);
    float getCalculatedXPositionPreCalc(String scene, String group, String item);
    float getCalculatedZPosition(String scene, String group, String item);
    float getCalculatedYPosition(String scene, String group, String item);
    float getCalculatedXPosition(String scene, String group, String item);
    void setChannelAllValues(String scene, String group, String item, int channel, float value);
    void setCameraParentOptionToRotationOnly(String scene, String group);
    // The item (or every item of the group) switches to the named motion:
    // rewound, or at frame when one other than -1.0 is given. The scene's
    // parent references are resolved again, also for an unknown group.
    void setMotion3d(String scene, String group, String item, String motion);
    void setMotion3d(String scene, String group, String item, String motion, float frame);
    void setMotion3d(String scene, String group, String motion);
    void setMotion3d(String scene, String group, String motion, float frame);
    Object3d* getSceneObject(String scene, String group);
    // Thing first: the other scene file, then the scene.
    void addMotion3dToObject3d(String file, String scene, String group, String motion);
    void removeGroupAndSetRootNull(String scene, String group, String groupName);
    void removeGroup(String scene, String group, String groupName);
    // Thing first: the other scene file, then the scene.
    void addObject3dToSceneNoLoadingLabel(String file, String scene, String groupKey, String importParent,
                                          String groupName);
    Object3d* addObject3dToScene(String file, String scene, String groupKey, String importParent, String groupName);
    Object3d* addObject3dToScene(String file, String scene, String groupKey, String groupName);
    Object3d* addObject3dToScene(String file, String scene, String groupKey);
    void setZBuffer(String scene, String group, String item, bool on);
    void setCamera(String scene, String group, bool flag);
    void setCamera(String scene, String group);
    EngineObject3d* getObject3dChildByName(String scene, String group, String item);
    void removeObjectFromScene(String scene, String group);
    void setLwoLighting(String scene, String group, String item, bool on);
    void setTransparentZWriteEnable(String scene, String group, String item, bool on);
    void setAnimSpeed(String scene, String group, float speed);

    void setChunkyBuffer(String scene, int* buffer);
    // -1 when no scene has the name.
    int getSceneTurnCounter(String const& scene);
    // Stored only; nothing reads it.
    void setOnlyZBuffer(String scene, bool on);
    void setSceneFrame(String scene, float frame);
    float getSceneFrame(String scene);
    // The finished flag at frame 0.0; nothing sets that flag.
    bool checkIfSceneIsFinished(String scene);
    // Stored only; nothing reads it.
    void setKeyBoardCamera(String scene, bool on);
    EngineObject3d* getCamera(String scene);
    void preCalcScene(String scene, float frame);
    // Thing first: the other scene file, then the scene.
    void addCamera(String file, String scene);

    void setFire(String scene, int dispersal, int speckleA, int speckleB, int rowDivisor, int warmUpPasses,
                 float period, int width, int height);
    void setFireTexture(String scene, String texture, int dispersal, int speckleA, int speckleB, int rowDivisor,
                        int warmUpPasses, float period);
    IntArrayList* getPalette(String const& scene);
    void loadAScenesTextures(String scene);
    // loadLwoAndTextureForScene(scene, false, true).
    void loadLwoAndTextureForSceneTemporaryCached(String scene);
    void loadLwoAndTextureForScene(String scene, bool a, bool b);
    ObjectLinkedList<String>* getTextureUsedList(String scene);
    // Thing first: the object, then the scene.
    void addLwoToScene(String object, String scene);
    void showNulls(String scene);
    void showBones(String scene);
    void showLights(String scene);
    Object3d* addLineToScene(String scene, String name, float x1, float y1, float z1, float x2, float y2, float z2);
    void removeLineFromScene(String scene, String name);

    // Items, view port, text and collision rules (Engine3dCommandsItems.cpp).
    void setBackFaceCull(String scene, String group, String item, bool cull);
    void setTransparent(String scene, String group, String item, bool transparent);
    void setSceneLightOptionType(String scene, int type);
    void setLightOptionType(String scene, String group, int type);
    // -1 for a side leaves it free; read by setViewPort at its call.
    void setSceneScaleResolution(String scene, int width, int height);
    void setLwoLighting(String scene, String group, bool on);
    void setLwoAnimSpeed(String scene, float speed);
    void setLwoAnimSpeed(String scene, String group, float speed);
    void setObjectChildZSizeMotion(String scene, String group, String item, float value, int key);
    void setObjectChildYSizeMotion(String scene, String group, String item, float value, int key);
    void setObjectChildXSizeMotion(String scene, String group, String item, float value, int key);
    void setObjectChildZPositionMotion(String scene, String group, String item, float value, int key);
    void setObjectChildYPositionMotion(String scene, String group, String item, float value, int key);
    void setObjectChildXPositionMotion(String scene, String group, String item, float value, int key);
    float getDefualtZPosition(String scene, String group, String item);
    float getDefualtYPosition(String scene, String group, String item);
    float getDefualtXPosition(String scene, String group, String item);
    void setDefualtZPosition(String scene, String group, String item, float position);
    void setDefualtYPosition(String scene, String group, String item, float position);
    void setDefualtXPosition(String scene, String group, String item, float position);
    void setDefualtZAngle(String scene, String group, String item, float angle);
    void setDefualtYAngle(String scene, String group, String item, float angle);
    void setDefualtXAngle(String scene, String group, String item, float angle);
    void setLwoToNull(String scene, String group, String item);
    void setLwo(String scene, String group, String item, String mesh);
    void setParentCamera(String scene, String group, String item, String cameraGroup);
    void setCameraParentObject(String scene, String parentGroup, String parentItem, String cameraGroup);
    void forceResetForMotion3d(String scene, String group, String item);
    // 0 when no scene has the name.
    int checkIfMotion3dForObject3dIsFinished(String scene, String group, String item);
    // -1.0 when no scene has the name.
    float getMotion3dTimeForObject3d(String scene, String group);
    void resetSceneIfFinished(String scene, bool reset);
    void setCameraZPosition(String scene, float z);
    void setCameraYPosition(String scene, float y);
    void setCameraXPosition(String scene, float x);

    // Does nothing.
    void setViewPort(String scene);
    // Sets the view port fields; a fixed scale resolution wins per side.
    void setViewPort(String scene, int x, int y, int width, int height);
    void setDestRec(String scene, int x, int y, int w, int h);
    // Do nothing.
    void setBackgroundPositionStatic(String scene, int x, int y);
    void setBackgroundPosition(String scene, int x, int y);
    SGI* loadBackgroundPicture(String scene, String path);
    void setTextTransparent(String scene, bool transparent);
    void initFrontText(String scene, String text);
    void initFrontText(String scene, String text, int x, int y);
    void initFrontText(String scene, String text, int x, int y, unsigned char r, unsigned char g, unsigned char b);
    void setClearBackBufferWithColour(String scene, bool withColour);
    void setBackGroundColour(String scene, unsigned char r, unsigned char g, unsigned char b);
    // Empties the front text.
    void resetFrontText(String scene);

    void setDirectionMovement(String scene, String group, bool on);
    void setCollisionDistanceFall(String scene, String group, String item, String rule, float fall);
    void setCollisionDistanceFall(String scene, String group, String rule, float fall);
    void setCollisionDistanceLimits(String scene, String group, String item, String rule, float lower, float upper);
    void setCollisionDistanceLimits(String scene, String group, String rule, float lower, float upper);
    void removeCollisionObject(String scene, String group, String item, String rule);
    void removeCollisionObject(String scene, String group, String rule);
    void removeCollisionObjects(String scene, String group, String item);
    void removeCollisionObjects(String scene, String group);
    void removeCollisionObjects(String scene);
    // The rule's event flag; false for an unknown scene, group, item or rule.
    bool getYEvent(String scene, String group, String item, String rule);
    bool getYEvent(String scene, String group, String rule);
    bool getXEvent(String scene, String group, String item, String rule);
    bool getXEvent(String scene, String group, String rule);
    void setCollisionObject(String scene, String group, String item, String rule);
    void setCollisionObject(String scene, String group, String rule);
    void addCheckObjectSight(String scene, String group, String item, String rule);
    void addCheckObjectSight(String scene, String group, String rule);
    void addCheckObjectVisible(String scene, String ownerGroup, String targetGroup, String rule, String targetChild,
                               String ruleGroup);
    void addCheckObjectVisible(String scene, String ownerGroup, String rule, String targetGroup, String ruleGroup);
    void addYCollision(String scene, String ownerGroup, String targetGroup, String rule, String item1, String item2,
                       String item3, String item4, String item5, String lastGroup);
    void addYCollision(String scene, String ownerGroup, String rule, String ownerChild, String group2, String group3,
                       String group4, String child4, String lastGroup);

    // --- the resources, for the player and tests ---
    ObjectLinkedList<SGI>* getImageList() const { return imageList; }
    ObjectLinkedList<SGI>* getTextureList() const { return textureList; }
    ObjectLinkedList<SGI>* getBackgroundPictureList() const { return backgroundPictureList; }
    ObjectLinkedList<SGI>* getFontImageList() const { return fontImageList; }
    ObjectLinkedList<LwoLoader>* getObjectCache() const { return objectCache; }
    ScreenHandler* getScreenHandler() const { return screenHandler; }
    SGI* getSquareImage() const { return squareImage; }
    StringLinkedList& getActiveSceneList() { return activeScenes; }
    // The registry key of the scene at index; null outside the registry.
    String* sceneRegistryKey(int index) const
    {
        auto* element = sceneRegistry ? sceneRegistry->elementAt(index) : nullptr;
        return element ? element->key : nullptr;
    }
    IntLinkedList& getTextureUsage() { return textureUsage; }
    IntLinkedList& getObjectUsage() { return objectUsage; }

private:
    // Work on the scene registered under name; nothing (or missing) when
    // there is none.
    template <typename Work>
    void onScene(String const& name, Work work)
    {
        if (Scene3d* scene = getScene(name))
            work(*scene);
    }
    template <typename Result, typename Work>
    Result onScene(String const& name, Result missing, Work work)
    {
        Scene3d* scene = getScene(name);
        return scene ? work(*scene) : missing;
    }
    // The motion rows: frame -1.0 stands for none.
    void switchMotion(String& scene, String& group, String* item, String& motion, float frame);

    // A scene over this engine's resources.
    Scene3d* newScene(bool softwareClear);
    // Loads path into a new scene named sceneName and registers it under
    // name; null, and nothing loaded, when there is no registry or the name
    // is taken. The palette is set before the load.
    Scene3d* registerLoadedScene(String const& name, String& path, String const& sceneName, bool softwareClear,
                                 std::optional<int> paletteNumber = std::nullopt);
    // One to five stars by the count of scenes, on a line of their own.
    void printSceneStars(int count);
    // Loads path into scene; a load that leaves no camera is reported once
    // and remembered, so the scene still ends its turn.
    void loadScene(Scene3d* scene, String& path);
    // Scene3d::run, then a scene its load left without a camera counts its
    // one turn (such a scene's time stands still).
    void runScene(Scene3d* scene, float t);
    // Path by the "/" rule.
    String scenePath(String const& file);
    bool isRegistered(String const& name);

    ObjectLinkedList<SGI>* backgroundPictureList = nullptr;
    ObjectLinkedList<SGI>* fontImageList = nullptr;
    StringLinkedList activeScenes;
    IntLinkedList textureUsage;
    IntLinkedList objectUsage;
    SGI* squareImage = nullptr;
    ObjectLinkedList<Scene3d>* sceneRegistry = nullptr;
    Loader loader;
    std::vector<Scene3d const*> loadedWithoutCamera;
    std::atomic<bool> stopRequested{false};
};
