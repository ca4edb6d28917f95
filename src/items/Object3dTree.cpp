// Parent references of the children, the size and matrix passes down the
// group's parent tree, and their stored pair lists.
#include "EngineObject3d.h"
#include "Matris.h"
#include "Object3d.h"
#include "Object3dChildObject.h"
#include "SplineOrLinearHandler.h"

#include <algorithm>

namespace {

// 1-based parent position of an item's current motion, -1 without one.
int parentOf(EngineObject3d const* item)
{
    return item && item->currentMotion ? item->currentMotion->parentIndex : -1;
}

// Only the translation row, entries [3][0] to [3][2], is copied; the rest of m, including [3][3],
// stays as it was.
void setRow3(float m[4][4], const float from[4][4])
{
    m[3][0] = from[3][0];
    m[3][1] = from[3][1];
    m[3][2] = from[3][2];
}

}  // namespace

// Counts children that have a current motion and match type (bones only when owned by owner) and
// returns the 1-based slot of the number-th match, or -1 when there are fewer. Example: matches at
// slots 1 and 4 with number 2 give 5.
int Object3d::countedChild(int type, int number, EngineObject3d* owner)
{
    int seen = 0;
    for (int i = 0; i < children->getSize(); i++) {
        EngineObject3d* item = children->getObject(i);
        if (!item || !item->currentMotion || item->type != type)
            continue;
        if (type == EngineObject3d::Bone && item->boneOwnerItem != owner)
            continue;
        if (++seen == number)
            return i + 1;
    }
    return -1;
}

// owner is a 1-based count among Mesh children, counted whether or not they have a motion; a
// bone's number then counts only that mesh's bones.
int Object3d::findParentObject(int owner, int type, int number)
{
    if (type != EngineObject3d::Bone)
        return countedChild(type, number, nullptr);
    // The bone's owner: the owner-th child of type 1.
    int meshes = 0;
    for (int i = 0; i < children->getSize(); i++) {
        EngineObject3d* item = children->getObject(i);
        if (item && item->type == EngineObject3d::Mesh && ++meshes == owner)
            return countedChild(EngineObject3d::Bone, number, item);
    }
    return -1;
}

void Object3d::correctParentName()
{
    // A named parent becomes the 1-based slot of the first child with that name, and a name not
    // found leaves the old index. Without a name, a non-root index (-1 means root) is recomputed
    // from the owner, type and number counts, and that count can itself yield -1.
    for (int i = 0; i < children->getSize(); i++) {
        EngineObject3d* item = children->getObject(i);
        SplineOrLinearHandler* m = item ? item->currentMotion : nullptr;
        if (!m)
            continue;
        if (m->parentByName) {
            const int j = children->getObjectIndexByName(m->parentName);
            if (j >= 0)
                m->parentIndex = j + 1;
        } else if (m->parentIndex != -1) {
            m->parentIndex = findParentObject(m->boneOwnerNumber, m->parentType, m->parentNumber);
        }
    }
    // Bones get the child list and their rest position only after every parent index has been
    // settled above.
    for (int i = 0; i < children->getSize(); i++) {
        EngineObject3d* item = children->getObject(i);
        if (item && item->type == EngineObject3d::Bone) {
            item->groupChildren = children;
            item->preCalcBoneRestPostion();
        }
    }
}

void Object3d::calculateParent(EngineObject3d* parent, EngineObject3d* child)
{
    // The child's matrix is copied first because the product is written back into
    // child->worldMatrix; the copy keeps the original as input.
    Matris::copy4x4Matris(child->worldMatrix, workMatrixA);
    Matris::mul4x4MatrisParent(workMatrixA, parent->worldMatrix, child->worldMatrix);
}

void Object3d::calculateParentWithPositionOnly(EngineObject3d* parent, EngineObject3d* child)
{
    // The full product goes to workMatrixC, but only its translation reaches workMatrixB. The
    // child's own matrix, with its translation zeroed, is then multiplied by B, so the child keeps
    // its other rows and takes its position from the combined result.
    Matris::clear4x4Matris(workMatrixB);
    Matris::copy4x4Matris(child->worldMatrix, workMatrixA);
    Matris::mul4x4MatrisParent(workMatrixA, parent->worldMatrix, workMatrixC);
    setRow3(workMatrixB, workMatrixC);
    workMatrixA[3][0] = workMatrixA[3][1] = workMatrixA[3][2] = 0.0f;
    Matris::mul4x4MatrisParent(workMatrixA, workMatrixB, child->worldMatrix);
}

void Object3d::calculateParentCamera(EngineObject3d* parent, EngineObject3d* child)
{
    EngineObject3d* camera = child->parentCamera;
    if (!camera)
        return;
    // The camera's matrix is inverted, its translation is replaced by the parent's, and the
    // child's matrix is multiplied by it; a child whose camera is unset is left as it was.
    Matris::clear4x4Matris(workMatrixA);
    Matris::copy4x4Matris(camera->worldMatrix, workMatrixB);
    Matris::inverse4x4Matris(workMatrixB);
    setRow3(workMatrixB, parent->worldMatrix);
    Matris::copy4x4Matris(child->worldMatrix, workMatrixA);
    Matris::clear4x4Matris(child->worldMatrix);
    Matris::mul4x4Matris(workMatrixA, workMatrixB, child->worldMatrix);
}

