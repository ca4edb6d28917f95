// The item's local transform, the chain walks within and across groups, the
// model-view matrices and the light-under-camera test.
#include "CollisionObject.h"
#include "EngineObject3d.h"
#include "Matris.h"
#include "Object3d.h"
#include "Object3dChildObject.h"
#include "AnotherRootObject.h"
#include "SplineOrLinearHandler.h"

#include <algorithm>
#include <vector>

namespace {

bool contains(std::vector<EngineObject3d*> const& chain, EngineObject3d const* item)
{
    return std::find(chain.begin(), chain.end(), item) != chain.end();
}

// The child at a 1-based position, null for -1 and every index naming nothing.
EngineObject3d* childAt(ObjectArrayList<EngineObject3d>* children, int index)
{
    return children && index > 0 ? children->getObject(index - 1) : nullptr;
}

}  // namespace

void EngineObject3d::mulTheMatrisTogetherForObjectAndBones()
{
    // pivotTranslation is scaled in place, so each call multiplies its offset by the sizes again;
    // its row 3 has to be set afresh before the next call. Scaling it first puts the pivot offset
    // in sized units before the rotations are composed.
    pivotTranslation[3][0] *= sizeX;
    pivotTranslation[3][1] *= sizeY;
    pivotTranslation[3][2] *= sizeZ;
    // The local transform is built through the four work matrices in this fixed order: pivot
    // offset, pivot rotation, bank, pitch, heading, position. The result lands in worldMatrix.
    Matris::mul4x4MatrisParent(pivotTranslation, pivotRotation, workMatrix1);
    Matris::mul4x4MatrisParent(workMatrix1, bankMatrix, workMatrix2);
    Matris::mul4x4MatrisParent(workMatrix2, pitchMatrix, workMatrix3);
    Matris::mul4x4MatrisParent(workMatrix3, headingMatrix, workMatrix4);
    Matris::mul4x4MatrisParent(workMatrix4, positionTranslation, worldMatrix);
    const float sizes[3] = {sizeX, sizeY, sizeZ};
    // Only rows 0 to 2 are scaled, each by its own axis size, so the translation row stays as
    // composed. For example, sizeX 2 doubles row 0 and leaves row 3 alone.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            worldMatrix[r][c] *= sizes[r];
}

// linkMatrix is cleared first, so every chain member starts from a fresh matrix. For a light
// chain, only the walker (the item whose chain is built) gets the light handler, and its ancestors
// get the child-object handler.
void EngineObject3d::startChainMember(ChainKind kind, bool isWalker)
{
    Matris::clear4x4Matris(linkMatrix);
    switch (kind) {
    case ChainKind::Object:
        startSplineOrLinearHandlerForObject3dChild();
        break;
    case ChainKind::Light:
        if (isWalker)
            startSplineOrLinearHandlerForLight();
        else
            startSplineOrLinearHandlerForObject3dChild();
        break;
    case ChainKind::Camera:
        startSplineOrLinearHandlerForCamera();
        break;
    }
}

bool EngineObject3d::collectGroupChain(ChainKind kind, ObjectArrayList<Object3d>* groups,
                                       std::vector<EngineObject3d*>& chain)
{
    chain.clear();
    startChainMember(kind, true);
    chain.push_back(this);
    EngineObject3d* member = this;
    while (member->currentMotion) {
        const int index = member->currentMotion->parentGroupIndex;
        if (index == -1)
            return true;
        Object3d* group = groups && index > 0 ? groups->getObject(index - 1) : nullptr;
        if (!group)
            return false;  // the walk is abandoned: nothing is multiplied
        EngineObject3d* top = group->root;
        // A root already in the chain ends the climb, so a group whose root is this item or an
        // earlier member cannot loop forever.
        if (!top || contains(chain, top))
            return true;
        if (anotherRoot && anotherRoot->root && top->name == anotherRoot->name) {
            // The stand-in replaces the root, then the climb stays inside
            // that group.
            EngineObject3d* stand = anotherRoot->root;
            while (stand && !contains(chain, stand)) {
                stand->startChainMember(kind, kind == ChainKind::Light);
                chain.push_back(stand);
                // Inside the group, the climb follows parentIndex through group->children rather
                // than parentGroupIndex through groups.
                stand = stand->currentMotion ? childAt(group->children, stand->currentMotion->parentIndex) : nullptr;
            }
            return true;
        }
        top->startChainMember(kind, false);
        chain.push_back(top);
        member = top;
    }
    return true;
}

