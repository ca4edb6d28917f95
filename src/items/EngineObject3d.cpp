/*
 * Builds, tears down and configures scene items. The typed constructor runs reset(), which gives
 * every field its initial value and allocates the three rule lists, then stores the shared scene
 * references and allocates by type: a motion list for bones and meshes, a bone list and clipper
 * for meshes, a default motion for line meshes. The destructor calls clear(), which releases what
 * the item owns, then deletes the clipper. The other methods pick meshes from the cache, raise
 * load levels, store light and camera values and walk parent groups for the proportional flag.
 */
#include "EngineObject3d.h"

#include "AnotherRootObject.h"
#include "Bone3dMatrix.h"
#include "CollisionObject.h"
#include "CollisionObjectObject.h"
#include "Engine3dSettings.h"
#include "LwoLoader.h"
#include "Matris.h"
#include "Object3d.h"
#include "Object3dChildObject.h"
#include "PointListObject.h"
#include "SGI.h"
#include "SGIObject.h"
#include "SplineOrLinearHandler.h"

#include <cmath>
#include <vector>

namespace {

// Single-precision pi/180, as the light angles are converted.
constexpr float kDegToRad = 0.017453292f;

// Deletes and nulls, so a pointer released twice, or never allocated, costs nothing: deleting null
// does nothing.
template <class List>
void release(List*& list)
{
    delete list;  // the lists delete their elements and keys
    list = nullptr;
}

}  // namespace

EngineObject3d::EngineObject3d(int type, ObjectLinkedList<SGI>* textures, ScreenHandler* screenHandler,
                               ObjectLinkedList<LwoLoader>* meshCache, ObjectArrayList<Object3d>* sceneGroups,
                               ObjectArrayList<EngineObject3d>* groupChildren, bool isLine, float x1, float y1,
                               float z1, float x2, float y2, float z2, Object3d* ownerGroup)
{
    // reset() must come first: it sets type to 0 and nulls the shared references, so these
    // assignments follow it.
    reset();
    this->ownerGroup = ownerGroup;
    this->sceneGroups = sceneGroups;
    this->groupChildren = groupChildren;
    this->screenHandler = screenHandler;
    this->textures = textures;
    this->meshCache = meshCache;
    this->isLine = isLine ? 1 : 0;
    this->type = type;

    // Types other than 1 to 4 allocate nothing beyond the rule lists.
    switch (type) {
    case Bone:
        motions = new ObjectLinkedList<SplineOrLinearHandler>();
        break;
    case Camera:
        parentOption = 0;
        Matris::clear4x4Matris(movementMatrix);
        moveBackward = 0;
        moveForward = 0;
        break;
    case Light:
        degToRad = kDegToRad;
        edgeCos = 0.0f;
        coneCos = 0.0f;
        lightType = 0;
        moveBackward = 0;
        moveForward = 0;
        Matris::clear4x4Matris(movementMatrix);
        visible = 1;
        for (auto& m : lightSpareMatrices)
            Matris::clear4x4Matris(m);
        break;
    case Mesh:
        motions = new ObjectLinkedList<SplineOrLinearHandler>();
        // A line item gets its own motion, keyed "default", with every channel from PositionX to
        // Bank at 0 and the size channels at 1, so it has no offset or rotation and unit size; the
        // list owns it and currentMotion only points at it.
        if (isLine) {
            lineVisible = 1;
            auto* line = new SplineOrLinearHandler(SplineOrLinearHandler::StandardChannels);
            for (int i = SplineOrLinearHandler::PositionX; i <= SplineOrLinearHandler::Bank; i++)
                line->empty(i, 0.0f);
            for (int i = SplineOrLinearHandler::SizeX; i <= SplineOrLinearHandler::SizeZ; i++)
                line->empty(i, 1.0f);
            currentMotion = line;
            lineStartX = x1;
            lineStartY = y1;
            lineStartZ = z1;
            lineEndX = x2;
            lineEndY = y2;
            lineEndZ = z2;
            // White in 0x00RRGGBB.
            lineColour = 0xFFFFFF;
            motions->addLast(line, String("default"));
        }
        // Only meshes get a bone list and a clipper; the clipper is freed by the destructor, not
        // by clear().
        boneList = new ObjectLinkedList<Object3dChildObject>();
        clipper = new Clipping3d();
        break;
    default:
        break;
    }
}

