#pragma once
// Scenes "a" and "b" with a camera and nothing else, far longer than a
// test's frames, so they end only when a test says so (the engine ends a
// scene without a camera after its first frame).
#include "LwsWriter.h"
#include "ScratchDir.h"

#include <string>

inline void writeLastingScenes(ScratchDir const& dir)
{
    const std::string scene = LwsWriter::cameraOnly(900);
    for (const char* folder : {"Scene", "Scene8", "Scene16"})
        for (const char* name : {"a", "b"})
            dir.write(std::string("data/") + folder + "/" + name + ".lws", scene);
}
