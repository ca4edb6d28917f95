#pragma once
// One scene item: a mesh or line (type 1), a light (2), a camera (3) or a
// bone (4). It carries its named motions and the motion being played, the
// angles, position and size that motion gave this frame, two sets of
// transform matrices (the local set, rebuilt every frame, and the chain set,
// built while a parent chain is walked) with the world, link and model-view
// matrices made from them, light and camera parameters, bone data, collision
// rules and movement state, and its own triangle clipper.
//
// Units: angles in degrees, positions in scene units, times in scene frames.
// Matrices are float[4][4] with row vectors and the translation in row 3.
//
// Ownership: the item owns `motions` with every motion in it, its collision
// and visibility rules and their wrappers, `anotherRoot`, its bone lists,
// bone matrices and bone vertex caches, `treeList` and `clipper`. An item
// without a motion list (light, camera) owns its `currentMotion`: the motion
// the scene reader hands it through setMotion(). It only refers to its mesh,
// the mesh cache, the image list, the screen handler, the scene's group list,
// its group's children list, its owning group and the items it points to.
//
// Parent references in motions are 1-based positions (-1 none). A walk along
// them stops at -1, at an index naming nothing, at an item without a current
// motion, and at an item it has already visited, so a cycle read from a scene
// file ends instead of running for ever.
//
// The members are spread over EngineObject3d.cpp (record, lifecycle,
// accessors), EngineObject3dMatrices.cpp (motion starts and products),
// EngineObject3dMotions.cpp (named motions, time, look-ahead),
// EngineObject3dChains.cpp (chain walks, model-view matrices) and
// EngineObject3dBones.cpp (rest pose, weights, skinning),
// EngineObject3dContainment.cpp (mesh against mesh), EngineObject3dCollision.cpp
// (collision rules, visibility rules) and EngineObject3dMovement.cpp.
// Main thread only.

#include "Clipping3d.h"
#include "Collision.h"
#include "FloatArrayList.h"
#include "LightSource.h"
#include "Math3d.h"
#include "ObjectArrayList.h"
#include "ObjectLinkedList.h"
#include "String.h"

#include <vector>

class AnotherRootObject;
class Bone3dMatrix;
class CollisionObject;
class LightObject;
class CollisionObjectObject;
class IntArrayList;
class LwoLoader;
class Object3d;
class Object3dChildObject;
class PointListObject;
class SGI;
class ScreenHandler;
class SplineOrLinearHandler;
class SGIObject;

class EngineObject3d {
public:
    enum Type { Mesh = 1, Light = 2, Camera = 3, Bone = 4 };

    EngineObject3d(int type, ObjectLinkedList<SGI>* textures, ScreenHandler* screenHandler,
                   ObjectLinkedList<LwoLoader>* meshCache, ObjectArrayList<Object3d>* sceneGroups,
                   ObjectArrayList<EngineObject3d>* groupChildren, bool isLine, float x1, float y1, float z1,
                   float x2, float y2, float z2, Object3d* ownerGroup);
    // An item of type 0 with every field at its initial value; nothing
    // creates items this way, but it is destroyed cleanly.
    EngineObject3d();
    ~EngineObject3d();
    EngineObject3d(EngineObject3d const&) = delete;
    EngineObject3d& operator=(EngineObject3d const&) = delete;

    // --- record and lifecycle (EngineObject3d.cpp) ---
    // Initial values; pointers are nulled without releasing. Construction only.
    void reset();
    // Releases everything the item owns except the clipper. Destruction only.
    void clear();

