// Bones and skinning: a bone's rest pose and raw vertex weights at load, the
// owner's normalised weights and skin matrices, and the per-frame deformed
// vertices (the weighted sum of each vertex under every bone's skin matrix).
#include "Bone3dMatrix.h"
#include "EngineObject3d.h"
#include "LwoLoader.h"
#include "Matris.h"
#include "Object3d.h"
#include "Object3dChildObject.h"
#include "PointListObject.h"
#include "Rotations.h"
#include "SplineOrLinearHandler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// Linear scan by pointer identity, used by the parent walk to notice an item it has already
// visited.
bool contains(std::vector<EngineObject3d*> const& items, EngineObject3d const* item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Number of extra multiplications by d^2 after the first d^2: 1/d^2, 1/d^4,
// 1/d^10 and 1/d^18 for falloff types 1, 2, 3 and 4 or more.
int falloffExponent(int falloffType)
{
    switch (falloffType) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 4;
    default:
        return falloffType >= 4 ? 8 : 0;  // 0 or less: the type minus 1, below 1
    }
}

// Returns the list stored first, or null when there is no collection; the bone code only ever
// reads the list kept under the first key.
FloatArrayList* firstList(ObjectLinkedList<FloatArrayList>* lists) { return lists ? lists->getObject(0) : nullptr; }

// The mesh a bone deforms: stored with its rest pose, and known from its
// owner before that, so that a bone listed before its parent still finds the
// parent among the bones of its owner.
LwoLoader* ownerMesh(EngineObject3d const* bone)
{
    // boneOwner is set once the rest pose is precalculated; before then the owner item's mesh
    // answers, so both cases compare equal.
    if (bone->boneOwner)
        return bone->boneOwner;
    return bone->boneOwnerItem ? bone->boneOwnerItem->mesh : nullptr;
}

}  // namespace

// A bone asked for its rest pose builds matrices from its stored rest values. Everything else,
// including a non-bone asked for rest, gets its animated pose from the spline or linear handler.
void EngineObject3d::startBoneMember(bool rest)
{
    if (type == Bone && rest)
        initMatrisForPreCalcBones();
    else
        startSplineOrLinearHandler();
}

// A non-bone is sent back through startBoneMember(false) and so ends in the spline handler. A bone
// gets matrices built from its rest heading, pitch, bank and position, with the pivot fixed at
// zero.
void EngineObject3d::initMatrisForPreCalcBones()
{
    if (type != Bone) {
        startBoneMember(false);
        return;
    }
    Rotations::makeObject3dMatris(boneRestHeading, boneRestPitch, boneRestBank, 0.0f, 0.0f, 0.0f, boneRestPositionX,
                                  boneRestPositionY, boneRestPositionZ, bankMatrix, headingMatrix, pitchMatrix,
                                  pivotTranslation, positionTranslation);
}

// Fills chain with this item first, then its ancestors of the same owner, nearest first, by
// following parent indices in currentMotion. Across groups, parentGroupIndex picks a scene group
// and the walk moves to its root; otherwise parentIndex picks a sibling in groupChildren. Both
// indices count from 1, so index 3 reads getObject(2), and 0 or a missing entry ends the walk.
// Returns false only when a group index names no group; chain then keeps what was gathered so far.
bool EngineObject3d::collectBoneChain(bool across, std::vector<EngineObject3d*>& chain)
{
    chain.assign(1, this);
    // Every item met, passed over or not, so a cycle of parents ends.
    std::vector<EngineObject3d*> seen{this};
    EngineObject3d* member = this;
    // The walk ends at the first item that has no motion.
    while (member->currentMotion) {
        EngineObject3d* next = nullptr;
        if (across) {
            const int index = member->currentMotion->parentGroupIndex;
            if (index == -1)
                break;
            Object3d* group = sceneGroups && index > 0 ? sceneGroups->getObject(index - 1) : nullptr;
            if (!group)
                return false;
            next = group->root;
        } else {
            const int index = member->currentMotion->parentIndex;
            next = groupChildren && index > 0 ? groupChildren->getObject(index - 1) : nullptr;
        }
        if (!next || contains(seen, next))
            break;
        seen.push_back(next);
        // Only bones of the same owner join; others are passed over.
        if (next->type == Bone && ownerMesh(next) == ownerMesh(this))
            chain.push_back(next);
        // The walk moves on even through an item it left out, so a bone beneath a non-bone item
        // still reaches its bone ancestors.
        member = next;
    }
    return true;
}

