#pragma once
// The scene sequencer: plays the fixed list of scenes of "data/scene.txt"
// one after another through the working engine it owns.
//
// Start-up makes one, calls init() with the run options (which also writes
// the process-wide render settings record and reads the texture budget),
// opens the display and then calls start(), which creates the working engine,
// registers the scenes and applies the option files of "data/Config/". The
// frame loop calls startLoop() before it presents a frame and endLoop() after
// it; endLoop() measures the frame (Clock), writes the frame-rate text once a
// second and moves to the next scene once the current one has played through.
// After the last scene it starts again (repeat 1) or raises endCounter, which
// ends the loop.
//
// The current scene is the one registered under the name at sceneIndex of the
// scene names. A name listed twice is registered once; the sequencer then still
// finds the scene by its name, so the sequence keeps advancing.
//
// Every option file is read record by record: a record whose last word ends
// the file with no character after it is dropped.
//
// Owns the scene names, the ready flags, the time lists, the timer and the
// working engine. Main thread only.

#include "DirectFrame.h"
#include "FloatElement.h"
#include "IntArrayList.h"
#include "MilliSeconds.h"
#include "ResampleColumns.h"
#include "ObjectLinkedList.h"
#include "String.h"
#include "StringLinkedList.h"

#include <cstdint>
#include <functional>

class Engine3d;
class SGI;
class SGIObject;
class Scene3d;
class StringInput;

class Engine3dMain {
public:
    Engine3dMain() = default;
    ~Engine3dMain();
    Engine3dMain(Engine3dMain const&) = delete;
    Engine3dMain& operator=(Engine3dMain const&) = delete;

    void init(int width, int height, int depth, int repeat, int depthBuffer, int lightOption, int backFaceCull,
              bool openGL, int mipMap, int showFps, int scenePlayer);
    void start();

    void startMainLoop();
    void startLoop();
    void endLoop();

    // Software frame of the current scene (scene player 1), else of the
    // engine's first scene; null when there is none.
    int* getSceneChunkyBuffer();
    IntArrayList* getScenePalette();
    int getTwisted2D();
    int getScroller2D();
    void createPaletteForScenes(int openGL, int depth, SGI* logo, SGI* font);
    void createPaletteForScenes(int openGL, int depth, ObjectLinkedList<SGIObject>* overlays);
    void setSceneChunkyBuffer(int* buffer);

    // Copy the current scene's frame into an output of width × height pixels,
    // rows width pixels apart. mode 0: plain copy unless the scene has its own
    // scale resolution; 1: resample (or copy rows) from the scene's size to
    // the output; 2: resample from the scene's drawn size to the output.
    // pitch: pixels between output rows when the rows are longer than width
    // (a display surface); 0 means width. The plain copy ignores width,
    // height and pitch and writes the render size's pixels as whole 32-bit
    // words, so the 8- and 16-bit ones leave the last 1 to 3 pixels.
    // copyScreenBufferAndResize32 copies only with scene player 1.
    void copyScreenBufferAndResize8(char* out, int width, int height, int mode, int pitch = 0);
    void copyScreenBufferAndResize16(short* out, int width, int height, int mode, int pitch = 0);
    void copyScreenBufferAndResize32(int* out, int width, int height, int mode, int pitch = 0);
    void copyScreenBufferAndResize32to16(unsigned short* out, int width, int height, int mode, int pitch = 0);

    // The size of the picture the current scene draws into its chunky buffer:
    // its scale resolution when set, else the render size.
    void sceneDrawnSize(int* w, int* h);

    // Reads the option file path as records of the given number of words
    // (1 to maxRecordWords) and hands each complete one to apply, in file
    // order. Returns the number of records applied.
    static constexpr int maxRecordWords = 9;
    static int readRecords(int words, String const& path, std::function<void(String*)> const& apply);
    // The same from a text already read.
    static int readRecords(int words, StringInput& in, std::function<void(String*)> const& apply);

    // Reads the scene list "data/scene.txt" into the scene names, once: a
    // later call, and start(), take the names read then (the packed store
    // serves each file once). Returns the file's read status (1 read).
    int readSceneList();

    // How many scenes of the list were read (a scene whose file could not
    // be read only shows one empty turn).
    int scenesRead();

    // The largest render width and height taken from the settings files:
    // larger buffers take gigabytes and the first frame forever.
    static constexpr int largestSize = 4096;

    // The current scene (by the name at sceneIndex), or null.
    Scene3d* currentScene();
    // The name at sceneIndex, "0" outside the list.
    String currentSceneName() const;
    // The same text as the list holds it, null outside the list.
    String const* currentSceneNameText() const;
    int sceneCount() const { return sceneNames ? sceneNames->count : 0; }

    StringLinkedList* sceneNames = nullptr;
    IntArrayList* sceneReady = nullptr;
    ObjectLinkedList<FloatElement>* sceneTimes = nullptr;
    Engine3d* engine = nullptr;
    float frameTime = 1.0f;  // ms of the last frame
    String currentSceneNameToLoad;
    bool loadTextures = false;
    int endCounter = 0;
    int width = 0;
    int height = 0;
    bool openGL = false;
    int fpsFrames = 0;
    int showFps = 0;
    int sceneIndex = 0;
    int fpsMilliSeconds = 0;
    // The frame's start stamp, taken by startLoop and read by endLoop; kept
    // in place so a frame allocates nothing.
    MilliSeconds timer;
    bool timing = false;
    int scenePlayer = 1;
    int repeat = 0;
    ObjectLinkedList<FloatElement>* sceneTimes2 = nullptr;
    int loopCounter = 0;
    int loopStartTime = 0;
    int mipMap = 1;
    int depth = 0;
    int sceneListStatus = 0;  // of readSceneList
    ResampleColumns copyColumns;  // the frame copy's column table
    // The display surface the current scene may draw into instead of its own
    // buffer; startLoop binds or releases it before the scene's run.
    DirectFrame direct;
};
