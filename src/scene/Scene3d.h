#pragma once
// One loaded scene. So far only what its scene reader needs to know of it:
// the reader is handed the scene it fills and keeps a pointer to it; the
// record, its lists and its operations arrive with the scene's own code.

#include "String.h"

class IntArrayList;

class Scene3d {
public:
    Scene3d() = default;
    ~Scene3d() = default;
    Scene3d(Scene3d const&) = delete;
    Scene3d& operator=(Scene3d const&) = delete;

    // Used by the sequencer; the scene's own code grows these.
    void setChunkyBuffer(int* buffer) { chunkyBuffer = buffer; }
    void forceResetScene() { turnCounter = 0; }
    void initFrontText(String text) { frontText = text; }
    void setSceneScaleResolution(int width, int height)
    {
        scaleResolutionWidth = width;
        scaleResolutionHeight = height;
    }
    int getSceneTurnCounter() const { return turnCounter; }
    IntArrayList* getPalette() const { return palette; }

    String frontText;
    int scaleResolutionWidth = -1;  // -1: the scene draws at its view port size
    int scaleResolutionHeight = -1;
    int turnCounter = 0;            // times the scene time has wrapped since its restart
    int* chunkyBuffer = nullptr;    // the frame buffer in use; not owned
    IntArrayList* palette = nullptr;
    int paletteNumber = -1;
    unsigned char twisted2D = 0;    // draw the twisted bar over this scene
    unsigned char scroller2D = 0;   // draw the scroller over this scene
    String sceneName;
};