    float getPositionX() const { return positionX; }
    float getPositionY() const { return positionY; }
    float getPositionZ() const { return positionZ; }
    // Translation row of worldMatrix.
    float getCalculatedPositionX() const { return worldMatrix[3][0]; }
    float getCalculatedPositionY() const { return worldMatrix[3][1]; }
    float getCalculatedPositionZ() const { return worldMatrix[3][2]; }
    // Translation row of linkMatrix: the world position preCalcMotionFrame found.
    float getCalculatedPositionXPreCalc() const { return linkMatrix[3][0]; }
    float getCalculatedPositionYPreCalc() const { return linkMatrix[3][1]; }
    float getCalculatedPositionZPreCalc() const { return linkMatrix[3][2]; }
    float getSizeX() const { return sizeX; }
    float getSizeY() const { return sizeY; }
    float getSizeZ() const { return sizeZ; }

    void setCamera(EngineObject3d* cam);
    void setParentCamera(EngineObject3d* cam) { parentCamera = cam; }
    void lwoLoad(LwoLoader* m);
    void setNullObject() { nullObject = 1; }
    void setNullObject(String& n);
    void updateLwoObject();
    // The first cache entry keyed n, or none; a miss keeps nullObject.
    void selectLwoObject(String& n);
    // The mesh's used textures (keyed by image name), null without a mesh.
    ObjectLinkedList<SGIObject>* getTextureUsedList();
    // Counts one use on every image of the mesh's used textures.
    void checkWhichTexturesMostUsed();
    // Load requests: a keeps the data (level 2), b holds it temporarily
    // (level 3, wins over a), neither asks plainly (level 1). The mesh's load
    // state, and each used image's own load level, only ever rises (see
    // LwoLoader::raisedLoadLevel); the load is asked for only when it does.
    // Nothing without a mesh; entries without an image are passed over.
    void loadLwoForObjectChild(bool a, bool b);
    void loadTextureForObjectChild(bool a, bool b);
    // Both, the textures whether or not the mesh's state rose.
    void loadLwoAndTextureForObjectChild(bool a, bool b);
    void setLighting(bool on) { lighting = on ? 1 : 0; }
    void setZBuffer(bool on) { zBuffer = on ? 1 : 0; }
    void setLineVisibly(bool on) { lineVisible = on ? 1 : 0; }
    // Kept for callers; lines are not drawn and these change nothing.
    void setLineXYZ(EngineObject3d*, EngineObject3d*) {}
    void setLineXYZ(float, float, float, float, float, float) {}
    void setLineColour(unsigned char, unsigned char, unsigned char) {}
    void setUpTexture(float, float, float) {}
    void setUpBumpEnvMap(float, float, float) {}
    void setUpColrTrans(float, float, float) {}
    void setUpBump(float, float, float) {}
    void setParentOptionToRotationOnly() { parentOption = 1; }
    void setLightType(int t) { lightType = t; }
    void setDiffuseColour(float r, float g, float b);
    void setAmbientColour(float r, float g, float b);
    void setLightRange(float r) { lightRange = r; }
    void setLightFalloff(float f) { lightFalloff = f; }
    // cos(degrees * pi/180): product in single, cosine in double precision.
    void setConeAngle(float degrees);
    void setEdgeAngle(float degrees);
    void setCameraApertureHeight(float v) { apertureHeight = v; }
    void setCameraZoomFactor(float v) { zoomFactor = v; }
    void setCameraPixelAspect(float v) { pixelAspect = v; }
    // 1 when the current motion and the current motion of every parent
    // group's root up the chain carry the proportional flag, else 0. A
    // missing motion, group or root, or a group already visited, ends the
    // walk: a missing motion answers 0, the others end it as -1 does.
    int checkProportional(ObjectArrayList<Object3d>* groups);
    // The motion of a light or camera (no motion list): the item takes it
    // over and releases the one it held. Items with a motion list ignore it.
    void setMotion(SplineOrLinearHandler* h);

