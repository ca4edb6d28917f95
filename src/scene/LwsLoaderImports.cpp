// Imports from another scene file into the scene being read: its camera,
// its object section (into new groups, into one group, or as the mesh of an
// existing item) and its motions for the items of a group.
#include "LwsLoader.h"
#include "LwsWords.h"

#include "EngineObject3d.h"
#include "FileTools.h"
#include "Object3d.h"
#include "SplineOrLinearHandler.h"
#include "System.h"
#include "UnwritableCacheFolder.h"

#include <filesystem>
#include <string>

using namespace LwsWords;

namespace {

bool isObjectEntry(String const& word)
{
    return is(word, "LoadObject") || is(word, "LoadObjectLayer") || is(word, "AddNullObject");
}

bool isEmpty(String const& s)
{
    return s.getLength() == 0;
}

}  // namespace

// ---- the other scene's words -------------------------------------------

bool LwsLoader::openOtherScene(char const* fileName)
{
    // A null file name becomes the empty name, which can never match servedName because an empty
    // servedName is excluded below.
    const std::string name = fileName ? fileName : "";
    // Each call replaces the scanner and clears replaying and cacheDamaged, so nothing from a
    // previous read carries over.
    delete scanner;
    scanner = new StringInput();
    scanner->dontDefragMemory(2000);
    replaying = false;
    cacheDamaged = false;
    // A name equal to servedName is read from servedBytes in memory without touching the disk;
    // empty servedBytes make the open fail.
    if (!servedName.empty() && name == servedName) {
        if (servedBytes.empty())
            return false;
        scanner->setInternBuffer(servedBytes.data(), static_cast<int>(servedBytes.size()));
        return true;
    }
    // The copy sits beside the scene under the part of the name before '.', plus ".ch":
    // "intro.lws" gives "intro.ch".
    const std::string copyName = before(name, '.') + ".ch";
    // The third argument is true only when the copy is not out of date against the scene file.
    const Source from = loadSceneWords(name, copyName, !outOfDate(copyName, name), PassedCache());
    if (from == Source::None)
        return false;
    // The scene text is encrypted and written out as the copy only when it was read from the scene
    // itself, no copy is held and binaryPropertiesExist is not 1. A failed write is reported, but
    // the open still succeeds.
    if (from == Source::SceneText && !copyHeld && FileTools::binaryPropertiesExist != 1) {
        StringInput copy;
        copy.setInternBuffer(sceneText.data(), static_cast<int>(sceneText.size()));
        copy.crypt();
        if (copy.writeToFile(copyName.c_str()) != 1)
            UnwritableCacheFolder::report(copyName.c_str(), FileTools::lastWriteError());
    }
    // sceneText is cleared whichever source was used, so it never holds text between reads.
    sceneText.clear();
    return true;
}

void LwsLoader::closeScanner()
{
    delete scanner;
    scanner = nullptr;
    // Motions the items refused and bones never filed go now; nothing may
    // point at them afterwards.
    if (!refusedMotions.empty() || !unfiledBones.empty()) {
        // These pointers are cleared only when something was actually discarded; otherwise they
        // keep their values.
        currentMotion = nullptr;
        currentBone = nullptr;
        bonePending = 0;
    }
    refusedMotions.clear();
    unfiledBones.clear();
}

void LwsLoader::typeOfFormat(String& keyword, bool runLoop)
{
    // Only an "LWSC" keyword is handled. A version word other than "1" or "3" leaves version3 as
    // it was. Every caller in the import code passes runLoop as false.
    if (!is(keyword, "LWSC"))
        return;
    String version = word();
    if (is(version, "1"))
        version3 = 0;
    else if (is(version, "3"))
        version3 = 1;
    if (runLoop)
        read();
}

// ---- camera ------------------------------------------------------------

void LwsLoader::computeCamera(String& file)
{
    // Behaviour words before the other file's camera belong to its object
    // motions, never to a camera of this scene.
    EngineObject3d* const ownCamera = camera;
    // If the open fails, the loop is skipped but closeScanner still runs. In each pass the last
    // word of the file is dropped, because the loop breaks when no word follows it.
    if (openOtherScene(file.getString())) {
        while (more()) {
            String keyword = word();
            if (!more())
                break;
            typeOfFormat(keyword, false);
            computeChunkCameraMotion(keyword);
            if (camera && camera != ownCamera)
                computeChunkEndBehaviorForCamera(keyword);
        }
    }
    closeScanner();
}

