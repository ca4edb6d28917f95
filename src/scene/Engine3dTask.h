#pragma once
// A timeline task of a scene, owned by the scene's task list. Only the
// record's shell so far; the tasks themselves arrive with the timeline.

class Engine3dTask {
public:
    Engine3dTask() = default;
    ~Engine3dTask() = default;
    Engine3dTask(Engine3dTask const&) = delete;
    Engine3dTask& operator=(Engine3dTask const&) = delete;
};