// Runs at most once per bone: once boneVertexCache1 exists, later calls return at once. If the
// mesh has no vertex arrays, the caches stay empty and the bone is never registered with its
// owner. Otherwise it poses the chain at rest, stores the inverse rest matrix, copies the rest
// vertices under the key "first", computes raw weights and finally adds the bone to the owner.
void EngineObject3d::preCalcBoneRestPostion()
{
    if (!boneOwnerItem || boneVertexCache1 || !boneOwnerItem->mesh)
        return;
    LwoLoader* ownerMesh = boneOwnerItem->mesh;
    boneOwner = ownerMesh;
    boneVertexCache1 = new ObjectLinkedList<FloatArrayList>();
    boneVertexCache2 = new ObjectLinkedList<FloatArrayList>();
    boneVertexCache3 = new ObjectLinkedList<FloatArrayList>();
    boneVertexCache4 = new ObjectLinkedList<FloatArrayList>();
    boneVertexCache5 = new ObjectLinkedList<FloatArrayList>();
    boneVertexCache6 = new ObjectLinkedList<PointListObject>();
    boneVertexCache7 = new ObjectLinkedList<FloatArrayList>();
    boneVertexCache8 = new ObjectLinkedList<FloatArrayList>();
    boneVertexCache9 = new ObjectLinkedList<FloatArrayList>();
    if (!ownerMesh->vertexX || !ownerMesh->vertexY || !ownerMesh->vertexZ)
        return;

    bonePreCalculated = 1;
    if (sceneGroups)
        preCalcBoneScene();
    else if (groupChildren)
        preCalcBone();
    // This must follow the walk: it inverts the world matrix the walk produced and leaves the base
    // and tip in workMatrix2 and workMatrix3.
    createBoneInverseMatrisForPreCalc();

    const int n = ownerMesh->transformedX ? ownerMesh->transformedX->size : ownerMesh->vertexX->size;
    String first("first");
    auto* x = new FloatArrayList(n);
    auto* y = new FloatArrayList(n);
    auto* z = new FloatArrayList(n);
    for (int i = 0; i < n; i++) {
        x->setFloat(ownerMesh->vertexX->getFloat(i), i);
        y->setFloat(ownerMesh->vertexY->getFloat(i), i);
        z->setFloat(ownerMesh->vertexZ->getFloat(i), i);
    }
    boneVertexCache1->addLast(x, first);
    boneVertexCache2->addLast(y, first);
    boneVertexCache3->addLast(z, first);
    // Zeroed lists that rotateBoneVertexWithWeight later fills with this bone's weighted, deformed
    // vertices.
    boneVertexCache7->addLast(new FloatArrayList(n), first);
    boneVertexCache8->addLast(new FloatArrayList(n), first);
    boneVertexCache9->addLast(new FloatArrayList(n), first);
    // Reads workMatrix2 and workMatrix3, so it has to come after
    // createBoneInverseMatrisForPreCalc.
    boneCalcWithBoneWeight(ownerMesh, first, *x, *y, *z);
    boneOwnerItem->addBone(this);
}

// Poses the whole chain at rest, then accumulates sizes and world matrices from the root down. The
// size loop makes each member hold the product of its own size and its ancestors' sizes. With X
// sizes 2, 3 and 4 from child to root, the middle member becomes 12 and the child 24.
void EngineObject3d::restWalk(bool across)
{
    std::vector<EngineObject3d*> chain;
    if (!collectBoneChain(across, chain))
        return;  // a group index naming no group abandons the walk
    for (EngineObject3d* member : chain)
        member->startBoneMember(true);
    // k runs from size-1 down to 1, so the parent at k is finished before the child at k-1 reads
    // it.
    for (std::size_t k = chain.size(); k-- > 1;) {
        chain[k - 1]->sizeX *= chain[k]->sizeX;
        chain[k - 1]->sizeY *= chain[k]->sizeY;
        chain[k - 1]->sizeZ *= chain[k]->sizeZ;
    }
    for (EngineObject3d* member : chain)
        member->mulTheMatrisTogetherForObjectAndBones();
    // Composes each child's world matrix with its already-composed parent, walking from the root
    // toward this bone.
    for (std::size_t k = chain.size(); k-- > 1;)
        Matris::mul4x4MatrisParent(chain[k - 1]->worldMatrix, chain[k]->worldMatrix, chain[k - 1]->worldMatrix);
}

