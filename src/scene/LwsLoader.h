#pragma once
// Reader of LightWave scene files (header "LWSC", version 1 or 3). It walks
// the file word by word and offers every word to the handlers of the
// keywords it knows; each handler scans its own values. What one entry needs
// from earlier ones travels in the "current" pointers below. Sections come
// in a fixed order: objects and bones, then lights (from the first
// "AddLight" on, object keywords are no longer tried), then the camera (from
// then on, light keywords are no longer tried).
//
// Side files beside "name.lws": "name.bb", a token cache of every value
// scanned, preferred when present, valid and not older than the scene file;
// "name.ch", the scene text scrambled by StringInput::crypt(), which stands
// in for the scene file only where that cannot be read: while it can, the
// copy is read beside it and must unscramble to its bytes, or it is named as
// damaged and written anew. The copy is looked at only where no token cache
// plays. Without the scene file a copy of another length than the file on
// the disk, or that does not unscramble into a scene text, is named and read
// all the same. A copy read in place of the scene file gives no token cache.
// A read from text writes both (once, at the end of a successful read; the
// copy only when it differs); nothing is written while the packed data store
// serves the files. A damaged cache is dropped and the scene read from text.
//
// Units: version-1 files give key times in frames and angles in degrees;
// version-3 files give seconds and radians, turned into frames at the file's
// "FramesPerSecond" (30 when absent) and degrees.
//
// Ownership: every group made is appended to the scene's group list, which
// owns it and the items in it; the reader keeps pointers only. Motions an
// item refuses and bones never filed into a group stay the reader's and are
// released at the end of the read. Main thread only.

#include "Binary.h"
#include "Loader.h"
#include "ObjectArrayList.h"
#include "ObjectLinkedList.h"
#include "String.h"
#include "StringInput.h"

#include <memory>
#include <string>
#include <vector>

class EngineObject3d;
class LwoLoader;
class Object3d;
class SGI;
class Scene3d;
class ScreenHandler;
class SplineOrLinearHandler;

class LwsLoader {
public:
    // Outcome of the last read(char*).
    enum Status {
        Read = 0,
        NoSource = 1,           // neither cache, scrambled copy nor scene file readable
        NoHeader = 2,           // no "LWSC" word
        UnsupportedVersion = 3  // version word other than "1" or "3"
    };

    LwsLoader(Scene3d* scene, ObjectLinkedList<SGI>* firstImages, ObjectLinkedList<SGI>* secondImages,
              ScreenHandler* screenHandler, ObjectArrayList<Object3d>* groups, ObjectLinkedList<LwoLoader>* cache);
    ~LwsLoader();
    LwsLoader(LwsLoader const&) = delete;
    LwsLoader& operator=(LwsLoader const&) = delete;

    // Reads the scene file into the scene's group list. A failure adds
    // nothing, writes one line naming the file and the reason to stderr and
    // leaves its status in getStatus().
    void read(char* fileName);
    void read(String& fileName);
    // Reads a scene text (or, with asTokenCache, a token cache's records)
    // from memory; no side file is read or written.
    void readMemory(char const* bytes, int size, bool asTokenCache);
    // Serves the scene file of this name from memory for every later read
    // and import of it: its words come from a copy of bytes, as readMemory
    // reads them, and no side file is read or written for it. An empty name
    // ends it. For fuzzing and tools; the player reads files.
    void serveFromMemory(std::string const& fileName, char const* bytes, int size);
    // One call for fuzzing: the bytes read as a scene text and as a token
    // cache into scenes of their own; the number of groups built.
    static int fuzzOne(unsigned char const* data, size_t size);
    // The keyword loop over the prepared scanner.
    void read();
    Status getStatus() const { return status; }
    // Where the words of the last read came from, and the name of that file
    // (the scene file's, its token cache's or its copy's; empty when none).
    enum class Source { None, TokenCache, ScrambledCopy, SceneText };
    Source getSource() const { return source; }
    std::string const& getSourceName() const { return sourceName; }