    // --- motion starts and products (EngineObject3dMatrices.cpp) ---
    // Each start does nothing without a current motion.
    void startSplineOrLinearHandler();
    void startSplineOrLinearHandlerObject3dChild();
    void startSplineOrLinearHandlerBone();
    void startSplineOrLinearHandlerLight();
    void startSplineOrLinearHandlerCamera();
    void startSplineOrLinearHandlerForObject3dChild();
    void startSplineOrLinearHandlerForLight();
    void startSplineOrLinearHandlerForCamera();
    // Local set (scaling its two translations in place) into worldMatrix,
    // respectively linkMatrix.
    void mulTheMatrisTogetherObject3dChild();
    void mulTheMatrisTogetherPreCalc();
    // Chain set into linkMatrix.
    void mulTheMatrisTogetherForObject3dChild();
    void mulTheMatrisTogetherForLight();
    void mulTheMatrisTogetherForCamera();

    // --- chains and model-view matrices (EngineObject3dChains.cpp) ---
    // Local transform into worldMatrix: the product of the local set with the
    // size applied to the pivot and to rows 0 to 2.
    void mulTheMatrisTogetherForObjectAndBones();
    // Chain within the group into linkMatrix (nothing without groupChildren).
    void reserveTreeObject3dChild();
    // Chains across groups (by parentGroupIndex to the groups' roots). A
    // group index naming no group abandons the walk with identity links; a
    // group without root, or a root already in the chain, ends the climb.
    void reserveTreeObject3dChild(ObjectArrayList<Object3d>* groups);
    void reserveTreeLight(ObjectArrayList<Object3d>* groups);
    // The camera's view matrix into modelViewMatrix; the members' sizes stay
    // multiplied down the chain.
    void reserveTreeCamera(ObjectArrayList<Object3d>* groups);
    void setCameraPosition(ObjectArrayList<Object3d>* groups);
    // modelViewMatrix = world x the camera's view; a pinned camera wins.
    void addCamera(EngineObject3d* cam);
    void setLightPosition(ObjectArrayList<Object3d>* groups, EngineObject3d* cam);
    // 1 (and visible) when cam stands above this item across groups.
    int setVisiblyParentCameraLight(EngineObject3d* cam, ObjectArrayList<Object3d>* groups);
    // 0 without visibility rules (draw every group); else the new count of
    // groups to draw.
    int checkObjectVisible(int n, ObjectArrayList<Object3d>* groups, ObjectArrayList<Object3d>* drawList);
    void makeReserveTreeListCamera();
    void calculateParentObject3dChild(EngineObject3d* a, EngineObject3d* b);
    void calculateBoneParent(EngineObject3d* a, EngineObject3d* b);
    void calculateParentLight(EngineObject3d* a, EngineObject3d* b);
    void calculateParentCamera(EngineObject3d* a, EngineObject3d* b);

    // --- bones and skinning (EngineObject3dBones.cpp) ---
    // Once per bone: rest pose, raw weights, registration with the owner.
    void preCalcBoneRestPostion();
    // Rest world matrix through the bones of the same owner above.
    void preCalcBone();
    void preCalcBoneScene();
    void createBoneInverseMatrisForPreCalc();
    // Raw weights 1 / d^p times the mesh's weight map, p from the falloff.
    void boneCalcWithBoneWeight(LwoLoader* m, String key, FloatArrayList& x, FloatArrayList& y, FloatArrayList& z);
    void addBone(EngineObject3d* bone);
    void createBoneSkinInfo();
    void preCalcBoneProcentPower();
    void initBones();
    void makeReserveTreeListBone();
    // The bone's current world matrix through its treeList.
    void reserveTreeBone();
    // Skin matrix k (inverse rest x current world) of every bone that has one.
    void updateBoneMatrix();
    // Deformed vertices of the owner's mesh into its bone arrays.
    void handleBones();
    void preCalcBone(bool flag);
    void rotateBoneVertexWithWeight();
    void rotateBonesAndUpdate();
    void initMatrisForPreCalcBones();
    // Kept for callers; empty.
    void boneCalc(String, FloatArrayList&, FloatArrayList&, FloatArrayList&) {}
    void createBoneIndexVertexBuffer(int) {}
    void createBoneVertexBuffer() {}
    void initBonesOld() {}
    void updateBone() {}