void EngineObject3d::preCalcBone() { restWalk(false); }

void EngineObject3d::preCalcBoneScene() { restWalk(true); }

void EngineObject3d::createBoneInverseMatrisForPreCalc()
{
    // Translation is read from row 3 here and in the skinning code, so workMatrix3's row 3 is the
    // bone's tip at rest and workMatrix2's row 3 is its base.
    Matris::clear4x4Matris(workMatrix1);
    workMatrix1[3][2] = boneRestLength;  // one bone length along +Z
    Matris::copy4x4Matris(worldMatrix, workMatrix2);
    Matris::mul4x4Matris(workMatrix1, worldMatrix, workMatrix3);
    // Inverts in place, so worldMatrix holds the inverse rest matrix until the bone is posed
    // again.
    Matris::inverse4x4Matris(worldMatrix);
    Matris::copy4x4Matris(worldMatrix, boneInverseRestMatrix);
    Matris::copy4x4Matris(workMatrix3, linkMatrix);
    Matris::inverse4x4Matris(linkMatrix);
}

// Raw weight per vertex is the weight-map value divided by the distance from the bone's base-tip
// line raised to a falloff power. For falloff type 2 and distance 2, square is 4, q is 16, and the
// weight is one sixteenth of the map value. Raw weights go to cache 4, an empty list for
// normalised weights to cache 5, and an index list to cache 6, all under the given key.
void EngineObject3d::boneCalcWithBoneWeight(LwoLoader* m, String key, FloatArrayList& x, FloatArrayList& y,
                                            FloatArrayList& z)
{
    FloatArrayList* weightMap = m ? firstList(m->boneWeights) : nullptr;
    if (!weightMap || !boneVertexCache4 || !boneVertexCache5 || !boneVertexCache6)
        return;
    const int n = x.size;
    auto* raw = new FloatArrayList(n);
    boneVertexCache4->addLast(raw, key);
    boneVertexCache5->addLast(new FloatArrayList(n), key);
    // With no vertices, no index array is made and the loop below never writes to it.
    int* indices = n > 0 ? new int[static_cast<std::size_t>(n)] : nullptr;
    boneVertexCache6->addLast(new PointListObject(indices), key);

    // Base and tip of the bone at rest, from the inverse step before.
    const float* base = workMatrix2[3];
    const float* tip = workMatrix3[3];
    const int extra = falloffExponent(boneFalloffType);
    for (int i = 0; i < n; i++) {
        const double d = math3d.distanceFromLine(x.getFloat(i), y.getFloat(i), z.getFloat(i), base[0], base[1],
                                                 base[2], tip[0], tip[1], tip[2]);
        // In double: d^18 leaves a float's range for d below about 0.007.
        const double square = std::fabs(d * d);
        double q = square;
        for (int k = 0; k < extra; k++)
            q *= square;
        // A vertex lying on the bone line gets weight 0 rather than an infinite one.
        double weight = q == 0.0 ? 0.0 : 1.0 / q;
        weight *= weightMap->getFloat(i);
        // For very small distances 1/q can exceed a float's range, so it is clamped before
        // narrowing.
        raw->setFloat(static_cast<float>(std::clamp(weight, -double(FLT_MAX), double(FLT_MAX))), i);
        indices[i] = i;
    }
}

// Does nothing when this item has no bone list; each bone is filed under its name.
void EngineObject3d::addBone(EngineObject3d* bone)
{
    if (boneList && bone)
        boneList->addLast(new Object3dChildObject(bone), bone->name);
}

// Normalising must come before initBones, which sizes the skin matrices to the bones registered at
// this moment.
void EngineObject3d::createBoneSkinInfo()
{
    if (boneList && boneList->getSize() == 0)
        return;
    if (!mesh)
        return;
    preCalcBoneProcentPower();
    initBones();
}

