// Object, null-object, pivot, bone, parent and light-exclusion entries.
#include "LwsLoader.h"
#include "LwsWords.h"

#include "EngineObject3d.h"
#include "Object3d.h"
#include "Parse.h"
#include "SplineOrLinearHandler.h"

#include <algorithm>

using namespace LwsWords;

namespace {

// Kind digit of an item number: '1' object, '2' light, '3' camera, '4' bone.
int kindOf(String const& word)
{
    const char* s = word.getString();
    // The first character alone decides the kind, so any other first character, an empty word or a
    // null text gives 0, which recordParent takes as a parent named by its text.
    return s && s[0] >= '1' && s[0] <= '4' ? s[0] - '0' : 0;
}

// Any character that is not a hex digit counts as 0, so a malformed item number still converts
// without stopping.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

}  // namespace

// Reads a run of hex digits backwards from `end`: four digits ending at the last character, or,
// for a bone's own number under boneRule, three digits ending four before the end. For "40010002",
// boneRule gives "001" = 1, and no boneRule gives "0002" = 2; for "10000003", both give "0003" =
// 3, since the bone rule applies only when the first character is '4'.
int LwsLoader::convertHexaToNumber(String* word, bool boneRule)
{
    // A missing word or text counts as item 0.
    if (!word || !word->getString())
        return 0;
    const char* s = word->getString();
    const int length = word->getLength();
    // The run ends before the last four characters for a bone's own number.
    const int end = boneRule && s[0] == '4' ? length - 4 : length;
    const int start = boneRule && s[0] == '4' ? end - 3 : end - 4;
    int value = 0;
    int weight = 1;
    for (int i = end - 1; i >= start; --i, weight *= 16) {
        // Indices below 0 are skipped, while the weight still grows, so a word shorter than the
        // run reads only the characters it has; with boneRule and fewer than four characters,
        // `end` is negative and the result is 0.
        if (i >= 0)
            value += hexDigit(s[i]) * weight;
    }
    return value;
}

Object3d* LwsLoader::newGroup(String const& key)
{
    auto* group = new Object3d(firstImages, secondImages, screenHandler, cache, groups);
    // The new group becomes current before it is registered; the caller sets its root.
    currentGroup = group;
    groups->addLast(group, key);
    return group;
}

void LwsLoader::computeChunkLoadObject(String& keyword)
{
    // A plain load passes no group key and an empty group name, so the key comes from the path.
    computeChunkLoadObject(keyword, nullptr, String());
}

// An import passes the key of the group its objects join and the group
// name of their items; in import mode the object it takes over adds no item.
void LwsLoader::computeChunkLoadObject(String& keyword, char const* groupKey, String const& groupNameText)
{
    // AddNullObject uses its word as the item path, key and base name alike, with no file path
    // around it.
    const bool nullObject = is(keyword, "AddNullObject");
    if (!nullObject && !is(keyword, "LoadObject") && !is(keyword, "LoadObjectLayer"))
        return;
    // Only the layer form carries a layer number before its path.
    if (version3 && is(keyword, "LoadObjectLayer")) {
        String layer = word();
        objectLayer = Parse::stringToInt(layer.getString());
    }
    // Once the words run out, the entry is dropped before any group or item is touched.
    String path = word();
    if (!more())
        return;

    String itemPath, key, baseName;
    if (nullObject) {
        itemPath = path;
        key = path;
        baseName = path;
    } else {
        // For a version-3 path "Objects/ship.lwo", fileName is "ship.lwo", itemPath is
        // "data/object/ship.lwo", key is "ship" and baseName is "ship"; version 1 splits on a
        // backslash instead.
        const std::string fileName = after(text(path), version3 ? '/' : '\\');
        itemPath = ("data/object/" + fileName).c_str();
        key = before(after(text(itemPath), '/'), '.').c_str();
        baseName = before(fileName, '.').c_str();
    }
    if (groupKey)
        key = groupKey;

    String groupName = groupNameText;
    const int index = groups->getObjectIndexByName(key);
    // An import only joins groups that already exist under the key; an entry whose group is
    // missing adds nothing and leaves no current group.
    if (importMode) {
        currentGroup = index < 0 ? nullptr : groups->getObject(index);
        if (!currentGroup)
            return;
        // With currentItem and currentMotion null, the following ObjectMotion entry deletes its
        // motion and the pivot entries store nothing for the object taken over.
        if (baseName == importObjectName) {
            currentItem = nullptr;
            currentMotion = nullptr;
        } else {
            currentItem = currentGroup->addLwoObject(itemPath, nullObject, groupName, currentGroup);
        }
        return;
    }
    // The first object of a key creates its group and becomes its root; later objects with the
    // same key join that group as further items.
    Object3d* group = index < 0 ? newGroup(key) : groups->getObject(index);
    currentGroup = group;
    EngineObject3d* item = group->addLwoObject(itemPath, nullObject, groupName, group);
    if (index < 0)
        group->root = item;
    currentItem = item;
}

