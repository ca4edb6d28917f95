#pragma once
// A call-back record handed to the screen-mode chooser: entry is called with
// the hook itself, an object of the caller's (unused here, 0) and the
// candidate's display ID, and returns 1 to list the mode or 0 to hide it.
// data is free for the hook's owner.

struct Hook {
    unsigned long (*entry)(Hook* hook, unsigned long object, unsigned long displayId) = nullptr;
    void* data = nullptr;
};
