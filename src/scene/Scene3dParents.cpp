// Parent order of the groups: parent references resolved to group-list
// positions, the breadth-first parent-before-child order recorded as
// (parent root, child root) pairs and replayed every frame.
#include "Scene3d.h"

#include "EngineObject3d.h"
#include "M.h"
#include "Matris.h"
#include "Object3d.h"
#include "Object3dChildObject.h"
#include "Object3dObject.h"
#include "SplineOrLinearHandler.h"

namespace {

// Ends a queue of group positions.
constexpr int queueEnd = -2;

// Returns null when the slot holds no group.
EngineObject3d* rootOf(ObjectArrayList<Object3d>* groups, int i)
{
    Object3d* group = groups->getObject(i);
    return group ? group->root : nullptr;
}

SplineOrLinearHandler* rootMotion(ObjectArrayList<Object3d>* groups, int i)
{
    EngineObject3d* root = rootOf(groups, i);
    return root ? root->currentMotion : nullptr;
}

}  // namespace

void Scene3d::correctParentName()
{
    if (!groupList)
        return;
    // Index references (any value other than -1) are resolved again from the owner number, type
    // and number. Name references become the 1-based position of the named group. A value of -1
    // stays, marking a group with no parent.
    for (int i = 0; i < groupList->size; ++i) {
        SplineOrLinearHandler* motion = rootMotion(groupList, i);
        if (!motion)
            continue;
        if (!motion->parentByName) {
            if (motion->parentGroupIndex != -1)
                motion->parentGroupIndex = findParentObject(motion->parentGroupBoneOwnerNumber,
                                                            motion->parentGroupType, motion->parentGroupNumber);
        } else {
            // A name that matches no group keeps the reference the file gave.
            const int found = groupList->getObjectIndexByName(motion->parentName);
            if (found >= 0)
                motion->parentGroupIndex = found + 1;
        }
    }
    // Bones get the group list and their rest position only after every reference above is
    // resolved.
    for (int i = 0; i < groupList->size; ++i) {
        EngineObject3d* root = rootOf(groupList, i);
        if (root && root->type == EngineObject3d::Bone) {
            root->sceneGroups = groupList;
            root->preCalcBoneRestPostion();
        }
    }
}

void Scene3d::resizeTreeSort()
{
    const int n = groupList ? groupList->size : 0;
    // Records the group count the work arrays are sized for. Each array holds n + 1 ints: room for
    // a full level plus the queueEnd marker.
    treeSortGroupCount = n;
    M::freex(treeSortArray1, treeSortArray1MemoryId);
    M::freex(treeSortArray2, treeSortArray2MemoryId);
    const unsigned bytes = static_cast<unsigned>(n + 1) * sizeof(int);
    treeSortArray1 = static_cast<int*>(M::mallocx(bytes, &treeSortArray1MemoryId));
    treeSortArray2 = static_cast<int*>(M::mallocx(bytes, &treeSortArray2MemoryId));

    if (drawList) {
        // Each slot's object pointer is cleared before the draw list is deleted; the groups
        // themselves stay in groupList.
        for (int i = 0; i < drawList->size; ++i) {
            if (drawList->slots[i])
                drawList->slots[i]->object = nullptr;
        }
        delete drawList;
    }
    drawList = new ObjectArrayList<Object3d>(n);

    delete outsideGroupList;
    outsideGroupList = new ObjectArrayList<Object3dObject>(n);
    outsideGroupCount = 0;
    const String insideBox("insidebox");
    // outsideGroupList is packed from 0. It holds every group without an insidebox child, plus the
    // group whose root is directionMovementItem even when that group has one.
    for (int i = 0; i < n; ++i) {
        Object3d* group = groupList->getObject(i);
        if (!group)
            continue;
        const bool inside = group->children && group->children->getObjectByName(insideBox);
        if (!inside || (group->root && group->root == directionMovementItem)) {
            outsideGroupList->setObject(new Object3dObject(group), outsideGroupCount);
            ++outsideGroupCount;
        }
    }

    // Dropping the pair list makes the next treeSortParentObject rebuild the parent order for the
    // new groups.
    delete parentPairList;
    parentPairList = nullptr;
}

