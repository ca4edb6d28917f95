#pragma once
// One loaded scene: the object groups and items of one scene file with their
// camera and lights, the scene time, the buffers and options it is drawn
// with, and the small scene-wide state (fire, palette, front text, overlays)
// that the engine's commands set.
//
// Ownership: the scene owns its group list with the groups (and the groups
// taken out of it, kept until the scene goes), the light,
// another-root, task and used-texture name lists with their elements, the
// draw list and the outside-group list (their entries, never the groups they
// name), the scene reader, the parent-pair list, the tree-sort arrays, the
// fire, the fire-texture and texture-object lists with their wrappers (not
// the images), the depth-sort list, the palette, its own chunky buffer and
// the z-buffer. It refers to the four image lists, the square image, the
// screen handler, the object cache, the background image and a chunky buffer
// set from outside without owning them.
//
// Units: frames for the scene time; the frame step is 180 / the scene file's
// frames per second, so a run time of t milliseconds advances t / step
// frames. Width and height have no value until the view port is set; a scene
// run before that draws nothing.
//
// Members: Scene3d.cpp (record, loading, lookups), Scene3dTime.cpp (time),
// Scene3dParents.cpp (parent order), Scene3dLights.cpp (light list),
// Scene3dImports.cpp (imports from other scene files), Scene3dBackground.cpp
// (backdrop and background picture), Scene3dCommands.cpp and
// Scene3dCommandsGroups.cpp (group commands), Scene3dRules.cpp (rules and
// direction movement), Scene3dTasks.cpp (timeline tasks), Scene3dLines.cpp
// (lines and markers), Scene3dRun.cpp (per-frame run, buffers, mappers),
// Scene3dClear.cpp (frame clear, setters, copy between scenes),
// Scene3dText.cpp (front text), Scene3dPalette.cpp (8-bit palette),
// Scene3dTextures.cpp (texture list and uploads), Scene3dFire.cpp (fire and
// its OpenGL display). Main thread only.

#include "Loader.h"
#include "ObjectArrayList.h"
#include "ObjectLinkedList.h"
#include "String.h"

#include <cstdint>
#include <vector>

class CollisionObject;
class EngineObject3d;
class Engine3dTask;
class Fire;
class IntArrayList;
class IntLinkedList;
class LightObject;
class LwoLoader;
class LwsLoader;
class Object3d;
class Object3dChildObject;
class Object3dObject;
class SGI;
class SGIObject;
class ScreenHandler;
class ZSort;

class Scene3d {
public:
    // Numerator of the frame step: the scene advances run time / (this /
    // frames per second) frames per run.
    static constexpr float frameStepNumerator = 180.0f;
    // Frames per second of a scene file that names none (or an unusable rate).
    static constexpr float defaultFramesPerSecond = 30.0f;

    Scene3d(ObjectLinkedList<SGI>* firstImages, ObjectLinkedList<SGI>* textures,
            ObjectLinkedList<SGI>* backgroundPictures, ObjectLinkedList<SGI>* fontImages, SGI* squareImage,
            ScreenHandler* screenHandler, ObjectLinkedList<LwoLoader>* objectCache, bool softwareClear);
    ~Scene3d();
    Scene3d(Scene3d const&) = delete;
    Scene3d& operator=(Scene3d const&) = delete;

    // --- loading and lookups (Scene3d.cpp) ---
    // Reads the scene file into the group list, finds the camera, takes the
    // frame range and rate, resolves the parents and prepares the bones. A
    // file that cannot be read leaves the scene as the reader leaves it.
    void lwsLoad(char* file);
    void lwsLoad(String& file);
    // First group keyed exactly name; null when none.
    Object3d* getObject3d(String& name);
    // First group whose root is of the item type (1 mesh or line, 2 light,
    // 3 camera, 4 bone) and carries the item name; moves the group list's
    // cursor to it (or to the end).
    Object3d* getObject3d(String& name, int type);
    // The group keyed by the camera group name gives its root (whatever its
    // type); else the first camera root in list order; else null.
    EngineObject3d* getFirstCamera();
    // 1-based group position of the n-th root of the type (bones: of the
    // objectNumber-th mesh root), or -1.
    int findParentObject(int objectNumber, int type, int n);
    // Creates the skin and chain lists of every group after loading.
    void fixBones();