void EngineObject3d::reserveTreeObject3dChild()
{
    if (!groupChildren)
        return;
    // chainWork is this item's reused buffer, and its contents hold only until this item's next
    // walk.
    std::vector<EngineObject3d*>& chain = chainWork;
    chain.clear();
    EngineObject3d* member = this;
    while (member && !contains(chain, member)) {
        member->startSplineOrLinearHandlerForObject3dChild();
        chain.push_back(member);
        member = member->currentMotion ? childAt(groupChildren, member->currentMotion->parentIndex) : nullptr;
    }
    // Each member's own link matrix is computed before any folding, because the fold below reads
    // every ancestor's finished local matrix.
    for (EngineObject3d* item : chain)
        item->mulTheMatrisTogetherForObject3dChild();
    // The fold runs from the topmost ancestor down, so chain[k] already carries all of its
    // ancestors when it is multiplied into chain[k - 1]. With three members: k=2 folds chain[2]
    // into chain[1], then k=1 folds the combined chain[1] into chain[0].
    for (std::size_t k = chain.size(); k-- > 1;)
        Matris::mul4x4MatrisParent(chain[k - 1]->linkMatrix, chain[k]->linkMatrix, chain[k - 1]->linkMatrix);
}

void EngineObject3d::reserveTreeObject3dChild(ObjectArrayList<Object3d>* groups)
{
    std::vector<EngineObject3d*>& chain = chainWork;
    if (!collectGroupChain(ChainKind::Object, groups, chain))
        return;
    for (EngineObject3d* item : chain)
        item->mulTheMatrisTogetherForObject3dChild();
    // This is the same top-down fold as the single-group version, across the members
    // collectGroupChain gathered from several groups.
    for (std::size_t k = chain.size(); k-- > 1;)
        Matris::mul4x4MatrisParent(chain[k - 1]->linkMatrix, chain[k]->linkMatrix, chain[k - 1]->linkMatrix);
}

void EngineObject3d::reserveTreeLight(ObjectArrayList<Object3d>* groups)
{
    std::vector<EngineObject3d*>& chain = chainWork;
    if (!collectGroupChain(ChainKind::Light, groups, chain))
        return;
    for (EngineObject3d* item : chain)
        item->mulTheMatrisTogetherForLight();
    for (std::size_t k = chain.size(); k-- > 1;) {
        // The parent's current link matrix is copied out first, so mul4x4Matris gets a first
        // operand separate from its destination.
        Matris::copy4x4Matris(chain[k - 1]->linkMatrix, lightParentMatrix);
        Matris::mul4x4Matris(lightParentMatrix, chain[k]->linkMatrix, chain[k - 1]->linkMatrix);
    }
}

void EngineObject3d::reserveTreeCamera(ObjectArrayList<Object3d>* groups)
{
    std::vector<EngineObject3d*>& chain = chainWork;
    if (!collectGroupChain(ChainKind::Camera, groups, chain))
        return;
    // Sizes stay multiplied until the members' next motion start.
    for (std::size_t k = chain.size(); k-- > 1;) {
        chain[k - 1]->sizeX *= chain[k]->sizeX;
        chain[k - 1]->sizeY *= chain[k]->sizeY;
        chain[k - 1]->sizeZ *= chain[k]->sizeZ;
    }
    for (EngineObject3d* item : chain)
        item->mulTheMatrisTogetherForCamera();
    for (std::size_t k = chain.size(); k-- > 1;)
        Matris::mul4x4MatrisParentCamera(chain[k]->linkMatrix, chain[k - 1]->linkMatrix, chain[k - 1]->linkMatrix);
    // addCamera on other items reads this result through cameraItem->modelViewMatrix.
    Matris::copy4x4Matris(linkMatrix, modelViewMatrix);
}