void Scene3d::treeSortParentObject(int mode)
{
    const int n = groupList ? groupList->size : 0;
    // A single group has no pairs. An empty group list goes on and records none.
    if (n == 1)
        return;
    if (!parentPairList) {
        // The walk reads the group list only as far as both it and the work
        // arrays reach (a group added without resizeTreeSort is left out).
        const int count = treeSortGroupCount < n ? treeSortGroupCount : n;
        if (!treeSortArray1 || !treeSortArray2) {
            M::freex(treeSortArray1, treeSortArray1MemoryId);
            M::freex(treeSortArray2, treeSortArray2MemoryId);
            const unsigned bytes = static_cast<unsigned>(count + 1) * sizeof(int);
            treeSortArray1 = static_cast<int*>(M::mallocx(bytes, &treeSortArray1MemoryId));
            treeSortArray2 = static_cast<int*>(M::mallocx(bytes, &treeSortArray2MemoryId));
        }
        // A tree over n groups has at most n - 1 pairs.
        parentPairList = new ObjectArrayList<Object3dChildObject>(2 * n);
        // p counts entries, two per pair: the parent at p and the child at p + 1.
        int p = 0;
        int* queueA = treeSortArray1;
        int* queueB = treeSortArray2;
        for (int i = 0; i < count && queueA && queueB; ++i) {
            SplineOrLinearHandler* top = rootMotion(groupList, i);
            // Each walk starts at a top group, one whose parentGroupIndex is -1.
            if (!top || top->parentGroupIndex != -1)
                continue;
            queueB[0] = i;
            queueB[1] = queueEnd;
            // Breadth first, one level per pass. queueB is copied to queueA and emptied, then
            // refilled with every group whose 1-based parent index names a group of that level.
            // For example, group 0 as top, group 1 with parent index 1 and group 2 with parent
            // index 2 give levels {0}, {1}, {2} and pairs (0,1), (1,2).
            while (queueB[0] != queueEnd) {
                int length = 0;
                while (queueB[length] != queueEnd) {
                    queueA[length] = queueB[length];
                    ++length;
                }
                queueA[length] = queueEnd;
                int filled = 0;
                queueB[0] = queueEnd;
                for (int k = 0; k < length; ++k) {
                    const int a = queueA[k];
                    for (int j = 0; j < count; ++j) {
                        SplineOrLinearHandler* motion = rootMotion(groupList, j);
                        if (!motion)
                            continue;
                        // Compared 1-based: an index from the file may be any int.
                        EngineObject3d* parent = motion->parentGroupIndex == a + 1 ? rootOf(groupList, a) : nullptr;
                        if (!parent)
                            continue;
                        EngineObject3d* child = rootOf(groupList, j);
                        // The child is combined here while building, after its parent's own
                        // combination, so the build frame needs no replay.
                        calculateParent(parent, child);
                        parentPairList->setObject(new Object3dChildObject(parent), p);
                        parentPairList->setObject(new Object3dChildObject(child), p + 1);
                        p += 2;
                        // Every group reached is reached once (its one parent
                        // is reached once), so a level never outgrows count.
                        if (filled < count) {
                            queueB[filled++] = j;
                            queueB[filled] = queueEnd;
                        }
                    }
                }
            }
        }
        // Trims the list to the entries written.
        parentPairList->size = p < parentPairList->size ? p : parentPairList->size;
        // The work arrays are freed once the order is built; the block above allocates them again
        // when the list is next rebuilt.
        M::freex(treeSortArray1, treeSortArray1MemoryId);
        M::freex(treeSortArray2, treeSortArray2MemoryId);
        treeSortArray1 = treeSortArray2 = nullptr;
        treeSortArray1MemoryId = treeSortArray2MemoryId = -1;
        // The build frame returns here, so mode matters only on later frames.
        return;
    }
    if (mode == 0)
        parentMulListInit(0);
}

int Scene3d::parentMulListInit(int mode)
{
    if (!parentPairList)
        return 0;
    // Returns 0 only when no order is built. A nonzero mode returns 1 without replaying.
    if (mode != 0)
        return 1;
    const int pairs = parentPairList->size / 2;
    // Pairs are replayed in recorded order, parents before their children, so each child combines
    // with its parent's matrix as it stands after that parent's own combination this frame.
    for (int k = 0; k < pairs; ++k) {
        Object3dChildObject* parent = parentPairList->getObject(2 * k);
        Object3dChildObject* child = parentPairList->getObject(2 * k + 1);
        if (parent && child && parent->item && child->item)
            calculateParent(parent->item, child->item);
    }
    return 1;
}

void Scene3d::calculateParent(EngineObject3d* parent, EngineObject3d* child)
{
    float work[4][4];
    // The child's matrix is copied first because it is also the output of the multiply.
    Matris::copy4x4Matris(child->worldMatrix, work);
    Matris::mul4x4MatrisParent(work, parent->worldMatrix, child->worldMatrix);
}

void Scene3d::calculateParent(Object3d* parent, Object3d* child)
{
    // Does nothing unless both groups and both roots exist.
    if (parent && child && parent->root && child->root)
        calculateParent(parent->root, child->root);
}

void Scene3d::calculateParentCamera(EngineObject3d* parent, EngineObject3d* camera)
{
    Matris::clear4x4Matris(cameraWorkMatrix);
    Matris::clear4x4Matris(cameraParentMatrix);
    // Both inputs are copied to the scene's work matrices, since camera->worldMatrix is
    // overwritten with the result.
    Matris::copy4x4Matris(camera->worldMatrix, cameraWorkMatrix);
    Matris::copy4x4Matris(parent->worldMatrix, cameraParentMatrix);
    // Option 1 follows the parent's rotation only.
    if (camera->parentOption == 1)
        cameraParentMatrix[3][0] = cameraParentMatrix[3][1] = cameraParentMatrix[3][2] = 0.0f;
    Matris::clear4x4Matris(camera->worldMatrix);
    // The camera's new matrix is the inverted parent matrix multiplied with the camera's former
    // matrix.
    Matris::inverse4x4Matris(cameraParentMatrix);
    Matris::mul4x4Matris(cameraParentMatrix, cameraWorkMatrix, camera->worldMatrix);
}

void Scene3d::calculateParentCamera(Object3d* parent, EngineObject3d* camera)
{
    if (parent && parent->root && camera)
        calculateParentCamera(parent->root, camera);
}