    // --- time (Scene3dTime.cpp) ---
    void forceResetScene();
    void setSceneFrame(float frame);
    void resetScene();
    // resetScene() when the current frame has reached length - 3; true then.
    bool ifEndOfSceneReset(float unused);
    // Winds every group to the frame, builds the matrices and parent
    // products; the current frame and turn counter stay.
    void preCalcScene(float frame);
    bool checkEndOfScene();

    // --- parent order (Scene3dParents.cpp) ---
    void correctParentName();
    void resizeTreeSort();
    void treeSortParentObject(int mode);
    // 0 without a parent-pair list, else 1 (mode 0 replays the pairs).
    int parentMulListInit(int mode);
    void calculateParent(EngineObject3d* parent, EngineObject3d* child);
    void calculateParent(Object3d* parent, Object3d* child);
    void calculateParentCamera(EngineObject3d* parent, EngineObject3d* camera);
    void calculateParentCamera(Object3d* parent, EngineObject3d* camera);

    // --- light list (Scene3dLights.cpp) ---
    // Rebuilds the light list from the light roots; 0 without a camera.
    int getNumberOfLights();
    void disableLights();

    // --- imports from other scene files (Scene3dImports.cpp) ---
    void addCamera(String& file);

    // --- backdrop, ambient and background picture (Scene3dBackground.cpp) ---
    // Called by the scene reader for the scene file's entries.
    void setBackGroundColour(unsigned char r, unsigned char g, unsigned char b);
    // The picture of that path from the background picture list (read into
    // it once, kept there even when unreadable: it then draws nothing);
    // switches the colour fill off. Null only without a background list.
    SGI* loadBackgroundPicture(String& path);
    // The ambient light handed to the groups' draw (colour x intensity).
    void setAmbientColour(float red, float green, float blue);

    // --- per-frame run (built with the run) ---
    void run(float t);
    void runOld(float t);

    // --- frame clear, front text and view port (built with the run) ---
    void clearScreenBuffer();
    void drawText();
    void initFrontText(String text);
    void initFrontText(String text, int x, int y);
    void initFrontText(String text, int x, int y, unsigned char r, unsigned char g, unsigned char b);
    void setFontXYAdd(int x, int y);
    void setTextTransparent(bool transparent);
    void setClearBackBufferWithColour(bool withColour);
    void setChunkyBuffer(int* buffer);
    void resetSceneIfFinished(bool reset);
    void setSceneScaleResolution(int width, int height);
    void setViewPort(int x, int y, int width, int height);
    void setViewPort(int x, int y, int width, int height, int orthoWidth, int orthoHeight, float offset, int mode);
    void setViewPort();
    void setDestRec(int x, int y, int w, int h);
    IntArrayList* getPalette();
    int getSceneTurnCounter();
    void setSceneLightOptionType(int type);
    void drawSceneToThisScene(Scene3d* other, int x, int y, int firstRow, int rowCount);
    void drawSceneToThisScene(Scene3d* other, int x, int y);
    void resetTasks();
    void keyboardMoveTheCamera(float t);

    // --- palettes (built with the run) ---
    void createPalette(ObjectLinkedList<SGIObject>* overlays, int slotCount);
    void createNewPaletteTexture(SGI* image, IntLinkedList* blackEntries, int firstSlot);
    int createColorForThisScene2(int nextSlot, int slotCount);
    int createColorForThisScene(int nextSlot);

