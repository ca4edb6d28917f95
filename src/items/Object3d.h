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
// of all children). Main thread only.

#include "ExludeLight.h"
#include "Loader.h"
#include "ObjectArrayList.h"
#include "ObjectLinkedList.h"
#include "String.h"

#include <vector>

class EngineObject3d;
class LwoLoader;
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
};