    // --- named motions and time (EngineObject3dMotions.cpp) ---
    // Named-motion operations need the motion list (types 1 and 4); without
    // it they do nothing, addMotion3d refuses and getMotion3d gives null.
    // addMotion3d: the item takes h over unless the name is already used.
    void addMotion3d(SplineOrLinearHandler* h, String& name);
    void addMotion3d(SplineOrLinearHandler* h);
    SplineOrLinearHandler* getMotion3d(String& name);
    void setMotion3d(String& name, float t);
    void setMotion3dFrame(String& name, float frame);
    void resetMotion3d(String& name, float t);
    void setMotion3dFrame(float frame);
    void resetAllMotion3d(float t);
    // Nothing without a current motion.
    void increaseTime(float dt, float firstFrame, float frameCount);
    // World matrix at frame into linkMatrix (the chain's items keep the
    // whole-number part of their frames).
    void preCalcMotionFrame(float frame);
    void tempStoreDefualt();
    void reStoreDefualt();
    void tempStoreRotate();
    void reStoreRotate();

    // --- mesh containment and sight (EngineObject3dContainment.cpp) ---
    // 1 when the other item's mesh touches this item's mesh or lies behind
    // every face plane of it; both meshes are brought into world space first.
    // 0 when either item or a list the test needs is missing.
    int checkObjectInsideObject(EngineObject3d* other);
    int checkObjectInsideObject(CollisionObject* rule);
    // 1 when the triangle meets one of the mesh's triangles.
    int checkObjectInside(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
                          IntArrayList* corner0, IntArrayList* corner1, IntArrayList* corner2, FloatArrayList* xs,
                          FloatArrayList* ys, FloatArrayList* zs);
    // 1 when every corner lies strictly behind the plane (nx, ny, nz, d).
    int checkObjectInside(float nx, float ny, float nz, float d, IntArrayList* corner0, IntArrayList* corner1,
                          IntArrayList* corner2, FloatArrayList* xs, FloatArrayList* ys, FloatArrayList* zs);
    void computeSight(EngineObject3d* cam, float a, float b, float c);
    // Debugging aid: writes "normXYZP.doc" in the working folder.
    int checkObjectInsideSight(CollisionObject* rule, EngineObject3d* cam, float, float);

    // --- collision rules and events (EngineObject3dCollision.cpp) ---
    // Null item slots (a name lookup that missed) are skipped, never followed.
    void addCollisionObject(int type, String name, EngineObject3d* align, EngineObject3d* probeStart,
                            EngineObject3d* probeEnd, EngineObject3d* moved, EngineObject3d* box, Object3d* group,
                            EngineObject3d* refresh);
    void addCollisionObject(int type, String name, EngineObject3d* item, Object3d* group);
    void addCollisionObject(int type, String name, EngineObject3d* first, EngineObject3d* second);
    // Takes the first entry of that name out of each list; the rules taken
    // out stay alive until the item goes (wrappers may still point at them).
    void removeCollisionObject(String name);
    void removeCollisionObjects();
    void resetCollisionObjects();
    void setCollisionDistanceFall(String name, float f);
    void setCollisionDistanceLimits(String name, float lower, float upper);
    void setCollisionObject(String name);
    CollisionObject* getCollisionObject(String& name);
    void calcCollision(float frames, EngineObject3d* cam, int, int);
    void calcCollision(float frames, CollisionObject* rule);
    void calcCollisionEvent(float frames, CollisionObject* rule);
    void yCollied(float frames, CollisionObject* rule, FPoint& normal, FPoint& hit);
    void colliedReStore(CollisionObject* rule);
    void colliedReserveTree(CollisionObject* rule);
    int calcCollisionPreCalc(float frames, CollisionObject* rule);
    void setObjectAngleAfterPlane(EngineObject3d* plane, EngineObject3d* target, FPoint& normal);
    void tempStoreCollisionRotate();
    void reStoreCollisionRotate();
    void tempCollisionSceneFrame();
    void restoreCollisionSceneFrame();
    void xCollied(CollisionObject*, FPoint&, FPoint&) {}
    int colliedDirectionMovementCheck(float, float) { return 1; }

