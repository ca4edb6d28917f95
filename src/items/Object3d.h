#pragma once
// An object group: the child items of one scene entry (a mesh with its
// instances, a light, a camera or a bone), kept in a list keyed by name, one
// of them known as the root; the parent tree of the children with its stored
// (parent, child) pairs; the group time, animation speed and update-once
// trigger; the used-texture and excluded-light lists.
//
// Ownership: the group owns its children (items included), the items it
// dropped by group name (kept until the group goes, as `root` may still name
// one), the pair lists, the used-texture and exclusion lists and its loader.
// It refers to the image lists, the screen handler, the mesh cache and the
// scene's group list without owning them; meshes belong to the cache.
//
// Parent references are 1-based child positions (-1 none). The tree passes
// reach only children that a root leads to; a reference to itself, a cycle,
// 0 or an index outside the list leaves the child out of every pair.
//
// Members: Object3d.cpp (record, creation, removal), Object3dTree.cpp (parent
// references, tree passes and relations), Object3dMotion.cpp (motion and speed
// of all children), Object3dFrame.cpp (frame steps, drawing, polygon count,
// time), Object3dCommands.cpp (commands by child name, on every child and on
// the root). Main thread only.

#include "ExludeLight.h"
#include "Loader.h"
#include "ObjectArrayList.h"
#include "ObjectLinkedList.h"
#include "String.h"

#include <vector>

class EngineObject3d;
class LightObject;
class LwoLoader;
class SplineOrLinearHandler;
class ZSort;
class Object3dChildObject;
class SGI;
class ScreenHandler;

class Object3d {
public:
    Object3d(ObjectLinkedList<SGI>* imageList, ObjectLinkedList<SGI>* textureList, ScreenHandler* screenHandler,
             ObjectLinkedList<LwoLoader>* meshCache, ObjectArrayList<Object3d>* sceneGroups);
    ~Object3d();
    Object3d(Object3d const&) = delete;
    Object3d& operator=(Object3d const&) = delete;

    // Calls f(EngineObject3d&) on every present child, in list order.
    template <class F>
    void forEachChild(F f)
    {
        for (int i = 0; children && i < children->getSize(); i++) {
            if (EngineObject3d* child = children->getObject(i))
                f(*child);
        }
    }
    // The same over every child of every present group of a list.
    template <class F>
    static void forEachItem(ObjectArrayList<Object3d>* groups, F f)
    {
        for (int i = 0; groups && i < groups->getSize(); ++i) {
            if (Object3d* group = groups->getObject(i))
                group->forEachChild(f);
        }
    }

    // --- creation and removal (Object3d.cpp) ---
    // A mesh item for the object file name (read once into the mesh cache,
    // keyed by its base name, and shared), or a null object keyed by the
    // full name. An empty group name becomes base name + "Group", also in
    // the caller's text. Null when the item cannot be made.
    EngineObject3d* addLwoObject(String& name, bool nullObject, String& groupName, Object3d* owner);
    EngineObject3d* addLwoObject(String& name, String& groupName, Object3d* owner);
    EngineObject3d* addLine(String& name, float x1, float y1, float z1, float x2, float y2, float z2,
                            Object3d* owner);
    // Registers an item made by the caller; null gives null.
    EngineObject3d* addLightObject(String name, String groupName, EngineObject3d* item);
    EngineObject3d* addBoneObject(String name, String groupName, EngineObject3d* item);
    EngineObject3d* addCameraObject(String name, String groupName, EngineObject3d* item);
    // Appends an exclusion keyed by the count before the append.
    void addExludeLight(int first, int light);
    // 1 when some exclusion names the light number.
    int checkIfExludeLight(int light);
    // When on, looks up an exclusion for each light of the list by its
    // position; what an exclusion should do to the lighting is not settled,
    // so no light is left out and nothing changes.
    void lightingChoose(ObjectLinkedList<LightObject>* lights, bool on);
    // Skin set-up of meshes and chain lists of bones after loading.
    void createBones();
    void lwoLoad(String& name);
    // The texture names of the children's meshes, each once.
    ObjectLinkedList<String>* getTextureUsedList();
    // Takes the children of that group name out of the list (kept until the
    // group goes), then re-resolves parents and discards the stored pairs.
    void removeGroup(String& groupName);
    void removeGroupAndSetRootNull(String& groupName);