// ---- motions for the items of a group ----------------------------------

void LwsLoader::readObjectMotion(Object3d* group, String& file, String& motionName)
{
    computeObjectMotion(group, file.getString(), motionName.getString());
}

void LwsLoader::computeObjectMotion(Object3d* group, char* file, char* motionName)
{
    // A null motion name becomes empty. Object and bone motions take the same name, and all
    // per-item state is reset so that nothing from an earlier read applies to this file.
    objectMotionName = motionName ? motionName : "";
    boneMotionName = objectMotionName;
    currentGroup = group;
    currentItem = nullptr;
    currentMotion = nullptr;
    currentBone = nullptr;
    parentSeen = 0;
    ownerIsRoot = 0;
    importMode = 0;
    bonePending = 0;
    importParentName = String();
    importObjectName = String();
    if (openOtherScene(file)) {
        while (more()) {
            String keyword = word();
            // Reading ends at the first light entry, so only the object and bone part of the other
            // file is used.
            if (!more() || is(keyword, "AddLight"))
                break;
            typeOfFormat(keyword, false);
            // getObjectByName runs first, so the handlers that follow apply to the item or bone it
            // has just found.
            getObjectByName(keyword);
            computeChunkObjectMotion(keyword, currentGroup);
            computeChunkBoneMotion(keyword);
            computeChunkPivotPoint(keyword, currentGroup);
            computeChunkPivotRotation(keyword, currentGroup);
            // ownerIsRoot is passed as fromBone, so the parent is copied from currentBone's motion
            // when the entry named the group's root.
            computeChunkObjectMotionParentObject(keyword, nullptr, currentGroup, ownerIsRoot != 0, String());
        }
    }
    closeScanner();
}

// The item (or bone) of the current group that an object (or bone) entry
// of the other file names.
void LwsLoader::getObjectByName(String& keyword)
{
    if (is(keyword, "AddBone")) {
        String name;
        if (!readBoneName(name))
            return;
        // bonePending is set even when no bone of that name exists in the group; ownerIsRoot is
        // true only when the bone was found and is the root.
        currentBone = currentGroup ? currentGroup->children->getObjectByName(name) : nullptr;
        bonePending = 1;
        ownerIsRoot = currentBone && currentBone == currentGroup->root;
        return;
    }
    if (!isObjectEntry(keyword))
        return;
    const bool nullObject = is(keyword, "AddNullObject");
    // nullEntrySeen is only ever set here, never cleared.
    if (nullObject)
        nullEntrySeen = 1;
    // A version-3 layer entry has a layer word before the path, and that word is skipped.
    if (version3 && is(keyword, "LoadObjectLayer"))
        word();
    String path = word();
    // When the path is the file's last word, currentItem and ownerIsRoot keep their old values.
    if (!more())
        return;
    // Null objects are looked up by the word as it stands. Loaded objects are looked up by the
    // file name between the separator and '.': for version 3, "Objects/car.lwo" gives "car".
    const std::string name =
        nullObject ? text(path) : before(after(text(path), version3 ? '/' : '\\'), '.');
    currentItem = currentGroup ? currentGroup->children->getObjectByName(String(name.c_str())) : nullptr;
    ownerIsRoot = currentItem && currentItem == currentGroup->root;
}

void LwsLoader::computeChunkObjectMotionParentObject(String& keyword, char*, Object3d* group, bool fromBone,
                                                     String)
{
    if (!isParentKeyword(keyword) || !more())
        return;
    // The parent word is consumed even when nothing is copied, which keeps the scan aligned with
    // the entries.
    word();
    if (!group || !currentMotion || (!currentItem && !currentBone))
        return;
    EngineObject3d* source = fromBone ? currentBone : currentItem;
    SplineOrLinearHandler* from = source ? source->currentMotion : nullptr;
    // Nothing is copied when the source has no motion or its motion is already the current one.
    if (!from || from == currentMotion)
        return;
    SplineOrLinearHandler* to = currentMotion;
    // Every parent field is copied, so the current motion ends up with exactly the same parent as
    // the source's motion.
    to->parentIndex = from->parentIndex;
    to->parentType = from->parentType;
    to->parentNumber = from->parentNumber;
    to->boneOwnerNumber = from->boneOwnerNumber;
    to->parentGroupIndex = from->parentGroupIndex;
    to->parentGroupType = from->parentGroupType;
    to->parentGroupNumber = from->parentGroupNumber;
    to->parentGroupBoneOwnerNumber = from->parentGroupBoneOwnerNumber;
    to->parentChildNumber = from->parentChildNumber;
    to->parentByName = from->parentByName;
    to->parentName = from->parentName;
}