    // --- direction and start-to-end movement (EngineObject3dMovement.cpp) ---
    void setDirectionMovement(bool on) { directionMovement = on ? 1 : 0; }
    bool getDirectionMovement() const { return directionMovement != 0; }
    void setDirectionMovementKeyBoard(bool on) { directionMovementKeyBoard = on ? 1 : 0; }
    void setDirectionMovementValues(Object3d* group, float speed, float second, float animSpeed, String stopMotion,
                                    String secondMotion);
    void setDirectionMovementResetPosition(EngineObject3d* rulesItem);
    // Snapshot for the collision rules, countdown, then the step itself.
    void executeDirectionMovement(float frames, ObjectArrayList<Object3d>* groups);
    void mulTheMatrisTogetherForDirectionMovement(float frames, ObjectArrayList<Object3d>* groups);
    // A fixed 0.35 per call along the item's own heading, pitch and bank.
    void mulTheMatrisTogetherForCameraDirectionMovement();
    void calcStartToEndObjectPosition(float frames, float sceneTime);

    // --- software drawing road (EngineObject3dDraw.cpp) ---
    // Draws the item when it has a mesh loaded with its texture part (cache
    // state 2); the three floats are not used.
    void draw3dAcc(ObjectLinkedList<LightObject>* lights, float, float, float);
    // One frame of a mesh item: bones, clipper set-up, effective light
    // option (rewritten in lightOption and kept), camera-space transform with
    // back faces, vertex lighting from the first light on, then OpenGL or
    // the z-buffer fill of the frame depth; on the sorted path the mesh is
    // only prepared. Sizes of 0.01 or less are not drawn. Without any light
    // a lit item draws this frame unlit and keeps its option.
    void draw(ObjectLinkedList<LightObject>* lights);

    // --- sorted path (EngineObject3dSorted.cpp) ---
    // 1 when another item of the scene's groups (or of its own group) draws
    // the same mesh. Found once per mesh; finding a sharer marks it too.
    int checkSharedMesh();
    // The mesh's camera-space vertices and this frame's vertex lights into
    // the item's own copies, and the item's clipper bound to them, so that a
    // later item drawn with the same mesh does not overwrite what the sorted
    // fills read for this one. Nothing when the item drew nothing this frame.
    void keepSortedCopies();

    // --- OpenGL drawing (EngineObject3dDrawOpenGL.cpp) ---
    // Immediate mode through Gl::current(), vertices already in camera
    // space, one texture binding per texture group. Sort0 unlit (surface
    // colours, white under textures, blending for transparent items), Sort2
    // RGB vertex light. The per-triangle forms are not used by the player and
    // do not flush. Triangles without a sound texture are not sent.
    void drawOpenGLLightOptionSort0();
    void drawOpenGLLightOptionSort2();
    void drawOpenGLLightOption0();
    void drawOpenGLLightOption2();
    // Stores a frustum from pixelAspect and zoomFactor; sets it in OpenGL mode.
    void calcFrustum(float width, float height, float near, float far);

    // The frame's lights as the lighting reads them, refilled every lit
    // frame; keeps its storage, so later frames allocate nothing.
    std::vector<LightSource> lightSources;

    // 1 when this frame's drawing had a lit option but no light, so the
    // vertex lights were not computed and the sorted fills draw it unlit.
    unsigned char unlitFrame = 0;
    // Sharing of the mesh, as last found for sharedMeshOf.
    LwoLoader* sharedMeshOf = nullptr;
    unsigned char sharedMesh = 0;
    // Own copies for the sorted path (see keepSortedCopies); they keep their
    // storage, so later frames allocate nothing.
    std::vector<float> sortedX, sortedY, sortedZ;
    std::vector<float> sortedIntensity, sortedRed, sortedGreen, sortedBlue;