    // Parses a motion block at the scanner's position; the caller owns it.
    SplineOrLinearHandler* makeMotion56();
    SplineOrLinearHandler* makeMotion60();
    SplineOrLinearHandler* makeMotion();

    // --- imports from another scene file (LwsLoaderImports.cpp) ---
    // Each reads the other file's scrambled copy (when not older than the
    // file) or its text, which it then leaves scrambled beside it; no token
    // cache is read or written. A file that cannot be read adds nothing.
    // The camera of the other file (a new camera item).
    void computeCamera(String& file);
    // The other file's object and bone motions, under the motion name, for
    // the items of the group with the same names; stops at "AddLight".
    void readObjectMotion(Object3d* group, String& file, String& motionName);
    void computeObjectMotion(Object3d* group, char* file, char* motionName);
    // The other file's object section (up to its first "AddLight"): into new
    // groups (no group key), into the group of the key, or, with an import
    // parent name (import mode), as the mesh of that item of the group,
    // whose other objects join the group. Each returns the current group.
    Object3d* readObject(String& file);
    Object3d* readObject(String& file, String& groupKey, String& groupNameText);
    Object3d* readObject(String& file, String& groupKey, String& parentName, String& groupNameText);
    Object3d* readObjectNoLoadingLabel(String& file, String& groupKey, String& parentName, String& groupNameText);
    Object3d* computeObject(char* file, char* groupKey, String& parentName, String& groupNameText, bool unused);
    // Steps of the imports.
    void getObjectByName(String& word);
    void getObjectName(String& word);
    void checkParentObject(String& word);
    void computeChunkObjectMotionParentObject(String& word, char* groupKey, Object3d* group, bool fromBone,
                                              String groupNameText);
    void lwoLoad(String& path);
    // Copies a "NodeDisplacement" block's words into "nulldata.doc".
    void computeChunkNodeDisplacement(String& word);
    // At "LWSC" reads the version word (and with runLoop the keyword loop).
    void typeOfFormat(String& word, bool runLoop);
    // Keeps what follows the path's last separator ('\\' in version 1, '/'
    // in version 3); a path without one becomes empty.
    void cutTheBack(String* path);
    // Parents are settled by the scene after the read; nothing to do here.
    void fixParentObject();

    // Entries of the keyword loop; each does nothing unless the word is its
    // keyword, and stores its value only when one follows.
    void readPreviewFirstFrame(String& word);
    void readPreviewLastFrame(String& word);
    void readFramesPerSecond(String& word);
    // Camera values; nothing without a camera.
    void computeChunkCameraPixelAspect(String& word);
    void computeChunkCameraZoomFactor(String& word);
    void computeChunkCameraApertureHeight(String& word);

    // Bone values of the current bone, as the keyword loop stores them: the
    // float is scanned whether or not there is a bone.
    void computeChunkBoneRestLength(String& word);
    void computeChunkBoneStrength(String& word);
    void computeChunkScaleBoneStrength(String& word);

    // The token log ("name.bh"): each pass's scanned words, one a line, and
    // a blank line after the pass. Written only while the scanner records
    // words, which happens only when recordWords is set before a read (the
    // player never sets it: it is a debugging aid); never for readMemory.
    void writeBH();
    bool recordWords = false;
    // The token cache ("name.bb"), gathered while the scene text is read and
    // written once the read has succeeded: writeBB adds the records of the
    // pass just read when it holds at least two (a lone word matched no
    // keyword or scanned no value), writeBBEnd the end marker "SceneEnd...".
    // Both do nothing while the scanner records no values (a cache is read).
    void writeBB();
    void writeBBEnd();

    // Item-number decoding of parent and exclusion words: with boneRule a
    // word starting with '4' gives the three characters before its last four,
    // otherwise the last four; hexadecimal digits of either case.
    static int convertHexaToNumber(String* word, bool boneRule);

    // Fields read by the scene once read() has returned.
    int PreviewFirstFrame = 0;
    int PreviewLastFrame = 0;
    // 30 until the file says otherwise.
    float FramesPerSecond = 30.0f;