// Every field takes its initial value, so destroying such an item releases
// only what reset() created.
EngineObject3d::EngineObject3d() { reset(); }

EngineObject3d::~EngineObject3d()
{
    clear();
    delete clipper;
    clipper = nullptr;
}

void EngineObject3d::reset()
{
    precision = 0;
    type = 0;
    clipper = nullptr;
    boneMatrices = nullptr;
    boneList = nullptr;
    boneWorkX = boneWorkY = boneWorkZ = nullptr;
    startItem = endItem = nullptr;
    treeList = nullptr;
    anotherRoot = nullptr;
    boneVertexCache1 = boneVertexCache2 = boneVertexCache3 = boneVertexCache4 = boneVertexCache5 = nullptr;
    boneVertexCache6 = nullptr;
    boneVertexCache7 = boneVertexCache8 = boneVertexCache9 = nullptr;
    motions = nullptr;
    currentMotion = baseMotion = nullptr;
    mesh = boneOwner = nullptr;
    cameraItem = camera = parentCamera = boneOwnerItem = nullptr;
    textures = nullptr;
    screenHandler = nullptr;
    meshCache = nullptr;
    sceneGroups = nullptr;
    groupChildren = nullptr;
    ownerGroup = nullptr;
    movementGroup = nullptr;
    selectedCollisionRule = nullptr;

    for (auto* m : {chainPivotRotation, chainPivotBank, chainPivotHeading, chainPivotPitch, chainBank, chainHeading,
                    chainPitch, chainPivotTranslation, chainPositionTranslation, linkMatrix, modelViewMatrix,
                    worldMatrix, pivotRotation, pivotBank, pivotHeading, pivotPitch, bankMatrix, headingMatrix,
                    pitchMatrix, pivotTranslation, positionTranslation, sightMatrix1, sightMatrix2, sightMatrix3,
                    sightMatrix4, sightMatrix5, sightMatrix6, workMatrix1, workMatrix2, workMatrix3, workMatrix4,
                    movementMatrix, lightParentMatrix, storedRotationMatrix, collisionStoredRotationMatrix,
                    boneInverseRestMatrix})
        Matris::clear4x4Matris(m);
    for (auto& m : spareMatrices)
        Matris::clear4x4Matris(m);

    nullObject = 1;
    pivotRotationPending = 1;
    heading = pitch = bank = 0.0f;
    positionX = positionY = positionZ = 0.0f;
    sizeX = sizeY = sizeZ = 1.0f;
    previousSizeX = previousSizeY = previousSizeZ = 1.0f;
    defaultPositionX = defaultPositionY = defaultPositionZ = 0.0f;
    defaultHeading = defaultPitch = defaultBank = 0.0f;
    lighting = 1;
    visible = 1;
    zBuffer = 1;
    directionMovementKeyBoard = 1;
    directionMovement = 0;
    movementStepSpeed = 100.0f;
    movementAnimationSpeed = 1.0f;

    lineVisible = 0;
    lineStartX = lineStartY = lineStartZ = 0.0f;
    lineEndX = lineEndY = lineEndZ = 0.0f;
    lineColour = 0;
    startEndDuration = startEndStartTime = startEndEndTime = 0.0f;
    startEndStartMode = startEndEndMode = 0;
    movementHeading = movementPitch = movementBank = 0.0f;
    movementValueB = movementSpeed = 0.0f;
    storedMovementHeading = storedMovementPitch = storedMovementBank = 0.0f;
    for (unsigned char& flag : storedMovementFlags)
        flag = 0;
    startPointX = startPointY = startPointZ = 0.0f;
    endPointX = endPointY = endPointZ = 0.0f;
    positionOnly = transparent = transparentZWrite = 0;
    boneRestPositionX = boneRestPositionY = boneRestPositionZ = 0.0f;
    boneRestHeading = boneRestPitch = boneRestBank = boneRestLength = 0.0f;
    motionHold = 0.0f;
    storedDefaultPositionX = storedDefaultPositionY = storedDefaultPositionZ = 0.0f;
    storedDefaultHeading = storedDefaultPitch = storedDefaultBank = 0.0f;
    storedCollisionSceneFrame = 0.0f;
    collisionFlag1 = collisionFlag2 = collisionFlag3 = 0;
    movementFlag1 = movementFlag2 = movementFlag3 = movementFlag4 = movementFlag5 = 0;
    movementCountdown = 0.0f;
    showBoneA = showBoneB = 0;
    boneActive = 0;
    boneStrength = scaleBoneStrength = 0.0f;
    boneFalloffType = 0;
    bonePreCalculated = 0;
    angleAfterPlaneSet = 0;
    apertureHeight = pixelAspect = zoomFactor = 0.0f;
    frustumFar = frustumNear = frustumHalfHeight = frustumHalfWidth = 0.0f;
    boneListSpare[0] = boneListSpare[1] = 0;
    meshCacheSpare[0] = meshCacheSpare[1] = 0;
    for (int& spare : lineMovementSpare)
        spare = 0;
    meshCacheSpareFlag = 0;
    for (auto*& list : spareWorkLists)
        list = nullptr;

    name = String();
    groupName = String();

    // Allocated for every type, so lights and cameras have the lists too; removedCollisionRules
    // keeps its null initializer.
    collisionRules = new ObjectArrayList<CollisionObject>();
    visibilityRules = new ObjectArrayList<CollisionObject>();
    ruleWrappers = new ObjectArrayList<CollisionObjectObject>();

    // Copied once at construction: later changes to the settings reach only items created after
    // them.
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    lightOption = settings->lightOption;
    backFaceCull = settings->backFaceCull;

    proportional = 0;
    proportionalChecked = 0;
}

