// The sequencer's per-frame half: running the current scene, the frame-rate
// text and moving through the scene list.
#include "Clock.h"
#include "Engine3d.h"
#include "Engine3dMain.h"
#include "Scene3d.h"

// Gives "0" when there is no list or sceneIndex lies outside it. currentScene then asks the engine
// for a scene of that name.
String Engine3dMain::currentSceneName() const
{
    if (!sceneNames || sceneIndex < 0 || sceneIndex >= sceneNames->count)
        return String("0");
    return sceneNames->getString(sceneIndex);
}

// The frame loop asks for the current scene several times a frame: by the
// list's own text, so a frame allocates nothing.
String const* Engine3dMain::currentSceneNameText() const
{
    // Null when there is no list or no element at sceneIndex; callers then fall back to
    // currentSceneName.
    StringElement const* element = sceneNames ? sceneNames->elementAt(sceneIndex) : nullptr;
    return element ? element->value : nullptr;
}

Scene3d* Engine3dMain::currentScene()
{
    if (!engine)
        return nullptr;
    // Not name ? *name : ..., which would copy the text.
    if (String const* name = currentSceneNameText())
        return engine->getScene(*name);
    return engine->getScene(currentSceneName());
}

void Engine3dMain::startMainLoop()
{
    MilliSeconds now;
    loopStartTime = now.time;
}

void Engine3dMain::startLoop()
{
    // One stamp per frame: timing stays true until endLoop clears it, so a second startLoop call
    // keeps the first stamp.
    if (!timing) {
        timer.get();
        timing = true;
    }
    // Loads the textures of the scene that endLoop moved to in OpenGL mode, at the start of the
    // next frame. The flag is cleared even when nothing is loaded.
    if (loadTextures) {
        if (scenePlayer == 1 && engine)
            engine->loadAScenesTextures(currentSceneNameToLoad);
        loadTextures = false;
    }
    if (scenePlayer != 1 || !engine) {
        direct.release();
        return;
    }
    // A scene with ready flag 0 gets its view port and becomes the engine's scene once. Without
    // sceneReady this setup runs every frame.
    if (!sceneReady || sceneReady->getInt(sceneIndex) == 0) {
        String name = currentSceneName();
        engine->setViewPort(name, 0, 0, width, height);
        engine->setScene(name);
        if (sceneReady)
            sceneReady->setInt(1, sceneIndex);
    }
    // After the view port is set: the scene's size is the one it draws at.
    direct.prepare(currentScene(), width, height, depth);
    engine->run(frameTime);
}

void Engine3dMain::endLoop()
{
    MilliSeconds now;
    int elapsed = 0;
    // As 32-bit unsigned values the difference stays right across a wrap of the stamp. Without a
    // stamp, elapsed is 0.
    if (timing)
        elapsed = static_cast<int>(static_cast<uint32_t>(now.time) - static_cast<uint32_t>(timer.time));
    timing = false;

    fpsMilliSeconds += elapsed;
    fpsFrames += 1;
    // Frames are counted until more than 999 ms have passed. For example, 60 frames of 17 ms reach
    // 1020 ms and show "60".
    if (fpsMilliSeconds > 999) {
        // By name, so a scene listed twice still gets its text.
        Scene3d* scene = scenePlayer == 1 ? currentScene() : nullptr;
        if (scene && showFps == 1)
            scene->initFrontText(String(fpsFrames));
        fpsFrames = 0;
        fpsMilliSeconds = 0;
    }
    // The engine's next run gets this frame's duration.
    frameTime = static_cast<float>(elapsed);

    if (scenePlayer != 1 || !engine || !currentScene())
        return;
    String const* name = currentSceneNameText();
    // The scene has played through once its turn counter is above 0.
    if ((name ? engine->getSceneTurnCounter(*name) : engine->getSceneTurnCounter(currentSceneName())) <= 0)
        return;
    sceneIndex += 1;
    // After the last scene, repeat 1 resets every scene, clears all ready flags so each is set up
    // again, and returns to index 0. Otherwise the sequencer stays on the last scene and raises
    // endCounter every frame.
    if (sceneIndex == sceneCount()) {
        if (repeat == 1) {
            for (int i = 0; i < sceneCount(); ++i)
                if (Scene3d* scene = engine->getScene(sceneNames->getString(i)))
                    scene->forceResetScene();
            for (int i = 0; i < sceneCount(); ++i)
                sceneReady->setInt(0, i);
            sceneIndex = 0;
        } else {
            sceneIndex = sceneCount() - 1;
            endCounter += 1;
        }
    }
    if (openGL) {
        currentSceneNameToLoad = currentSceneName();
        loadTextures = true;
    }
}

int* Engine3dMain::getSceneChunkyBuffer()
{
    // Scene players other than 1 use the engine's first scene.
    Scene3d* scene = scenePlayer == 1 ? currentScene() : (engine ? engine->getScene(0) : nullptr);
    return scene ? scene->chunkyBuffer : nullptr;
}

IntArrayList* Engine3dMain::getScenePalette()
{
    if (!engine)
        return nullptr;
    if (String const* name = currentSceneNameText())
        return engine->getPalette(*name);
    return engine->getPalette(currentSceneName());
}

int Engine3dMain::getTwisted2D()
{
    Scene3d* scene = currentScene();
    return scene ? scene->twisted : 0;
}

int Engine3dMain::getScroller2D()
{
    Scene3d* scene = currentScene();
    return scene ? scene->scroller : 0;
}

void Engine3dMain::createPaletteForScenes(int openGLFlag, int depthFlag, SGI* logo, SGI* font)
{
    // Palettes are built only for software rendering at depth 8.
    if (openGLFlag == 0 && depthFlag == 8 && engine)
        engine->createPaletteForScenes(logo, font, sceneCount());
}

void Engine3dMain::createPaletteForScenes(int openGLFlag, int depthFlag, ObjectLinkedList<SGIObject>* overlays)
{
    if (openGLFlag == 0 && depthFlag == 8 && engine)
        engine->createPaletteForScenes(overlays, sceneCount());
}

void Engine3dMain::setSceneChunkyBuffer(int* buffer)
{
    if (Scene3d* scene = currentScene())
        scene->setChunkyBuffer(buffer);
}