// Makes the weights of each vertex sum to 1 across the owner's bones, one key slot j at a time.
// For example, raw weights 3 and 1 from two bones become 0.75 and 0.25. A vertex whose raw weights
// are all zero gets 0 from every bone.
void EngineObject3d::preCalcBoneProcentPower()
{
    if (!boneList)
        return;
    // Weight lists j of every bone share the vertex numbering; the sums run
    // in double so that many large weights do not overflow.
    std::vector<double> sums;
    // The number of slots is the longest cache 4 among the bones, so bones with fewer slots skip
    // the later ones.
    int lists = 0;
    for (int b = 0; b < boneList->getSize(); b++) {
        Object3dChildObject* entry = boneList->getObject(b);
        if (entry && entry->item && entry->item->boneVertexCache4)
            lists = std::max(lists, entry->item->boneVertexCache4->getSize());
    }
    for (int j = 0; j < lists; j++) {
        sums.clear();
        for (int b = 0; b < boneList->getSize(); b++) {
            Object3dChildObject* entry = boneList->getObject(b);
            FloatArrayList* raw = entry && entry->item && entry->item->boneVertexCache4
                                      ? entry->item->boneVertexCache4->getObject(j)
                                      : nullptr;
            if (!raw)
                continue;
            // sums grows to the longest raw list, so bones whose lists differ in length still
            // share one vertex numbering.
            if (sums.size() < static_cast<std::size_t>(raw->size))
                sums.resize(static_cast<std::size_t>(raw->size), 0.0);
            for (int i = 0; i < raw->size; i++)
                sums[static_cast<std::size_t>(i)] += raw->getFloat(i);
        }
        for (int b = 0; b < boneList->getSize(); b++) {
            Object3dChildObject* entry = boneList->getObject(b);
            EngineObject3d* bone = entry ? entry->item : nullptr;
            if (!bone || !bone->boneVertexCache4 || !bone->boneVertexCache5)
                continue;
            FloatArrayList* raw = bone->boneVertexCache4->getObject(j);
            FloatArrayList* norm = bone->boneVertexCache5->getObject(j);
            if (!raw || !norm)
                continue;
            for (int i = 0; i < raw->size; i++) {
                const double sum = sums[static_cast<std::size_t>(i)];
                const double value = raw->getFloat(i);
                norm->setFloat(value == 0.0 || sum == 0.0 ? 0.0f : static_cast<float>(value / sum), i);
            }
        }
    }
}

// Replaces any earlier matrices with one fresh Bone3dMatrix per registered bone; index k pairs
// with bone k of boneList.
void EngineObject3d::initBones()
{
    if (!boneList)
        return;
    delete boneMatrices;
    const int count = boneList->getSize();
    boneMatrices = new ObjectArrayList<Bone3dMatrix>(count);
    for (int k = 0; k < count; k++)
        boneMatrices->setObject(new Bone3dMatrix(), k);
}

// Rebuilds treeList from the current parent chain, walking across groups when sceneGroups is set.
// A walk that fails part way still keeps the members it found.
void EngineObject3d::makeReserveTreeListBone()
{
    if (!sceneGroups && !groupChildren)
        return;
    delete treeList;
    treeList = new ObjectArrayList<Object3dChildObject>();
    std::vector<EngineObject3d*> chain;
    collectBoneChain(sceneGroups != nullptr, chain);
    for (EngineObject3d* member : chain)
        treeList->addLast(new Object3dChildObject(member));
}

// The animated counterpart of restWalk. It poses each member of treeList from its motion handler
// and composes world matrices from the root down. It leaves sizes untouched and needs
// makeReserveTreeListBone to have filled treeList.
void EngineObject3d::reserveTreeBone()
{
    if (!treeList)
        return;
    const int count = treeList->getSize();
    for (int k = 0; k < count; k++) {
        Object3dChildObject* entry = treeList->getObject(k);
        if (entry && entry->item) {
            entry->item->startBoneMember(false);
            entry->item->mulTheMatrisTogetherForObjectAndBones();
        }
    }
    for (int k = count - 1; k >= 1; k--) {
        Object3dChildObject* lower = treeList->getObject(k - 1);
        Object3dChildObject* upper = treeList->getObject(k);
        if (lower && upper && lower->item && upper->item)
            Matris::mul4x4MatrisParent(lower->item->worldMatrix, upper->item->worldMatrix, lower->item->worldMatrix);
    }
}

