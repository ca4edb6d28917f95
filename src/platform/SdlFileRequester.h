#pragma once
// The file requester in a small SDL 1.2 window, drawn like the screen-mode
// chooser of the configuration window: the drawer and the pattern on top,
// then one row per entry: ".. (parent)", the sub-drawers (shown with a
// trailing '/') and the matching files. A left-button release on a drawer
// row enters it, on a file row chooses the file; the wheel and Page Up/Down
// scroll; Escape or the window's close request cancels. With the pattern
// gadget on, typed characters and Backspace edit the pattern and the list
// follows it. The caption names the entry under the pointer.
// Allocation starts SDL's video (false, after one line saying why, when it
// cannot start: SdlVideoDriver::start); each showing opens the window and
// closes it again when done (stopping the video it started), so a display
// can open its own mode afterwards. SDL 1.2 has one window: not for use
// while a display is open. Main thread only.

#include "FileRequester.h"

struct SDL_Surface;

class SdlFileRequester : public FileRequester {
public:
    SdlFileRequester() = default;
    ~SdlFileRequester() override { free(); }
    SdlFileRequester(SdlFileRequester const&) = delete;
    SdlFileRequester& operator=(SdlFileRequester const&) = delete;

    bool allocate() override;
    void free() override;
    bool request(Tag const* tags) override;

    static constexpr int windowWidth = 320;
    static constexpr int windowHeight = 240;
    static constexpr int rowHeight = 16;
    static constexpr int listTop = 4 + 2 * rowHeight;
    static constexpr int visibleRows = (windowHeight - listTop - 4) / rowHeight;
    static constexpr int longestPattern = 128;
    // Window row i of the list spans y from rowTop(i) for rowHeight pixels.
    static int rowTop(int index) { return listTop + index * rowHeight; }

private:
    bool startVideo();
    void stopVideo();
    void relist();
    void draw();
    void caption(int row);
    // The entry index under a window y, or -1.
    int entryAt(int y) const;

    Options options;
    std::vector<Entry> entries;  // entry 0 is the parent
    int first = 0;
    int highlighted = -1;
    SDL_Surface* window = nullptr;
    bool videoStarted = false;
};