    // State the entries share; public for the scene and the tests.
    StringInput* scanner = nullptr;
    ObjectLinkedList<SGI>* firstImages;
    ObjectLinkedList<SGI>* secondImages;
    ObjectArrayList<Object3d>* groups;
    EngineObject3d* currentBone = nullptr;
    Object3d* currentGroup = nullptr;
    EngineObject3d* currentLight = nullptr;
    EngineObject3d* camera = nullptr;
    ScreenHandler* screenHandler;
    ObjectLinkedList<LwoLoader>* cache;
    SplineOrLinearHandler* currentMotion = nullptr;
    EngineObject3d* currentItem = nullptr;
    String objectMotionName;
    String boneMotionName;
    float ambientRed = 255.0f, ambientGreen = 255.0f, ambientBlue = 255.0f;
    float ambientIntensity = 1.0f;
    String lightRedText, lightGreenText, lightBlueText;
    unsigned char version3 = 0;
    int objectLayer = 0;
    String cameraName;
    unsigned char bonePending = 0;
    int BoneFalloffType = 0;
    Scene3d* scene;
    String tokenCacheName;
    String tokenLogName;
    // Import state (cleared for every read of the scene's own file).
    unsigned char importMode = 0;
    String importObjectName;
    String importObjectPath;
    String lastObjectName;
    String lastObjectPath;
    unsigned char parentSeen = 0;
    String importParentName;
    unsigned char nullEntrySeen = 0;
    unsigned char ownerIsRoot = 0;
    // Loads an imported object into the scene's object cache and images.
    Loader loader;

private:
    // --- word source (LwsLoader.cpp) ---
    // Scans through the scanner; while a cache is replayed, a record of the
    // wrong kind marks the cache as damaged.
    String word();
    String wordB();
    int integer();
    float real();
    bool more();
    // Three numbers in a row; true when every one was there.
    bool readThree(float& x, float& y, float& z);
    // Most words that can still follow: bounds counts read from the file.
    long wordsLeft() const;
    void expectRecord(char tag);
    bool wordsEnded();

    // --- side files and the header (LwsLoader.cpp) ---
    void resetForRead();
    // cacheIgnored: a token cache found damaged (before the call, or by it),
    // to be named in the line that says what is read instead.
    bool chooseSource(std::string const& sceneName, std::string const& stem, bool allowCache, bool& cacheIgnored);
    // False when the cache cannot be read or, with damaged set, is damaged.
    bool useTokenCache(std::string const& cacheName, bool& damaged);
    bool useTokenCache(Binary* records, bool& damaged);

    // --- the scene text and its scrambled copy (LwsLoaderSceneCopy.cpp) ---
    enum class Copy { Missing, Sound, Damaged };
    // The copy, unscrambled into text. Sound when it may stand for a scene
    // file that cannot be read; Damaged when it is there but cannot (read,
    // it is empty).
    Copy readCopy(std::string const& copyName, std::string const& sceneName, std::string& text) const;
    // A token cache passed over before the copy and the text were looked at:
    // found damaged, or there and not read (fault: why). Empty name: none.
    struct PassedCache {
        std::string name;
        bool damaged = false;
        std::string fault;
    };
    // The scene's words into the scanner: from the scene file when it can be
    // read, else from the copy (looked at only with tryCopy, and always read
    // first, so that the reads keep one order). Each side file passed over
    // is named in one line; when nothing can be read, every file there that
    // could not be used is, and noSourceReason says why the scene file was
    // not read.
    Source loadSceneWords(std::string const& sceneName, std::string const& copyName, bool tryCopy,
                          PassedCache const& cache);
    // Why the file of this name could not be read, just after the read: the
    // system's reason (or the packed store's); else, for a name the disk
    // holds, what it holds instead of text (a folder, an empty file). Empty
    // when there is no such file.
    static std::string readFault(std::string const& name);
    // A side file that the scene file on the disk has made out of date; a
    // scene file that is no file (a folder) makes none so.
    static bool outOfDate(std::string const& side, std::string const& sceneName);
    // The scene file into the scanner and sceneText; false when unreadable.
    bool useText(std::string const& name);
    void scanText(std::string const& text);
    // 1 read, 0 no header, -1 unsupported version.
    int readHeader();
    void finishSideFiles(std::string const& stem);
    void rollBack(int groupCount);
    // Puts the other scene's words into a new scanner; false when unreadable.
    bool openOtherScene(char const* fileName);
    // The end of every read and import: the scanner and what the read left
    // over go.
    void closeScanner();
    // The import's last step on its group: a second parentless item hands
    // its children to the root and leaves the group's list.
    void joinImportedItems(Object3d* group);
    void fail(char const* fileName, Status why, char const* reason);