// ---- objects -----------------------------------------------------------

Object3d* LwsLoader::readObject(String& file)
{
    // importMode 0 with a null group key makes groupSet true in computeObject, so each object
    // forms a group of its own.
    importMode = 0;
    String none;
    return computeObject(file.getString(), nullptr, none, none, true);
}

Object3d* LwsLoader::readObject(String& file, String& groupKey, String& groupNameText)
{
    importMode = 0;
    String none;
    return computeObject(file.getString(), groupKey.getString(), none, groupNameText, true);
}

Object3d* LwsLoader::readObject(String& file, String& groupKey, String& parentName, String& groupNameText)
{
    // importMode 1 makes computeObject first pick one object of the file and load it as the mesh
    // of the item named parentName.
    importMode = 1;
    importParentName = parentName;
    return computeObject(file.getString(), groupKey.getString(), parentName, groupNameText, true);
}

Object3d* LwsLoader::readObjectNoLoadingLabel(String& file, String& groupKey, String& parentName,
                                              String& groupNameText)
{
    importMode = 1;
    importParentName = parentName;
    return computeObject(file.getString(), groupKey.getString(), parentName, groupNameText, false);
}

Object3d* LwsLoader::computeObject(char* file, char* groupKey, String& parentName, String& groupNameText, bool)
{
    objectMotionName = "(unnamed)";
    boneMotionName = "(unnamed)";
    importParentName = parentName;
    importObjectName = String();
    importObjectPath = String();
    parentSeen = 0;
    bonePending = 0;
    // On a failed open, currentGroup is returned as it stands.
    if (!openOtherScene(file)) {
        closeScanner();
        return currentGroup;
    }
    if (importMode) {
        // Which object the import takes over: the one before the first
        // parent entry's object, or the last one.
        lastObjectName = String();
        lastObjectPath = String();
        // The first pass only chooses the object; resetScanWord below rewinds the scanner so that
        // the main loop reads the same file again from its start.
        while (more()) {
            String keyword = word();
            if (!more() || is(keyword, "AddLight"))
                break;
            typeOfFormat(keyword, false);
            getObjectName(keyword);
            checkParentObject(keyword);
        }
        // When no path was chosen, for instance with a single object entry or a chosen null
        // object, the last object read is taken.
        if (isEmpty(importObjectPath)) {
            importObjectName = lastObjectName;
            importObjectPath = lastObjectPath;
        }
        lwoLoad(importObjectPath);
        // If the group or the named item is missing, the mesh is still loaded but no item selects
        // it.
        Object3d* group = groupKey ? groups->getObjectByName(String(groupKey)) : nullptr;
        EngineObject3d* owner = group ? group->children->getObjectByName(importParentName) : nullptr;
        if (owner)
            owner->selectLwoObject(importObjectName);
        scanner->resetScanWord();
    }
    // Objects joining one group are parented among its items; objects
    // making groups of their own among the groups, as in a scene file.
    const bool groupSet = groupKey == nullptr;
    while (more()) {
        String keyword = word();
        if (!more())
            break;
        if (is(keyword, "AddLight")) {
            // Items are joined only when a light entry is reached; a file without lights leaves
            // them as read.
            if (currentGroup)
                joinImportedItems(currentGroup);
            break;
        }
        typeOfFormat(keyword, false);
        computeChunkLoadObject(keyword, groupKey, groupNameText);
        computeChunkObjectMotion(keyword, currentGroup);
        computeChunkPivotPoint(keyword, currentGroup);
        computeChunkPivotRotation(keyword, currentGroup);
        // End behaviour is read here only for version-1 files.
        if (!version3)
            computeChunkEndBehavior(keyword, currentGroup);
        computeChunkBoneFalloffType(keyword);
        computeChunkAddBone(keyword);
        computeChunkShowBone(keyword);
        computeChunkBoneActive(keyword);
        computeChunkBoneRestPosition(keyword);
        computeChunkBoneRestDirection(keyword);
        computeChunkBoneValues(keyword);
        computeChunkBoneMotion(keyword);
        computeChunkParentObject(keyword, groupKey, currentGroup, groupSet, groupNameText);
        computeChunkExludeLight(keyword, currentGroup);
    }
    closeScanner();
    return currentGroup;
}