// Each skin matrix combines the bone's inverse rest matrix with its current world matrix. The
// world matrix is passed as the parent, as in restWalk, so rest-space vertices map to the bone's
// present pose.
void EngineObject3d::updateBoneMatrix()
{
    if (!boneList || !boneMatrices)
        return;
    // A bone registered after the matrices were made has none: it is left out.
    const int count = std::min(boneList->getSize(), boneMatrices->getSize());
    for (int k = 0; k < count; k++) {
        Object3dChildObject* entry = boneList->getObject(k);
        Bone3dMatrix* skin = boneMatrices->getObject(k);
        EngineObject3d* bone = entry ? entry->item : nullptr;
        if (!bone || !skin)
            continue;
        // Cleared before the bone is re-posed from its animation.
        bone->bonePreCalculated = 0;
        if (bone->sceneGroups || bone->groupChildren)
            bone->reserveTreeBone();
        Matris::mul4x4MatrisParent(bone->boneInverseRestMatrix, bone->worldMatrix, skin->matrix);
    }
}

// Deforms each vertex as the sum over bones of weight times the vertex transformed by that bone's
// skin matrix, using row vectors with translation in row 3. With weights 0.75 and 0.25, one bone
// moving x by +4 and the other identity, x = 1 becomes 0.75*5 + 0.25*1 = 4. Vertices whose
// weight-map value is 0 are copied unchanged.
void EngineObject3d::handleBones()
{
    if (!mesh || !boneMatrices || boneMatrices->getSize() < 1 || !boneList || boneList->getSize() < 1)
        return;
    FloatArrayList* weightMap = firstList(mesh->boneWeights);
    FloatArrayList* vx = mesh->vertexX;
    FloatArrayList* vy = mesh->vertexY;
    FloatArrayList* vz = mesh->vertexZ;
    FloatArrayList* outX = mesh->boneX;
    FloatArrayList* outY = mesh->boneY;
    FloatArrayList* outZ = mesh->boneZ;
    if (!weightMap || !vx || !vy || !vz || !outX || !outY || !outZ)
        return;
    // Using the shortest of all the arrays keeps every index below i in range for each of them.
    const int n = std::min({vx->size, vy->size, vz->size, outX->size, outY->size, outZ->size, weightMap->size});
    if (n < 1)
        return;

    // Bone by bone into the output, so a frame allocates nothing; each
    // vertex still sums its bones in list order from 0.0.
    for (int i = 0; i < n; i++) {
        const bool fixed = weightMap->data[i] == 0.0f;
        outX->data[i] = fixed ? vx->data[i] : 0.0f;
        outY->data[i] = fixed ? vy->data[i] : 0.0f;
        outZ->data[i] = fixed ? vz->data[i] : 0.0f;
    }
    const int bones = std::min(boneMatrices->getSize(), boneList->getSize());
    for (int k = 0; k < bones; k++) {
        Object3dChildObject* entry = boneList->getObject(k);
        Bone3dMatrix* skin = boneMatrices->getObject(k);
        // Only the normalised weights stored under the first key are used here.
        FloatArrayList* norm = entry && entry->item ? firstList(entry->item->boneVertexCache5) : nullptr;
        if (!skin || !norm)
            continue;
        const float(*m)[4] = skin->matrix;
        const int count = std::min(n, norm->size);
        for (int i = 0; i < count; i++) {
            if (weightMap->data[i] == 0.0f)
                continue;
            const float w = norm->data[i];
            const float x = vx->data[i], y = vy->data[i], z = vz->data[i];
            outX->data[i] += w * (x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]);
            outY->data[i] += w * (x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]);
            outZ->data[i] += w * (x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]);
        }
    }
}

// true poses the chain at rest; false poses it from animation through treeList. An item with
// neither groups nor children only has its flag set.
void EngineObject3d::preCalcBone(bool flag)
{
    bonePreCalculated = flag ? 1 : 0;
    if (sceneGroups) {
        if (flag)
            preCalcBoneScene();
        else
            reserveTreeBone();
    } else if (groupChildren) {
        if (flag)
            preCalcBone();
        else
            reserveTreeBone();
    }
}