    // --- objects, bones, parents (LwsLoaderObjects.cpp) ---
    void computeChunkLoadObject(String& word);
    void computeChunkLoadObject(String& word, char const* groupKey, String const& groupNameText);
    void computeChunkPivotPoint(String& word, Object3d* group);
    void computeChunkPivotRotation(String& word, Object3d* group);
    void computeChunkBoneFalloffType(String& word);
    void computeChunkAddBone(String& word);
    // "BoneName <name>" after an "AddBone": true with the name read.
    bool readBoneName(String& name);
    void computeChunkShowBone(String& word);
    void computeChunkBoneActive(String& word);
    void computeChunkBoneRestPosition(String& word);
    void computeChunkBoneRestDirection(String& word);
    void computeChunkBoneValues(String& word);
    void setBoneValue(String& word, char const* keyword, float EngineObject3d::*field);
    void computeChunkParentObject(String& word, Object3d* group);
    // groupSet: the parent group set (scene reading), else the parent item
    // set (imports into a group).
    void computeChunkParentObject(String& word, char const* groupKey, Object3d* group, bool groupSet,
                                  String const& groupNameText);
    void computeChunkExludeLight(String& word, Object3d* group);
    // Parent word into the parent group set of the motion.
    void recordParent(SplineOrLinearHandler* motion, String& parent);
    void recordParent(SplineOrLinearHandler* motion, String& parent, bool groupSet);
    Object3d* newGroup(String const& key);

    // --- lights and camera values (LwsLoaderLights.cpp) ---
    void computeAddLight(String& word);
    void computeLight(String& word);
    void computeChunkParentLight(String& word);
    void computeCameraValues(String& word);
    void setCameraValue(String& word, char const* keyword, void (EngineObject3d::*set)(float));
    void computeChunkParentCamera(String& word);
    void computeChunkBGImage(String& word);
    void computeChunkBackdropColor(String& word);

    // --- motions (LwsLoaderMotions.cpp) ---
    void computeChunkObjectMotion(String& word, Object3d* group);
    void computeChunkBoneMotion(String& word);
    void computeChunkCameraMotion(String& word);
    void computeChunkEndBehavior(String& word, Object3d* group);
    void computeChunkEndBehaviorForLight(String& word);
    void computeChunkEndBehaviorForCamera(String& word);
    void applyEndBehavior(SplineOrLinearHandler* motion);
    // Motion handed to an item under a name; kept here when it is refused.
    void attachMotion(EngineObject3d* item, SplineOrLinearHandler* motion, String& name);
    // Frames per second of a version-3 key time.
    float secondsToFrames(float seconds) const;

    Status status = Read;
    Source source = Source::None;
    std::string sourceName;
    bool copyHeld = false;     // the copy on the disk holds the scene text read
    std::string noSourceReason;
    bool framesPerSecondSeen = false;
    bool replaying = false;         // words come from the token cache
    bool cacheDamaged = false;
    std::vector<char> cacheTags;    // tag of every cache record, in order
    size_t cacheCursor = 0;
    std::string cacheOut;           // records of the cache being written
    std::string sceneText;          // text read from the scene file, to scramble
    enum class Memory { None, Text, Cache };
    Memory memory = Memory::None;   // readMemory's source, in memoryBytes
    std::string memoryBytes;
    std::string servedName;  // see serveFromMemory
    std::string servedBytes;
    std::vector<std::unique_ptr<SplineOrLinearHandler>> refusedMotions;
    std::vector<std::unique_ptr<EngineObject3d>> unfiledBones;
};