void LwsLoader::computeChunkPivotPoint(String& keyword, Object3d* group)
{
    if (!is(keyword, "PivotPoint") && !is(keyword, "PivotPosition"))
        return;
    // The three values are read even without a group or current motion, so the words that follow
    // stay in step.
    if (!more())
        return;
    const float x = real();
    const float y = real();
    const float z = real();
    if (group && currentMotion) {
        currentMotion->pivotX = x;
        currentMotion->pivotY = y;
        currentMotion->pivotZ = z;
    }
}

void LwsLoader::computeChunkPivotRotation(String& keyword, Object3d* group)
{
    // As with the pivot point, the angles are consumed whether or not there is a motion to hold
    // them.
    if (!is(keyword, "PivotRotation") || !more())
        return;
    const float h = real();
    const float p = real();
    const float b = real();
    if (group && currentMotion) {
        currentMotion->pivotHeading = h;
        currentMotion->pivotPitch = p;
        currentMotion->pivotBank = b;
    }
}

void LwsLoader::computeChunkBoneFalloffType(String& keyword)
{
    if (!is(keyword, "BoneFalloffType"))
        return;
    // The falloff type is kept on the reader and given to each bone added afterwards, not to bones
    // already added.
    const int type = static_cast<int>(static_cast<float>(integer()));
    // A value read past the last word leaves the previous falloff type in force.
    if (more())
        BoneFalloffType = type;
}

bool LwsLoader::readBoneName(String& name)
{
    // The tag word is consumed even when it is not BoneName; AddBone then creates no bone.
    String tag = word();
    if (!more() || !is(tag, "BoneName"))
        return false;
    name = word();
    return more();
}

void LwsLoader::computeChunkAddBone(String& keyword)
{
    if (!is(keyword, "AddBone"))
        return;
    String name;
    if (!readBoneName(name))
        return;
    // A bone starts with no group lists; it gets a group only when a parent entry files it.
    auto* bone = new EngineObject3d(EngineObject3d::Bone, firstImages, screenHandler, cache, nullptr, nullptr, false,
                                    0, 0, 0, 0, 0, 0, nullptr);
    // The reader holds the bone until a parent entry files it into a group.
    unfiledBones.emplace_back(bone);
    currentBone = bone;
    // The owner is the item loaded last, so a bone belongs to the object entry that precedes it.
    bone->boneOwnerItem = currentItem;
    bone->boneFalloffType = BoneFalloffType;
    bone->name = name;
    bone->groupName = String();
    // While bonePending is set, the next parent entry files this bone; an AddBone before that
    // replaces currentBone, and the earlier bone stays in unfiledBones.
    bonePending = 1;
}

void LwsLoader::computeChunkShowBone(String& keyword)
{
    if (!is(keyword, "ShowBone"))
        return;
    // Both words are read before anything is checked, so a missing bone or a short read never
    // leaves the second word to be taken as a keyword.
    String first = word();
    const bool firstRead = more();
    String second = word();
    const bool secondRead = more();
    if (firstRead && secondRead && currentBone) {
        currentBone->showBoneA = Parse::stringToInt(first.getString());
        currentBone->showBoneB = Parse::stringToInt(second.getString());
    }
}

void LwsLoader::computeChunkBoneActive(String& keyword)
{
    if (!is(keyword, "BoneActive"))
        return;
    String value = word();
    // Only the exact text "0" switches a bone off; any other value, such as "2", sets boneActive
    // to 1.
    if (more() && currentBone)
        currentBone->boneActive = is(value, "0") ? 0 : 1;
}

// All three values are always read; the result is true only if none of the reads ran past the last
// word.
bool LwsLoader::readThree(float& x, float& y, float& z)
{
    x = real();
    bool read = more();
    y = real();
    read = read && more();
    z = real();
    return read && more();
}

void LwsLoader::computeChunkBoneRestPosition(String& keyword)
{
    if (!is(keyword, "BoneRestPosition"))
        return;
    float x, y, z;
    if (readThree(x, y, z) && currentBone) {
        currentBone->boneRestPositionX = x;
        currentBone->boneRestPositionY = y;
        currentBone->boneRestPositionZ = z;
    }
}

void LwsLoader::computeChunkBoneRestDirection(String& keyword)
{
    if (!is(keyword, "BoneRestDirection"))
        return;
    float x, y, z;
    if (readThree(x, y, z) && currentBone) {
        // The three direction values are stored as heading, pitch and bank, in that order.
        currentBone->boneRestHeading = x;
        currentBone->boneRestPitch = y;
        currentBone->boneRestBank = z;
    }
}

// Each call checks its own keyword, so at most one of them stores a value for a given entry.
void LwsLoader::computeChunkBoneValues(String& keyword)
{
    computeChunkBoneRestLength(keyword);
    computeChunkBoneStrength(keyword);
    computeChunkScaleBoneStrength(keyword);
}