void EngineObject3d::clear()
{
    release(boneMatrices);
    release(boneList);
    release(boneWorkX);
    release(boneWorkY);
    release(boneWorkZ);
    release(treeList);
    // With a motion list, currentMotion points into it, so deleting it as well would free it
    // twice.
    if (motions) {
        release(motions);
    } else {
        // A light's or camera's motion is in no list: the item holds it alone.
        delete currentMotion;
    }
    currentMotion = nullptr;
    // baseMotion is only forgotten, never deleted here.
    baseMotion = nullptr;
    release(collisionRules);
    release(ruleWrappers);
    release(anotherRoot);
    release(visibilityRules);
    release(removedCollisionRules);
    release(boneVertexCache1);
    release(boneVertexCache2);
    release(boneVertexCache3);
    release(boneVertexCache4);
    release(boneVertexCache5);
    release(boneVertexCache6);
    release(boneVertexCache7);
    release(boneVertexCache8);
    release(boneVertexCache9);
    for (auto*& list : spareWorkLists)
        release(list);
}

void EngineObject3d::setMotion(SplineOrLinearHandler* h)
{
    if (motions)
        return;
    // Handing back the motion already held keeps it instead of deleting it.
    if (currentMotion != h)
        delete currentMotion;
    currentMotion = h;
}

void EngineObject3d::setCamera(EngineObject3d* cam)
{
    cameraItem = cam;
    camera = cam;
}

void EngineObject3d::lwoLoad(LwoLoader* m)
{
    // nullObject is cleared even when m is null.
    mesh = m;
    nullObject = 0;
}