    // --- textures (built with the run) ---
    void whichTexturesContainsThisScene();
    void loadTextureForThisScene();
    float getTotalInternTextureSizeInMB();
    float getTotalSoftwareTextureSizeInMB();
    ObjectLinkedList<String>* getTextureUsedList();
    void checkWhichTexturesMostUsed();
    void loadLwoAndTextureForObjectChild(bool a, bool b);
    void lwoLoad(String& name);

    // --- fire (built with the run) ---
    void setFire(int dispersal, int speckleA, int speckleB, int rowDivisor, int warmUpPasses, float period, int width,
                 int height);
    void setFireTexture(String name, int dispersal, int speckleA, int speckleB, int rowDivisor, int warmUpPasses,
                        float period);

    // --- group commands (Scene3dCommands.cpp, Scene3dCommandsGroups.cpp) ---
    // Each finds its group with getObject3d(name) (exact, first match) and
    // makes one call into the group or one of its items. A missing group,
    // child or root does nothing; getters then give 0.0, 0 or null unless
    // noted. None prints anything.
    void setBackFaceCull(String& group, String& child, bool cull);
    void setTransparent(String& group, String& child, bool transparent);
    void setLightOptionType(String& group, int type);
    void setPrecisionTMap(String& group, int precision);
    void setDefualtXPosition(String& group, String& child, float value);
    void setDefualtYPosition(String& group, String& child, float value);
    void setDefualtZPosition(String& group, String& child, float value);
    void setDefualtXAngle(String& group, String& child, float angle);
    void setDefualtYAngle(String& group, String& child, float angle);
    void setDefualtZAngle(String& group, String& child, float angle);
    float getDefualtXPosition(String& group, String& child);
    float getDefualtYPosition(String& group, String& child);
    float getDefualtZPosition(String& group, String& child);
    // 0.0 for a missing group, -1.0 for a missing child.
    float getCalculatedXPosition(String& group, String& child);
    float getCalculatedYPosition(String& group, String& child);
    float getCalculatedZPosition(String& group, String& child);
    float getCalculatedXPositionPreCalc(String& group, String& child);
    float getCalculatedYPositionPreCalc(String& group, String& child);
    float getCalculatedZPositionPreCalc(String& group, String& child);
    void setObjectChildXPositionMotion(String& group, String& child, float value, int key);
    void setObjectChildYPositionMotion(String& group, String& child, float value, int key);
    void setObjectChildZPositionMotion(String& group, String& child, float value, int key);
    void setObjectChildXSizeMotion(String& group, String& child, float value, int key);
    void setObjectChildYSizeMotion(String& group, String& child, float value, int key);
    void setObjectChildZSizeMotion(String& group, String& child, float value, int key);
    void setChannelAllValues(String& group, String& child, int channel, float value);
    int checkIfMotion3dForObject3dIsFinished(String& group, String& child);
    void forceResetForMotion3d(String& group, String& child);
    void calcPositionOnly(String& group, String& child);
    EngineObject3d* getObject3dChildByName(String& group, String& child);
    void setTransparentZWriteEnable(String& group, String& child, bool enable);
    void setZBuffer(String& group, String& child, bool on);
    void setLwoLighting(String& group, String& child, bool on);
    void setLwoLighting(String& group, bool on);
    void setLwoToNull(String& group, String& child);
    void setLwo(String& group, String& child, String& mesh);
    void setObject3dVisibly(String group, bool visible);
    void setUpdateOneTime(String& group, bool on);
    void setUpdateOneTimeDistance(String& group, float radius);
    void setLwoAnimSpeed(String& group, float speed);
    void removeGroup(String& group, String& groupName);
    void removeGroupAndSetRootNull(String& group, String& groupName);
    // -1.0 for a missing group.
    float getMotion3dTimeForObject3d(String& group);