    // Draw caches and general switches.
    unsigned char proportional = 0;
    unsigned char proportionalChecked = 0;
    int precision = 0;
    int parentOption = 0;
    unsigned char moveForward = 0;
    unsigned char moveBackward = 0;

    // Light parameters.
    float coneCos = 0.0f;
    float edgeCos = 0.0f;
    float degToRad = 0.0f;
    int lightType = 0;

    // Bone lists of a mesh.
    ObjectLinkedList<Object3dChildObject>* boneList = nullptr;
    ObjectLinkedList<FloatArrayList>* boneWorkX = nullptr;
    ObjectLinkedList<FloatArrayList>* boneWorkY = nullptr;
    ObjectLinkedList<FloatArrayList>* boneWorkZ = nullptr;

    // Start-to-end movement.
    EngineObject3d* startItem = nullptr;
    EngineObject3d* endItem = nullptr;
    float startEndDuration = 0.0f;
    float startEndStartTime = 0.0f;
    float startEndEndTime = 0.0f;

    // Chain matrix set.
    float chainPivotRotation[4][4];
    float chainPivotBank[4][4];
    float chainPivotHeading[4][4];
    float chainPivotPitch[4][4];
    float chainBank[4][4];
    float chainHeading[4][4];
    float chainPitch[4][4];
    float chainPivotTranslation[4][4];
    float chainPositionTranslation[4][4];
    float linkMatrix[4][4];
    float modelViewMatrix[4][4];
    float worldMatrix[4][4];
    // Local matrix set.
    float pivotRotation[4][4];
    float pivotBank[4][4];
    float pivotHeading[4][4];
    float pivotPitch[4][4];
    float bankMatrix[4][4];
    float headingMatrix[4][4];
    float pitchMatrix[4][4];
    float pivotTranslation[4][4];
    float positionTranslation[4][4];
    float sightMatrix1[4][4];
    float sightMatrix2[4][4];
    float sightMatrix3[4][4];
    float sightMatrix4[4][4];
    float sightMatrix5[4][4];
    float sightMatrix6[4][4];
    float workMatrix1[4][4];
    float workMatrix2[4][4];
    float workMatrix3[4][4];
    float workMatrix4[4][4];
    float movementMatrix[4][4];
    float lightParentMatrix[4][4];
    float storedRotationMatrix[4][4];
    float collisionStoredRotationMatrix[4][4];

    // Cameras, null object and the motion result.
    EngineObject3d* cameraItem = nullptr;
    EngineObject3d* parentCamera = nullptr;
    unsigned char nullObject = 1;
    unsigned char pivotRotationPending = 1;
    float heading = 0.0f, pitch = 0.0f, bank = 0.0f;
    float positionX = 0.0f, positionY = 0.0f, positionZ = 0.0f;
    float sizeX = 1.0f, sizeY = 1.0f, sizeZ = 1.0f;
    float previousSizeX = 1.0f, previousSizeY = 1.0f, previousSizeZ = 1.0f;

    // Line items (nothing draws lines).
    unsigned char lineVisible = 0;
    float lineStartX = 0.0f, lineStartY = 0.0f, lineStartZ = 0.0f;
    float lineEndX = 0.0f, lineEndY = 0.0f, lineEndZ = 0.0f;
    int lineColour = 0;  // 0x00RRGGBB

    // Direction movement and stored defaults.
    int startEndStartMode = 0;
    int startEndEndMode = 0;
    float movementHeading = 0.0f, movementPitch = 0.0f, movementBank = 0.0f;
    float movementValueB = 0.0f;
    float movementSpeed = 0.0f;
    float defaultPositionX = 0.0f, defaultPositionY = 0.0f, defaultPositionZ = 0.0f;
    float defaultHeading = 0.0f, defaultPitch = 0.0f, defaultBank = 0.0f;
    float storedMovementHeading = 0.0f, storedMovementPitch = 0.0f, storedMovementBank = 0.0f;
    unsigned char storedMovementFlags[6] = {};
    unsigned char isLine = 0;
    float startPointX = 0.0f, startPointY = 0.0f, startPointZ = 0.0f;
    float endPointX = 0.0f, endPointY = 0.0f, endPointZ = 0.0f;