void LwsLoader::getObjectName(String& keyword)
{
    if (!isObjectEntry(keyword))
        return;
    const bool nullObject = is(keyword, "AddNullObject");
    if (version3 && is(keyword, "LoadObjectLayer"))
        word();
    String path = word();
    if (!more())
        return;
    // Each object entry makes the previous one the candidate until a parent entry has been seen,
    // after which the candidate stays fixed. For A, B, a parent entry, then C, the candidate is A.
    if (!parentSeen) {
        importObjectName = lastObjectName;
        importObjectPath = lastObjectPath;
    }
    if (nullObject) {
        lastObjectName = path;
        lastObjectPath = String();
        return;
    }
    const std::string fileName = after(text(path), version3 ? '/' : '\\');
    lastObjectName = before(fileName, '.').c_str();
    // Version 3 "Objects/car.lwo" gives the name "car" and the path "data/object/car.lwo", keeping
    // the extension.
    lastObjectPath = ("data/object/" + fileName).c_str();
}

void LwsLoader::checkParentObject(String& keyword)
{
    if (!isParentKeyword(keyword) || !more())
        return;
    // The parent's word is skipped, so it is never read as a keyword.
    word();
    parentSeen = 1;
}

void LwsLoader::lwoLoad(String& path)
{
    System::println("lwoLoad... start");
    System::println(path);
    loader.lwoLoad(path);
    System::println("lwoLoad... end");
}

void LwsLoader::cutTheBack(String* path)
{
    // A null path is ignored; otherwise only the part after the version's separator is kept.
    if (path)
        *path = after(text(*path), version3 ? '/' : '\\').c_str();
}

void LwsLoader::fixParentObject() {}

// With more than one parentless item in the group, the last of them is the
// imported scene's own top: its children move to the group's first item and
// it leaves the list (the group keeps it until it goes).
void LwsLoader::joinImportedItems(Object3d* group)
{
    ObjectArrayList<EngineObject3d>* items = group->children;
    int present = 0;
    for (int i = 0; i < items->size; ++i)
        present += items->getObject(i) ? 1 : 0;
    // With fewer than two items present, correctParentName is not called either.
    if (present < 2)
        return;
    // position counts only present items, because it is compared with parentIndex, while topSlot
    // is the raw list slot used for removal. For slots [A, empty, B, C] with B as the last
    // parentless item, topPosition is 1 and topSlot is 2.
    int parentless = 0, position = 0, topPosition = -1, topSlot = -1;
    for (int i = 0; i < items->size; ++i) {
        EngineObject3d* item = items->getObject(i);
        if (!item)
            continue;
        SplineOrLinearHandler* m = item->currentMotion;
        if (m && m->parentIndex == -1 && isEmpty(m->parentName)) {
            ++parentless;
            topPosition = position;
            topSlot = i;
        }
        ++position;
    }
    if (parentless >= 2) {
        for (int i = 0; i < items->size; ++i) {
            EngineObject3d* item = items->getObject(i);
            SplineOrLinearHandler* m = item ? item->currentMotion : nullptr;
            // Motions with parentType 4 and boneOwnerNumber 4 keep their parent index.
            if (m && m->parentIndex == topPosition && !(m->parentType == 4 && m->boneOwnerNumber == 4)) {
                m->parentIndex = 1;
                m->parentNumber = 1;
            }
        }
        EngineObject3d* top = items->getObject(topSlot);
        // The top item is added to droppedChildren before it leaves the list, so the group still
        // holds it. currentItem is then cleared if it was the top, and the tree is resized after
        // the removal.
        group->droppedChildren->addLast(top);
        items->removeObject(topSlot);
        if (currentItem == top)
            currentItem = nullptr;
        group->resizeTree();
    }
    // This runs whenever at least two items are present, whether or not one was dropped.
    group->correctParentName();
}

// ---- debugging aid -----------------------------------------------------

void LwsLoader::computeChunkNodeDisplacement(String& keyword)
{
    if (!is(keyword, "NodeDisplacement") || !more())
        return;
    FileTools files;
    // Every non-empty word up to and including "NodeDisplacementOrder" is appended to
    // "nulldata.doc" as its own line. The file's final word is never written.
    for (;;) {
        String next = word();
        if (!more())
            break;
        if (!isEmpty(next)) {
            const std::string line = text(next) + "\n";
            files.writeToFileEnd("nulldata.doc", line.data(), static_cast<int>(line.size()));
        }
        if (is(next, "NodeDisplacementOrder"))
            break;
    }
}