    // Camera. Without a camera the position setters do nothing.
    void setCameraXPosition(float x);
    void setCameraYPosition(float y);
    void setCameraZPosition(float z);
    // A camera root becomes the camera, its motion rewound to frame 0.
    void setCamera(String& group);
    // Any root becomes the camera; its motion keeps its time.
    void setCameraNoReset(String& group);
    // The group's root, or the previous camera when there is none, becomes
    // the camera and its motion moves to the current frame; flag unused.
    void setCamera(String& group, bool flag);
    // Kept for callers; does nothing.
    void setCamera(String& a, String& b, String& c);
    void setCameraParentOptionToRotationOnly(String& group);
    // Stores the 1-based positions (present entries only) of the parent
    // group and of its child (0 when unknown) in the camera root's motion.
    void setCameraParentObject(String& parentGroup, String& parentChild, String& cameraGroup);
    void setParentCamera(String& group, String& child, String& cameraGroup);

    // Items of groups, check object and speed.
    void setObjectChildVisibly(String group, String child, bool visible);
    // A group without root clears the check object; a missing one keeps it.
    void setCheckObject(String group);
    // As setLwoAnimSpeed(group, speed), but only for a group with a root.
    void setAnimSpeed(String& group, float speed);
    // Every group in list order.
    void setLwoAnimSpeed(float speed);
    // End frame = startFrame + duration; extra1 and extra2 have no effect.
    void setStartEndPositionObject(String& group, String& child, EngineObject3d* start, EngineObject3d* end,
                                   float extra1, float duration, float startFrame, int startMode, int endMode,
                                   float extra2);
    void addMotion3dToObject3d(String& file, String& group, String& motion);

    // The group list (Scene3dCommandsGroups.cpp). The imports return the
    // group current at the end of the read, or null.
    Object3d* addObject3d(String& file, String& groupKey, String& importParent, String& groupName);
    Object3d* addObject3d(String& file, String& groupKey, String& groupName);
    Object3d* addObject3d(String& file, String& groupKey);
    void addObject3dNoLoadingLabel(String& file, String& groupKey, String& importParent, String& groupName);
    // Takes the first group keyed so out of the list into removedGroups
    // (kept until the scene goes: the camera, check object, direction item
    // and another-root records may still point into it); parent group
    // indices are renumbered. The tree-sort lists are rebuilt in every case.
    void removeObject(String& group);
    // The root of type `type` named itemName continues its parent chain at
    // the child of group; types 1 and 2 are listed (once per call).
    void setAnotherRoot(String itemName, String group, String child, int type);
    void resetAnotherRoot();