    // Resources and motions.
    ObjectLinkedList<SGI>* textures = nullptr;
    ObjectLinkedList<SplineOrLinearHandler>* motions = nullptr;
    SplineOrLinearHandler* currentMotion = nullptr;
    SplineOrLinearHandler* baseMotion = nullptr;
    ScreenHandler* screenHandler = nullptr;
    unsigned char lighting = 1;
    String name;
    String groupName;
    unsigned char positionOnly = 0;
    unsigned char transparent = 0;
    unsigned char transparentZWrite = 0;
    int type = 0;
    LwoLoader* mesh = nullptr;

    // Bones, collision state and lists.
    LwoLoader* boneOwner = nullptr;
    float boneRestPositionX = 0.0f, boneRestPositionY = 0.0f, boneRestPositionZ = 0.0f;
    float boneRestHeading = 0.0f, boneRestPitch = 0.0f, boneRestBank = 0.0f;
    float boneRestLength = 0.0f;
    CollisionObject* selectedCollisionRule = nullptr;
    float motionHold = 0.0f;
    float storedDefaultPositionX = 0.0f, storedDefaultPositionY = 0.0f, storedDefaultPositionZ = 0.0f;
    float storedDefaultHeading = 0.0f, storedDefaultPitch = 0.0f, storedDefaultBank = 0.0f;
    float storedCollisionSceneFrame = 0.0f;
    unsigned char collisionFlag1 = 0, collisionFlag2 = 0, collisionFlag3 = 0;
    unsigned char movementFlag1 = 0, movementFlag2 = 0, movementFlag3 = 0, movementFlag4 = 0;
    unsigned char movementFlag5 = 0;
    float movementCountdown = 0.0f;
    float movementStepSpeed = 100.0f;
    String stopMotionName;
    String secondMotionName;
    Object3d* movementGroup = nullptr;
    float movementAnimationSpeed = 1.0f;
    ObjectArrayList<CollisionObject>* collisionRules = nullptr;
    ObjectArrayList<CollisionObject>* visibilityRules = nullptr;
    ObjectArrayList<CollisionObjectObject>* ruleWrappers = nullptr;
    // Rules taken out by removeCollisionObject, kept until the item goes.
    ObjectArrayList<CollisionObject>* removedCollisionRules = nullptr;
    AnotherRootObject* anotherRoot = nullptr;
    unsigned char visible = 1;
    ObjectArrayList<Object3d>* sceneGroups = nullptr;
    ObjectArrayList<EngineObject3d>* groupChildren = nullptr;
    ObjectArrayList<Object3dChildObject>* treeList = nullptr;
    int showBoneA = 0, showBoneB = 0;
    unsigned char boneActive = 0;
    float boneStrength = 0.0f, scaleBoneStrength = 0.0f;
    int boneFalloffType = 0;
    EngineObject3d* boneOwnerItem = nullptr;
    // Per-bone vertex caches; the sixth holds vertex index arrays.
    ObjectLinkedList<FloatArrayList>* boneVertexCache1 = nullptr;
    ObjectLinkedList<FloatArrayList>* boneVertexCache2 = nullptr;
    ObjectLinkedList<FloatArrayList>* boneVertexCache3 = nullptr;
    ObjectLinkedList<FloatArrayList>* boneVertexCache4 = nullptr;
    ObjectLinkedList<FloatArrayList>* boneVertexCache5 = nullptr;
    ObjectLinkedList<PointListObject>* boneVertexCache6 = nullptr;
    ObjectLinkedList<FloatArrayList>* boneVertexCache7 = nullptr;
    ObjectLinkedList<FloatArrayList>* boneVertexCache8 = nullptr;
    ObjectLinkedList<FloatArrayList>* boneVertexCache9 = nullptr;
    float boneInverseRestMatrix[4][4];
    unsigned char bonePreCalculated = 0;
    unsigned char angleAfterPlaneSet = 0;
    ObjectArrayList<Bone3dMatrix>* boneMatrices = nullptr;