void Object3d::applyRelation(int mode, EngineObject3d* parent, EngineObject3d* child, bool checking)
{
    // Mode 1 multiplies sizes, and any other mode combines matrices. Checking picks the camera or
    // position-only form and raises the flags that later replays use to decide whether checking is
    // needed.
    if (mode == 1) {
        child->sizeX *= parent->sizeX;
        child->sizeY *= parent->sizeY;
        child->sizeZ *= parent->sizeZ;
        return;
    }
    if (!checking) {
        calculateParent(parent, child);
    } else if (child->parentCamera) {
        hasCameraParent = 1;
        calculateParentCamera(parent, child);
    } else if (child->positionOnly) {
        hasPositionOnly = 1;
        calculateParentWithPositionOnly(parent, child);
    } else {
        calculateParent(parent, child);
    }
}

int Object3d::parentMulListInit(int mode)
{
    ObjectArrayList<Object3dChildObject>* pairs = mode == 0 ? parentPairList0 : mode == 1 ? parentPairList1 : nullptr;
    if (pairs) {
        // Without camera or position-only pairs the plain relation serves all.
        const bool checking = mode == 0 && (hasCameraParent || hasPositionOnly);
        // Pairs sit at even and odd slots, parent then child, in the order they were found, so on
        // replay a parent is combined before its own children; a trailing odd entry is ignored.
        for (int i = 0; i + 1 < pairs->size; i += 2) {
            Object3dChildObject* parent = pairs->getObject(i);
            Object3dChildObject* child = pairs->getObject(i + 1);
            if (parent && child && parent->item && child->item)
                applyRelation(mode, parent->item, child->item, checking);
        }
    }
    // Returns 1 only once both lists exist, which ends every later treeSortParentObject call
    // early.
    return parentPairList0 && parentPairList1 ? 1 : 0;
}

void Object3d::treeSortParentObject(int mode)
{
    const int n = children->getSize();
    // A single child has no relations, and modes other than 0 and 1 or a frozen group are ignored.
    if (n == 1 || updateOneTime == 2 || (mode != 0 && mode != 1))
        return;
    ObjectArrayList<Object3dChildObject>*& stored = mode == 0 ? parentPairList0 : parentPairList1;
    // A list already stored was just replayed; searching again would apply
    // its relations twice.
    if (parentMulListInit(mode) == 1 || stored)
        return;

    // Every pair's child is a different non-root child: n - 1 pairs at most.
    auto* pairs = new ObjectArrayList<Object3dChildObject>(n > 1 ? 2 * (n - 1) : 0);
    stored = pairs;
    hasCameraParent = 0;
    hasPositionOnly = 0;

    int k = 0;
    // The search runs breadth-first from each root child (parent index -1), so a parent is
    // combined before its own children. Example: A a root, B with parent 1 and C with parent 2
    // give pairs (A, B) and (B, C), and k = 4. Children not reachable from a root get no pair.
    for (int r = 0; r < n; r++) {
        EngineObject3d* top = children->getObject(r);
        if (!top || !top->currentMotion || top->currentMotion->parentIndex != -1)
            continue;
        nextLevel.assign(1, r);
        while (!nextLevel.empty()) {
            level.swap(nextLevel);
            nextLevel.clear();
            for (int p : level) {
                EngineObject3d* parent = children->getObject(p);
                if (!parent)
                    continue;
                for (int j = 0; j < n; j++) {
                    EngineObject3d* child = children->getObject(j);
                    // The bound on k stops writing once the list's size is full.
                    if (!child || !child->currentMotion || parentOf(child) != p + 1 || k + 1 >= pairs->size)
                        continue;
                    pairs->setObject(new Object3dChildObject(parent), k);
                    pairs->setObject(new Object3dChildObject(child), k + 1);
                    k += 2;
                    applyRelation(mode, parent, child, true);
                    nextLevel.push_back(j);
                }
            }
        }
    }
    pairs->size = k;
    // The level lists are released only when both modes have stored their lists.
    if (parentPairList0 && parentPairList1) {
        level = std::vector<int>();
        nextLevel = std::vector<int>();
    }
}

void Object3d::resizeTree()
{
    // Deleting both pair lists makes the next tree sort of each mode search and store again; the
    // level lists get room for one more than the child count.
    const std::size_t n = static_cast<std::size_t>(children->getSize()) + 1;
    // Room doubles, so that a group filled one item at a time stays linear.
    for (std::vector<int>* list : {&level, &nextLevel}) {
        list->clear();
        if (list->capacity() < n)
            list->reserve(std::max(n, 2 * list->capacity()));
    }
    delete parentPairList0;
    delete parentPairList1;
    parentPairList0 = nullptr;
    parentPairList1 = nullptr;
}

void Object3d::reserveTree()
{
    for (int i = 0; i < children->getSize(); i++) {
        EngineObject3d* item = children->getObject(i);
        if (item && item->type == EngineObject3d::Mesh) {
            item->reserveTreeObject3dChild();
            // Each Mesh child's world matrix restarts from its link matrix.
            Matris::copy4x4Matris(item->linkMatrix, item->worldMatrix);
        }
    }
}