void LwsLoader::computeChunkBoneRestLength(String& keyword)
{
    setBoneValue(keyword, "BoneRestLength", &EngineObject3d::boneRestLength);
}

void LwsLoader::computeChunkBoneStrength(String& keyword)
{
    setBoneValue(keyword, "BoneStrength", &EngineObject3d::boneStrength);
}

void LwsLoader::computeChunkScaleBoneStrength(String& keyword)
{
    setBoneValue(keyword, "ScaleBoneStrength", &EngineObject3d::scaleBoneStrength);
}

// The value is scanned with or without a bone, so the words that follow
// stay in step.
void LwsLoader::setBoneValue(String& keyword, char const* name, float EngineObject3d::*field)
{
    if (!is(keyword, name))
        return;
    const float value = real();
    if (more() && currentBone)
        currentBone->*field = value;
}

// Version 1 names an object by its 1-based place among the objects; version
// 3 by an item number (kind digit, index) or, failing that, by name.
void LwsLoader::recordParent(SplineOrLinearHandler* motion, String& parent)
{
    // Parent entries outside a bone write the group fields.
    recordParent(motion, parent, true);
}

// groupSet picks between the group fields (parentGroupIndex, parentGroupType and the rest) and the
// item fields of the motion.
void LwsLoader::recordParent(SplineOrLinearHandler* motion, String& parent, bool groupSet)
{
    int& index = groupSet ? motion->parentGroupIndex : motion->parentIndex;
    // Version 1 stores the number unchanged; only the group form also sets the type to 1 (object)
    // and the number.
    if (!version3) {
        const int number = Parse::stringToInt(parent.getString());
        index = number;
        if (groupSet) {
            motion->parentGroupType = 1;
            motion->parentGroupNumber = number;
        }
        return;
    }
    const int kind = kindOf(parent);
    if (kind == 0) {
        // In an import the object taken over is known by its new owner's name.
        motion->parentName = importMode && parent == importObjectName ? importParentName : parent;
        motion->parentByName = 1;
        return;
    }
    // Numbers are stored 1-based: for "40010002", number is 2 and owner is 3; for "10000003", both
    // are 4.
    const int number = convertHexaToNumber(&parent, true) + 1;
    const int owner = convertHexaToNumber(&parent, false) + 1;
    index = number;
    (groupSet ? motion->parentGroupType : motion->parentType) = kind;
    (groupSet ? motion->parentGroupNumber : motion->parentNumber) = number;
    (groupSet ? motion->parentGroupBoneOwnerNumber : motion->boneOwnerNumber) = owner;
}

void LwsLoader::computeChunkParentObject(String& keyword, Object3d* group)
{
    computeChunkParentObject(keyword, nullptr, group, true, String());
}

void LwsLoader::computeChunkParentObject(String& keyword, char const* groupKey, Object3d* group, bool groupSet,
                                         String const& groupNameText)
{
    if (!isParentKeyword(keyword) || !more())
        return;
    // The parent word is consumed even when there is no motion to record it, so a pending bone can
    // still be filed.
    String parent = word();
    if (group && currentMotion)
        recordParent(currentMotion, parent, groupSet);
    // A bone is filed only once per AddBone; other parent entries only record a parent.
    if (!bonePending || !currentBone)
        return;
    // A bone joins the group of the key (without one: the group registered
    // without a key), or heads a group of its own named after it.
    String groupName = groupNameText;
    const int index = groups->getObjectIndexByName(groupKey ? String(groupKey) : String());
    if (index < 0) {
        // With no group for the key, the bone becomes the root of a new group registered under its
        // own name.
        auto* own = new Object3d(firstImages, secondImages, screenHandler, cache, groups);
        groups->addLast(own, currentBone->name);
        own->root = own->addBoneObject(currentBone->name, groupName, currentBone);
    } else {
        groups->getObject(index)->addBoneObject(currentBone->name, groupName, currentBone);
    }
    auto filed = std::find_if(unfiledBones.begin(), unfiledBones.end(),
                              [this](auto const& bone) { return bone.get() == currentBone; });
    if (filed != unfiledBones.end()) {
        // release hands the pointer out without deleting it, so the reader no longer deletes a
        // bone that a group now holds.
        filed->release();
        unfiledBones.erase(filed);
    }
    bonePending = 0;
}

void LwsLoader::computeChunkExludeLight(String& keyword, Object3d* group)
{
    if (!is(keyword, "ExcludeLight") || !group)
        return;
    String light = word();
    const int kind = kindOf(light);
    // A named light gives kind 0 and number 0; "20000001" gives kind 2 and number 1, not raised to
    // 1-based as recordParent does.
    group->addExludeLight(kind, kind == 0 ? 0 : convertHexaToNumber(&light, true));
}