    // --- parent tree (Object3dTree.cpp) ---
    void correctParentName();
    // 1-based child index for a parent given by type and number, or -1.
    int findParentObject(int owner, int type, int number);
    // Mode 0 multiplies world matrices, mode 1 sizes, down the tree.
    void treeSortParentObject(int mode);
    // Replays the stored pairs of the mode; 1 when both lists are stored.
    int parentMulListInit(int mode);
    void calculateParentCamera(EngineObject3d* parent, EngineObject3d* child);
    void calculateParentWithPositionOnly(EngineObject3d* parent, EngineObject3d* child);
    void calculateParent(EngineObject3d* parent, EngineObject3d* child);
    // New work arrays for the current children; drops both pair lists.
    void resizeTree();
    // Full chain matrix of every mesh child into its world matrix.
    void reserveTree();

    // --- motion and speed of all children (Object3dMotion.cpp) ---
    // Both do nothing while updateOneTime is 2 (outside the update radius).
    // Every child's current motion into its local matrices, then the size pass.
    void startSplineOrLinearHandler();
    // Every child's local transform into its world matrix.
    void mulTheMatrisTogether();
    // animSpeed and every child's movementAnimationSpeed.
    void setAnimSpeed(float speed);
    // Every child switches to its motion of that name at the frame; then the
    // parent references are resolved again.
    void setMotion3d(String& name, float frame);

    // --- frame steps, drawing and time (Object3dFrame.cpp) ---
    // Every child's model-view matrix from the camera.
    void addCamera(EngineObject3d* camera);
    // The visible children, in list order; nothing without a root. With a
    // ZSort each drawn child's triangles are added right after it is drawn;
    // a child sharing its mesh with another item keeps its own copies first.
    void draw3dAcc(ObjectLinkedList<LightObject>* lights, float x, float y, float z);
    void draw3dAcc(ObjectLinkedList<LightObject>* lights, float x, float y, float z, ZSort* zsort);
    // Walks the children and draws nothing.
    void draw();
    // Capacity for the depth-sort lists: every triangle of every mesh child
    // loaded with its texture part, visible or not, with a motion or not, as
    // any of them may be drawn in a later frame; 0 without a root.
    int countPolygons();
    // Update-once trigger: from state 1 or 2, state 1 when (x, y, z) lies
    // strictly within the radius of the root's world position, else 2.
    void checkUpdateOneTime(float x, float y, float z, bool flag);
    int getUpdateOneTime() const { return updateOneTime; }
    void setUpdateOneTime(bool on) { updateOneTime = on ? 1 : 0; }
    void setUpdateOneTimeDistance(float radius) { updateOneTimeDistance = radius; }
    // Every child's motion and the group time by dt x animSpeed; the group
    // time wraps once at frameCount - 1. Nothing in state 2.
    void increaseTime(float dt, float firstFrame, float frameCount);
    float getMotion3dTime() const { return motion3dTime; }
    void forceResetTimeForSplineOrLinearHandler(float frame);
    void forceResetTimeForSplineOrLinearHandler(String& name, float frame);
    void resetTimeForSplineOrLinearHandler(float frameCount);
    void setSceneFrame(float frame);
    void tempStoreSceneFrame();
    void tempRestoreSceneFrame();
    void executeDirectionMovement(float dt, ObjectArrayList<Object3d>* groups);

