#pragma once
// Empty screen handle. The engine makes one and passes it to the object
// reader, the images, the groups, the items and the scenes, which only store
// it; nobody reads through it and only the engine deletes it.

class ScreenHandler {
public:
    ScreenHandler() = default;
    ~ScreenHandler() = default;
};