void EngineObject3d::setCameraPosition(ObjectArrayList<Object3d>* groups) { reserveTreeCamera(groups); }

void EngineObject3d::addCamera(EngineObject3d* cam)
{
    // cam replaces cameraItem only while camera is zero; otherwise the earlier cameraItem stays
    // and cam is ignored.
    if (!camera)
        cameraItem = cam;
    if (!cameraItem)
        return;
    Matris::copy4x4Matris(worldMatrix, workMatrix1);
    Matris::mul4x4MatrisParentCamera(workMatrix1, cameraItem->modelViewMatrix, modelViewMatrix);
}

void EngineObject3d::setLightPosition(ObjectArrayList<Object3d>*, EngineObject3d* cam)
{
    if (!cam)
        return;
    // The groups argument is unused. modelViewMatrix is cleared before the multiply writes it.
    Matris::clear4x4Matris(modelViewMatrix);
    Matris::mul4x4Matris(worldMatrix, cam->modelViewMatrix, modelViewMatrix);
}

int EngineObject3d::setVisiblyParentCameraLight(EngineObject3d* cam, ObjectArrayList<Object3d>* groups)
{
    if (!cam)
        return 0;
    std::vector<EngineObject3d*>& chain = chainWork;
    chain.assign(1, this);
    EngineObject3d* member = this;
    while (member->currentMotion && member->currentMotion->parentGroupIndex != -1) {
        const int index = member->currentMotion->parentGroupIndex;
        Object3d* group = groups && index > 0 ? groups->getObject(index - 1) : nullptr;
        if (!group)
            return 0;
        if (!group->root || contains(chain, group->root))
            break;
        member = group->root;
        chain.push_back(member);
    }
    for (EngineObject3d* item : chain) {
        // Only a member that has type Camera and is cam itself counts, whether that is this item
        // or one of its group roots. A match also sets this item's visible to 1.
        if (item->type == Camera && item == cam) {
            visible = 1;
            return 1;
        }
    }
    return 0;
}

void EngineObject3d::makeReserveTreeListCamera()
{
    if (!groupChildren)
        return;
    // The previous list is deleted and rebuilt with one Object3dChildObject per member, from this
    // item up to its topmost parent in groupChildren.
    delete treeList;
    treeList = new ObjectArrayList<Object3dChildObject>();
    std::vector<EngineObject3d*> chain;
    EngineObject3d* member = this;
    while (member && !contains(chain, member)) {
        member->startSplineOrLinearHandlerForObject3dChild();
        chain.push_back(member);
        treeList->addLast(new Object3dChildObject(member));
        member = member->currentMotion ? childAt(groupChildren, member->currentMotion->parentIndex) : nullptr;
    }
}

void EngineObject3d::calculateParentObject3dChild(EngineObject3d* a, EngineObject3d* b)
{
    // The operand order, child link first, matches the fold in reserveTreeObject3dChild.
    Matris::mul4x4MatrisParent(b->linkMatrix, a->linkMatrix, b->linkMatrix);
}

void EngineObject3d::calculateBoneParent(EngineObject3d* a, EngineObject3d* b)
{
    // This is the same composition applied to worldMatrix, for bones.
    Matris::mul4x4MatrisParent(b->worldMatrix, a->worldMatrix, b->worldMatrix);
}

void EngineObject3d::calculateParentLight(EngineObject3d* a, EngineObject3d* b)
{
    // The copy gives mul4x4Matris an operand apart from b's link matrix, as in reserveTreeLight.
    Matris::copy4x4Matris(b->linkMatrix, lightParentMatrix);
    Matris::mul4x4Matris(lightParentMatrix, a->linkMatrix, b->linkMatrix);
}

void EngineObject3d::calculateParentCamera(EngineObject3d* a, EngineObject3d* b)
{
    // The parent comes first, matching the camera fold in reserveTreeCamera.
    Matris::mul4x4MatrisParentCamera(a->linkMatrix, b->linkMatrix, b->linkMatrix);
}
