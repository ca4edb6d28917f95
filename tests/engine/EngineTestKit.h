#pragma once
// A working engine in a scratch folder holding the rotation tables, the
// object cache folders and scene files written by LwsWriter. The render
// settings record is reset around every use.
#include "Engine3d.h"
#include "LwoLoader.h"
#include "LwoWriter.h"
#include "LwsWriter.h"
#include "SGI.h"
#include "Scene3d.h"
#include "ScratchDir.h"
#include "SinCosTables.h"
#include "System.h"
#include "../scene/SceneTestKit.h"

#include <memory>
#include <string>

// A scene holding only a camera: a load of it leaves a camera behind, which
// shows that this path was the one read.
inline std::string cameraScene(int lastFrame = 60)
{
    return LwsWriter::cameraOnly(lastFrame);
}

inline std::string quadObject() { return LwoWriter::square("Quad"); }

struct EngineKit {
    ScratchDir dir;
    std::unique_ptr<Engine3d> engine;

    explicit EngineKit(int depth = 16, int width = 320, int height = 240)
    {
        printDebugMode = 0;
        Engine3dSettings::getInstance()->reset();
        Engine3dSettings::getInstance()->frameDepth = depth;
        writeSinCosTables("data");
        dir.makeDir("data/object/vertex");
        dir.makeDir("data/object/vertexe");
        dir.makeDir("data/object/vertbin");
        dir.makeDir("data/texturerbin");
        dir.makeDir("data/texturerbin16");
        dir.makeDir("data/texturerbin8");
        engine = std::make_unique<Engine3d>(width, height, false);
    }
    ~EngineKit()
    {
        engine.reset();
        Engine3dSettings::getInstance()->reset();
    }
};