    // --- collision, event and visibility rules (Scene3dRules.cpp) ---
    // Rule types: 0 X collision, 1 Y collision, 2 X event, 3 Y event, 4
    // visibility check (5: check that hides first). Every adder resolves all
    // its names before it changes anything.
    CollisionObject* getCollisionObject(String& group, String& child, String& rule);
    CollisionObject* getCollisionObject(String& group, String& rule);
    void setCollisionObject(String& group, String& child, String& rule);
    void setCollisionObject(String& group, String& rule);
    void setCollisionDistanceFall(String& group, String& child, String& rule, float fall);
    void setCollisionDistanceFall(String& group, String& rule, float fall);
    void setCollisionDistanceLimits(String& group, String& child, String& rule, float lower, float upper);
    void setCollisionDistanceLimits(String& group, String& rule, float lower, float upper);
    void removeCollisionObject(String& group, String& child, String& rule);
    void removeCollisionObject(String& group, String& rule);
    void removeCollisionObjects(String& group, String& child);
    void removeCollisionObjects(String& group);
    void removeCollisionObjects();
    void addXCollision(String& ownerGroup, String& targetGroup, String& rule, String& item1, String& item2,
                       String& item3, String& item4, String& item5, String& lastGroup);
    void addYCollision(String& ownerGroup, String& targetGroup, String& rule, String& item1, String& item2,
                       String& item3, String& item4, String& item5, String& lastGroup);
    void addXCollision(String& ownerGroup, String& rule, String& ownerChild, String& group2, String& group3,
                       String& group4, String& child4, String& lastGroup);
    void addYCollision(String& ownerGroup, String& rule, String& ownerChild, String& group2, String& group3,
                       String& group4, String& child4, String& lastGroup);
    void addXEvent(String& ownerGroup, String& ownerChild, String& otherGroup, String& rule, String& item1,
                   String& item2);
    void addYEvent(String& ownerGroup, String& ownerChild, String& otherGroup, String& rule, String& item1,
                   String& item2);
    void addCheckObjectVisible(String& ownerGroup, String& targetGroup, String& rule, String& targetChild,
                               String& ruleGroup);
    void addCheckObjectVisible(String& ownerGroup, String& rule, String& targetGroup, String& ruleGroup);
    void addCollisionObject(int type, String& ownerGroup, String& targetGroup, String& rule, String& item1,
                            String& item2, String& item3, String& item4, String& item5, String& lastGroup);
    void addCollisionObject(int type, String& ownerGroup, String& rule, String& ownerChild, String& group2,
                            String& group3, String& group4, String& child4, String& lastGroup);
    void addCollisionEventObject(int type, String& ownerGroup, String& ownerChild, String& otherGroup, String& rule,
                                 String& item1, String& item2);
    void addCollisionObject(int type, String& ownerGroup, String& targetGroup, String& rule, String& targetChild,
                            String& ruleGroup);
    void addCollisionObject(int type, String& ownerGroup, String& rule, String& targetGroup, String& ruleGroup);
    // Kept for callers; they change nothing.
    void addCollisionObjectSight(int type, String& group, String& child, String& rule);
    void addCollisionObjectSight(int type, String& group, String& rule);
    void addCheckObjectSight(String& group, String& rule);
    void addCheckObjectSight(String& group, String& child, String& rule);
    void setDirectionMovement(String& group, String& child, bool on);
    void setDirectionMovement(String& group, bool on);
    void setDirectionMovementKeyBoard(String& group, String& child, bool on);
    void setDirectionMovementResetPosition(String& group, String& child, String& resetGroup, String& resetChild);
    // The group's root becomes the direction-movement item and keeps these.
    void setDirectionMovementValues(String group, float value1, float value2, float value3, String stopMotion,
                                    String motion2);

    // --- timeline tasks (Scene3dTasks.cpp) ---
    void addRemoveTask(String groupBefore, String groupAfter, String text3, String text4, String text7, float time);
    void addSwitchCameraTask(String cameraBefore, String cameraAfter, float time);
    void addDirectionMomvementTask(String text1, String text2, float value1, String text3, float value2,
                                   float value3, float value4);
    void removeAllTasks();
    // Puts the groups and camera into the state the tasks give for the
    // current frame: before the trigger time the first form, from it on the
    // second. Later tasks win.
    void computeTasks();

    // --- lines and marker meshes (Scene3dLines.cpp) ---
    // The group keyed name (returned unchanged when it exists, end points
    // not applied), else a new unlit group with the line as its root; null
    // without a group list.
    Object3d* addLine(String& name, float x1, float y1, float z1, float x2, float y2, float z2);
    // As removeObject: any group, not only a line.
    void removeLine(String& name);
    // Load the marker object ("data/object/nullobject1.lwo", "bone.lwo",
    // "light.lwo") into the scene's cache and give it to every null object,
    // bone or light root, unlit.
    void showNulls();
    void showBones();
    void showLights();