// Writes this bone's weighted contribution, w times the rest vertex transformed by inverse rest
// times world, into caches 7 to 9 for every key slot.
void EngineObject3d::rotateBoneVertexWithWeight()
{
    Matris::clear4x4Matris(workMatrix1);
    bonePreCalculated = 0;
    if (sceneGroups || groupChildren)
        reserveTreeBone();
    Matris::mul4x4Matris(boneInverseRestMatrix, worldMatrix, workMatrix1);
    if (!boneVertexCache1)
        return;
    for (int j = 0; j < boneVertexCache1->getSize(); j++) {
        FloatArrayList* x = boneVertexCache1->getObject(j);
        FloatArrayList* y = boneVertexCache2 ? boneVertexCache2->getObject(j) : nullptr;
        FloatArrayList* z = boneVertexCache3 ? boneVertexCache3->getObject(j) : nullptr;
        FloatArrayList* norm = boneVertexCache5 ? boneVertexCache5->getObject(j) : nullptr;
        FloatArrayList* ox = boneVertexCache7 ? boneVertexCache7->getObject(j) : nullptr;
        FloatArrayList* oy = boneVertexCache8 ? boneVertexCache8->getObject(j) : nullptr;
        FloatArrayList* oz = boneVertexCache9 ? boneVertexCache9->getObject(j) : nullptr;
        // A missing list in any slot ends the method, so later slots keep their previous contents.
        if (!x || !y || !z || !norm || !ox || !oy || !oz)
            return;
        for (int i = 0; i < x->size; i++) {
            const float px = x->getFloat(i), py = y->getFloat(i), pz = z->getFloat(i), w = norm->getFloat(i);
            const float(*m)[4] = workMatrix1;
            ox->setFloat(w * (px * m[0][0] + py * m[1][0] + pz * m[2][0] + m[3][0]), i);
            oy->setFloat(w * (px * m[0][1] + py * m[1][1] + pz * m[2][1] + m[3][1]), i);
            oz->setFloat(w * (px * m[0][2] + py * m[1][2] + pz * m[2][2] + m[3][2]), i);
        }
    }
}

// Each bone first fills its own weighted contributions; then every vertex of every slot sums those
// contributions across the bones into the boneWork lists. Here a vertex whose normalised weights
// are all zero sums to the origin, whereas handleBones copies such a vertex unchanged.
void EngineObject3d::rotateBonesAndUpdate()
{
    if (!boneList)
        return;
    for (int b = 0; b < boneList->getSize(); b++) {
        Object3dChildObject* entry = boneList->getObject(b);
        if (entry && entry->item)
            entry->item->rotateBoneVertexWithWeight();
    }
    if (!boneWorkX || !boneWorkY || !boneWorkZ)
        return;
    for (int j = 0; j < boneWorkX->getSize(); j++) {
        FloatArrayList* wx = boneWorkX->getObject(j);
        FloatArrayList* wy = boneWorkY->getObject(j);
        FloatArrayList* wz = boneWorkZ->getObject(j);
        if (!wx || !wy || !wz)
            continue;
        for (int i = 0; i < wx->size; i++) {
            float sx = 0.0f, sy = 0.0f, sz = 0.0f;
            for (int b = 0; b < boneList->getSize(); b++) {
                Object3dChildObject* entry = boneList->getObject(b);
                EngineObject3d* bone = entry ? entry->item : nullptr;
                if (!bone || !bone->boneVertexCache7 || !bone->boneVertexCache8 || !bone->boneVertexCache9)
                    continue;
                FloatArrayList* bx = bone->boneVertexCache7->getObject(j);
                FloatArrayList* by = bone->boneVertexCache8->getObject(j);
                FloatArrayList* bz = bone->boneVertexCache9->getObject(j);
                // A bone lacking slot j adds nothing to that slot's sums.
                sx += bx ? bx->getFloat(i) : 0.0f;
                sy += by ? by->getFloat(i) : 0.0f;
                sz += bz ? bz->getFloat(i) : 0.0f;
            }
            wx->setFloat(sx, i);
            wy->setFloat(sy, i);
            wz->setFloat(sz, i);
        }
    }
}