    // --- commands (Object3dCommands.cpp) ---
    // By child name: the first child appended under that key; on a miss the
    // setters do nothing and the getters give the value noted.
    void setDefualtXPosition(String& name, float v);
    void setDefualtYPosition(String& name, float v);
    void setDefualtZPosition(String& name, float v);
    void setDefualtXAngle(String& name, float v);
    void setDefualtYAngle(String& name, float v);
    void setDefualtZAngle(String& name, float v);
    float getDefualtXPosition(String& name);  // 0.0 on a miss
    float getDefualtYPosition(String& name);
    float getDefualtZPosition(String& name);
    float getXPosition(String& name);  // -1.0 on a miss, as the calculated ones
    float getYPosition(String& name);
    float getZPosition(String& name);
    float getCalculatedXPosition(String& name);
    float getCalculatedYPosition(String& name);
    float getCalculatedZPosition(String& name);
    float getCalculatedXPositionPreCalc(String& name);
    float getCalculatedYPositionPreCalc(String& name);
    float getCalculatedZPositionPreCalc(String& name);
    EngineObject3d* getObject3dChildByName(String& name);
    void setBackFaceCull(String& name, bool on);
    // In OpenGL mode the item's textures get alpha 190 whatever the flag.
    void setTransparent(String& name, bool on);
    void setTransparentZWriteEnable(String& name, bool on);
    void calcPositionOnly(String& name);
    void setLighting(String& name, bool on);
    void setZBuffer(String& name, bool on);
    void setLwoToNull(String& name);
    void setLwo(String& name, String& meshName);
    void setParentCamera(String& name, EngineObject3d* camera);
    void setCamera(String& name, EngineObject3d* camera);
    void setLineVisibly(String& name, bool on);
    void setLineColour(String& name, unsigned char red, unsigned char green, unsigned char blue);
    void setLineXYZ(String& name, float x1, float y1, float z1, float x2, float y2, float z2);
    void setLineXYZ(String& name, EngineObject3d* from, EngineObject3d* to);
    // Arguments: motion, child name, motion name.
    void addMotion3d(SplineOrLinearHandler* motion, String& name, String& motionName);
    // Then, found or not, the parent references are resolved again.
    void setMotion3d(String& name, String& motionName, float frame);
    void setMotion3dFrame(String& name, String& motionName, float frame);
    void forceResetForMotion3d(String& name, float frame);
    int checkIfMotion3dForObject3dIsFinished(String& name);  // 0 on a miss
    int getEndBehavior(String& name);                         // -1 on a miss
    void setChannelAllValues(String& name, int channel, float value);
    void setObjectChildXPositionMotion(String& name, float value, int key);
    void setObjectChildYPositionMotion(String& name, float value, int key);
    void setObjectChildZPositionMotion(String& name, float value, int key);
    void setObjectChildXSizeMotion(String& name, float value, int key);
    void setObjectChildYSizeMotion(String& name, float value, int key);
    void setObjectChildZSizeMotion(String& name, float value, int key);
    // On every child.
    void setPrecisionTMap(int precision);
    void setLightOptionType(int option);
    void setLighting(bool on);
    void setVisibly(bool on);
    void setMotion3dFrame(String& name, float frame);
    void updateLwoObject();
    void checkWhichTexturesMostUsed();
    void loadLwoAndTextureForObjectChild(bool a, bool b);
    // On the root: its default position and angles; 0.0 or nothing without one.
    float getXPosition();
    float getYPosition();
    float getZPosition();
    void setXPosition(float v);
    void setYPosition(float v);
    void setZPosition(float v);
    void setXAngle(float v);
    void setYAngle(float v);
    void setZAngle(float v);

    float storedMotion3dTime = 0.0f;
    float motion3dTime = 0.0f;
    unsigned char lighting = 1;
    EngineObject3d* root = nullptr;
    ScreenHandler* screenHandler;
    ObjectLinkedList<SGI>* imageList;
    ObjectLinkedList<SGI>* textureList;
    ObjectArrayList<EngineObject3d>* children;
    ObjectArrayList<Object3d>* sceneGroups;
    ObjectLinkedList<String>* usedTextures;
    ObjectLinkedList<ExludeLight>* exludeLights;
    // Child indices of one tree level, ended by -2, while the tree is searched.
    std::vector<int> level;
    std::vector<int> nextLevel;
    float workMatrixA[4][4] = {};
    float workMatrixB[4][4] = {};
    float workMatrixC[4][4] = {};
    ObjectLinkedList<LwoLoader>* meshCache;
    float animSpeed = 1.0f;
    Loader loader;
    // Pairs of the matrix (0) and size (1) pass: entry 2i the parent, 2i + 1
    // the child. A group of n children has at most n - 1 pairs.
    ObjectArrayList<Object3dChildObject>* parentPairList0 = nullptr;
    ObjectArrayList<Object3dChildObject>* parentPairList1 = nullptr;
    unsigned char hasCameraParent = 0;
    unsigned char hasPositionOnly = 0;
    float updateOneTimeDistance = 0.0f;
    int updateOneTime = 0;  // 0 off, 1 inside the radius, 2 outside
    // Children taken out by removeGroup.
    ObjectArrayList<EngineObject3d>* droppedChildren;

private:
    EngineObject3d* registerItem(String& name, String& groupName, EngineObject3d* item);
    // The pass's relation for one pair.
    void applyRelation(int mode, EngineObject3d* parent, EngineObject3d* child, bool checking);
    int countedChild(int type, int number, EngineObject3d* owner);
    // The item of the first child keyed name, or null.
    EngineObject3d* childNamed(String& name) const;
};