    // --- plain accessors ---
    EngineObject3d* getCamera() const { return camera; }
    void setCamera(EngineObject3d* item) { camera = item; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    float getCurrentFrame() const { return currentFrame; }
    float getSceneLength() const { return sceneLength; }
    float getFirstFrame() const { return firstFrame; }
    float getLastFrame() const { return lastFrame; }
    float getFrameStep() const { return frameStep; }
    int getTurnCounter() const { return turnCounter; }
    int getPaletteNumber() const { return paletteNumber; }
    void setPaletteNumber(int number) { paletteNumber = number; }
    String& getSceneName() { return sceneName; }
    void setSceneName(String const& name) { sceneName = name; }
    ObjectArrayList<Object3d>* getGroupList() const { return groupList; }
    LwsLoader* getLwsLoader() const { return lwsLoader; }
    int* getChunkyBuffer() const { return chunkyBuffer; }
    bool getTwisted() const { return twisted != 0; }
    void setTwisted(bool on) { twisted = on ? 1 : 0; }
    bool getScroller() const { return scroller != 0; }
    void setScroller(bool on) { scroller = on ? 1 : 0; }
    SGI* getBackgroundImage() const { return backgroundImage; }

    // --- the record, in its order; public for the engine's commands and tests ---
    SGI* squareImage;                                      // 1
    float sceneLength = 0.0f;                              // 2 frames: |first| + |last|
    float firstFrame = 0.0f;                               // 3
    float lastFrame = 0.0f;                                // 4
    ObjectLinkedList<Engine3dTask>* taskList = nullptr;    // 5
    ObjectLinkedList<SGI>* imageList;                      // 6 first image list
    ObjectLinkedList<SGI>* textureList;                    // 7
    ObjectLinkedList<SGI>* backgroundPictureList;          // 8
    ObjectLinkedList<SGI>* fontImageList;                  // 9
    ObjectArrayList<Object3d>* groupList = nullptr;        // 10 keyed by group name; owns the groups
    ObjectLinkedList<LightObject>* lightList = nullptr;    // 11 rebuilt every frame
    ObjectLinkedList<Object3dChildObject>* anotherRootList = nullptr;  // 12
    ObjectArrayList<Object3d>* drawList = nullptr;         // 13 refers to groups, never owns them
    ObjectArrayList<Object3dObject>* outsideGroupList = nullptr;  // 14 groups without an "insidebox" child
    LwsLoader* lwsLoader = nullptr;                        // 15 owned
    EngineObject3d* camera = nullptr;                      // 16
    float cameraParentMatrix[4][4] = {};                   // 17
    float cameraWorkMatrix[4][4] = {};
    int* treeSortArray1 = nullptr;                         // 18
    int* treeSortArray2 = nullptr;
    int treeSortGroupCount = 0;                            // 19
    ScreenHandler* screenHandler;                          // 20
    unsigned char viewPortSet = 0;                         // 21
    float currentFrame = 0.0f;                             // 22
    unsigned char clearWithColour = 1;                     // 23
    ObjectLinkedList<LwoLoader>* objectCache;              // 24
    unsigned char keyboardCamera = 0;                      // 25
    unsigned char sceneFinished = 0;                       // 26
    unsigned char resetWhenFinished = 1;                   // 27
    String cameraGroupName;                                // 28 "(unnamed)"
    String frontText;                                      // 29
    unsigned char destRecSet = 0;                          // 30
    int width = 0, height = 0;                             // 31
    int viewPortX = 0, viewPortY = 0;                      // 32
    int frontTextX = 0, frontTextY = 0;                    // 33
    int fontXAdd = 0, fontYAdd = 0;                        // 34
    SGI* backgroundImage = nullptr;                        // 35 not owned
    unsigned char textTransparent = 0;                     // 36
    unsigned char frontTextRed = 255, frontTextGreen = 255, frontTextBlue = 255;  // 37
    unsigned char backgroundRed = 0, backgroundGreen = 0, backgroundBlue = 0;     // 38
    uint32_t backgroundIndex = 0;                          // 39
    Loader loader;                                         // 40
    ObjectLinkedList<String>* usedTextureNames = nullptr;  // 41
    unsigned char onlyZBuffer = 0;                         // 42
    float ambientRed = 1.0f, ambientGreen = 1.0f, ambientBlue = 1.0f;  // 43
    int scaleResolutionWidth = -1, scaleResolutionHeight = -1;        // 44
    unsigned char fullSizeBackground = 1;                  // 45
    EngineObject3d* directionMovementItem = nullptr;       // 46
    int turnCounter = 0;                                   // 47
    unsigned char softwareClear;                           // 48
    int* chunkyBuffer = nullptr;                           // 49 the frame buffer in use
    int* ownChunkyBuffer = nullptr;                        // 50 allocated by the run; owned
    float* zBuffer = nullptr;                              // 51 owned
    int outsideGroupCount = 0;                             // 52
    ObjectArrayList<Object3dChildObject>* parentPairList = nullptr;  // 53 entries 2k parent, 2k + 1 child
    EngineObject3d* checkObject = nullptr;                 // 54
    Fire* fire = nullptr;                                  // 55 owned
    unsigned char fireOn = 0;                              // 56
    int fireDispersal = 1, fireSpeckleA = 80, fireSpeckleB = 199, fireRowDivisor = 8, fireWarmUpPasses = 1;  // 57
    float firePeriod = 0.0f;                               // 58
    ObjectLinkedList<SGIObject>* fireTextureList = nullptr;   // 59
    ObjectArrayList<SGIObject>* textureObjectList = nullptr;  // 60
    ZSort* zSort = nullptr;                                // 61 owned
    IntArrayList* palette = nullptr;                       // 62 owned
    int paletteNumber = -1;                                // 63
    unsigned char twisted = 0, scroller = 0;               // 64
    String sceneName;                                      // 65
    float frameStep = 1.0f;                                // 66
    int orthoWidth = -1, orthoHeight = -1;                 // 67
    int viewPortMode = 1;                                  // 68
    float viewPortFloat = 0.0f;                            // 69
    int treeSortArray1MemoryId = -1, treeSortArray2MemoryId = -1;  // 70
    int zBufferMemoryId = -1, chunkyBufferMemoryId = -1;

    // --- state of the run beyond the record ---
    // Size and frame depth the own chunky buffer was made for, and the size
    // of the z-buffer: a later run at another size or depth makes them anew.
    int bufferWidth = 0, bufferHeight = 0, bufferDepth = 0;
    int zBufferWidth = 0, zBufferHeight = 0;
    // The chunky buffer as RGBA bytes for the OpenGL fire display; sized once.
    std::vector<uint32_t> rgbaFrame;
    // The background picture fitted to this scene's picture. The loaded
    // picture is shared by every scene naming it and is never resized; each
    // scene keeps its own copy at its own size (made again only when the
    // picture, its buffer, the size, the depth or the palette changes).
    struct FittedBackground {
        SGI* image = nullptr;
        const void* source = nullptr;
        int sourceWidth = 0, sourceHeight = 0;
        int width = 0, height = 0, depth = 0, paletteNumber = -1, openGLMode = 0;
        std::vector<uint32_t> pixels32;
        std::vector<uint16_t> pixels16;
        std::vector<uint8_t> pixels8;
    } fittedBackground;
    // Room in megabytes found by the last loadTextureForThisScene (before
    // anything was freed).
    float textureRoomMB = 0.0f;

    // --- helpers of the run (Scene3dRun.cpp, Scene3dClear.cpp) ---
    // Makes (or remakes at a new size or depth) the buffers; false when the
    // scene has no size or no memory for them.
    bool prepareBuffers(int depth, int depthBufferFlag);
    void pointMappers();
    // Brings the fitted background up to date; false when the picture has no
    // pixels for the depth.
    bool fitBackground(int depth, int openGLMode);
    void drawFire(int mode, int depth, float frames);
    void presentFrameOpenGL(int depth);

    // Groups taken out of the group list by removeObject or removeLine; owned,
    // deleted with the scene, as items in them may still be referred to.
    ObjectArrayList<Object3d>* removedGroups = nullptr;

private:
    // Takes the group at that position out of the group list into
    // removedGroups and renumbers the parent group indices behind it.
    void takeOutGroup(int index);
};