void EngineObject3d::setNullObject(String& n)
{
    name = n;
    nullObject = 1;
}

void EngineObject3d::updateLwoObject()
{
    // Only clears nullObject; an item without a mesh keeps whatever flag it had.
    if (mesh)
        nullObject = 0;
}

void EngineObject3d::selectLwoObject(String& n)
{
    if (!meshCache)
        return;
    // A miss stores null in mesh, dropping the previous mesh, while nullObject keeps its value.
    mesh = meshCache->getObjectByName(n);
    if (mesh)
        nullObject = 0;
}

ObjectLinkedList<SGIObject>* EngineObject3d::getTextureUsedList()
{
    return mesh ? mesh->meshTextures : nullptr;
}

void EngineObject3d::checkWhichTexturesMostUsed()
{
    ObjectLinkedList<SGIObject>* used = getTextureUsedList();
    if (!used)
        return;
    // Entries without an image are skipped; an image reached through two entries is counted twice.
    for (int i = 0; i < used->getSize(); i++) {
        SGIObject* entry = used->getObject(i);
        if (entry && entry->image)
            entry->image->addTimesUsed();
    }
}

void EngineObject3d::loadLwoForObjectChild(bool a, bool b)
{
    if (!mesh)
        return;
    // Example: state 1 with b set gives level 3, so the mesh is loaded and the state becomes 3;
    // state 2 with only a set stays 2 and nothing loads. The state is stored after the load call.
    const int level = LwoLoader::raisedLoadLevel(mesh->textureLoadState, a, b);
    if (level == mesh->textureLoadState)
        return;
    mesh->existElseLoad();
    mesh->textureLoadState = level;
}

void EngineObject3d::loadTextureForObjectChild(bool a, bool b)
{
    if (mesh)
        mesh->loadTextures(getTextureUsedList(), a, b);
}

void EngineObject3d::loadLwoAndTextureForObjectChild(bool a, bool b)
{
    loadLwoForObjectChild(a, b);
    loadTextureForObjectChild(a, b);
}

void EngineObject3d::setDiffuseColour(float r, float g, float b)
{
    diffuseRed = r;
    diffuseGreen = g;
    diffuseBlue = b;
}

void EngineObject3d::setAmbientColour(float r, float g, float b)
{
    ambientRed = r;
    ambientGreen = g;
    ambientBlue = b;
}

void EngineObject3d::setConeAngle(float degrees)
{
    // Example: 60 degrees stores about 0.5, 0 degrees stores 1.
    const float radians = degrees * kDegToRad;
    coneCos = static_cast<float>(std::cos(static_cast<double>(radians)));
}

void EngineObject3d::setEdgeAngle(float degrees)
{
    const float radians = degrees * kDegToRad;
    edgeCos = static_cast<float>(std::cos(static_cast<double>(radians)));
}

int EngineObject3d::checkProportional(ObjectArrayList<Object3d>* groups)
{
    SplineOrLinearHandler* m = currentMotion;
    if (!m || !m->proportional)
        return 0;
    // Each group is entered at most once, so a cycle of parent groups ends.
    std::vector<Object3d*> visited;
    for (;;) {
        const int index = m->parentGroupIndex;
        // Indices are 1-based, so index 3 reads groups->getObject(2); 0 and -1 name no group and
        // end the walk with 1, as does a group without a root.
        Object3d* group = groups && index > 0 ? groups->getObject(index - 1) : nullptr;
        if (!group || !group->root)
            return 1;
        // Linear search of the groups already entered; a repeat means a cycle and ends the walk
        // with 1.
        for (Object3d* seen : visited) {
            if (seen == group)
                return 1;
        }
        visited.push_back(group);
        // The next link is the current motion of the parent group's root; its parentGroupIndex
        // drives the following step.
        m = group->root->currentMotion;
        if (!m || !m->proportional)
            return 0;
    }
}