    // Light colour, options, clipper and camera.
    float diffuseRed = 0.0f, diffuseGreen = 0.0f, diffuseBlue = 0.0f;
    float ambientRed = 0.0f, ambientGreen = 0.0f, ambientBlue = 0.0f;
    float lightRange = 0.0f, lightFalloff = 0.0f;
    int lightOption = 0;
    int backFaceCull = 1;
    Clipping3d* clipper = nullptr;
    float apertureHeight = 0.0f, pixelAspect = 0.0f, zoomFactor = 0.0f;
    float frustumFar = 0.0f, frustumNear = 0.0f, frustumHalfHeight = 0.0f, frustumHalfWidth = 0.0f;
    ObjectLinkedList<LwoLoader>* meshCache = nullptr;
    EngineObject3d* camera = nullptr;
    unsigned char zBuffer = 1;
    Math3d math3d;
    Collision collision;
    unsigned char directionMovement = 0;
    unsigned char directionMovementKeyBoard = 1;
    Object3d* ownerGroup = nullptr;

    // Spare fields of the record: nothing reads them. reset() zeroes the ints
    // and the flag, makes the three matrices identity and nulls the work
    // lists, which nothing allocates but clear() would release; only the
    // light constructor makes the two light matrices identity.
    int boneListSpare[2] = {};
    int lineMovementSpare[4] = {};
    int meshCacheSpare[2] = {};
    unsigned char meshCacheSpareFlag = 0;
    float spareMatrices[3][4][4];
    ObjectLinkedList<FloatArrayList>* spareWorkLists[5] = {};
    float lightSpareMatrices[2][4][4] = {};

private:
    // The walks' member list, kept between frames so a walk allocates only
    // when its chain is longer than any before.
    std::vector<EngineObject3d*> chainWork;
    enum class ChainKind { Object, Light, Camera };
    // One chain member: identity linkMatrix, then the walk's start.
    void startChainMember(ChainKind kind, bool isWalker);
    // The cross-group chain from this item; false when a group index names
    // no group (the walk is abandoned).
    bool collectGroupChain(ChainKind kind, ObjectArrayList<Object3d>* groups, std::vector<EngineObject3d*>& chain);
    // Bone chain from this item up through bones of the same owner, across
    // groups or inside the group; false when a group index names no group.
    bool collectBoneChain(bool across, std::vector<EngineObject3d*>& chain);
    // Rest world matrix through the bone chain.
    void restWalk(bool across);
    // Motion start by type, bones from their rest values when rest is set.
    void startBoneMember(bool rest);

    // Shared steps of the local and chain starts.
    void readPlacement(SplineOrLinearHandler* m);
    void readSizes(SplineOrLinearHandler* m, bool unit);
    void buildPivotRotation(SplineOrLinearHandler* m, float rotation[4][4], float pivotB[4][4],
                            float pivotH[4][4], float pivotP[4][4]);
    void buildSet(SplineOrLinearHandler* m, float bankM[4][4], float headingM[4][4], float pitchM[4][4],
                  float pivotM[4][4], float positionM[4][4], float rotation[4][4], float pivotB[4][4],
                  float pivotH[4][4], float pivotP[4][4]);
    void productP(float result[4][4]);
    void startLocal(bool unitSize);
    void startChain(bool unitSize);
    // The local start of this item's type (preCalcMotionFrame's step).
    // Named lookup: the first entry keyed name that holds a motion.
    SplineOrLinearHandler* findMotion(String& name) const;
};
