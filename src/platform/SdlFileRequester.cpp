/*
 * Runs one modal showing per request: it opens the window, lists the drawer with a parent row in
 * front, and loops on SDL events until a file is chosen or the showing is cancelled. relist resets
 * the scroll and highlight whenever the drawer or the pattern changes. draw repaints the whole
 * window from drawer, options, entries, first and highlighted. The video subsystem is stopped at
 * the end only if this object started it.
 */
#include "SdlFileRequester.h"

#include "SdlDrawing.h"
#include "SdlVideoDriver.h"
#include "TinyFont.h"

#include <SDL.h>

#include <algorithm>

namespace {
constexpr char title[] = "Select a file";

std::string shownName(FileRequester::Entry const& e, bool parent)
{
    if (parent)
        return ".. (parent)";
    return e.drawer ? e.name + "/" : e.name;
}
}  // namespace

bool SdlFileRequester::startVideo()
{
    // Video that is already running belongs to someone else: videoStarted stays false, so
    // stopVideo leaves it running.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Not on a text-mode driver: it would draw the requester on the terminal.
    if (!SdlVideoDriver::start())
        return false;
    videoStarted = true;
    return true;
}

void SdlFileRequester::stopVideo()
{
    window = nullptr;
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

bool SdlFileRequester::allocate()
{
    return startVideo();
}

void SdlFileRequester::free()
{
    stopVideo();
}

void SdlFileRequester::relist()
{
    entries = list(drawer, options.pattern);
    // Entry 0 is always the parent row, a drawer named "..", so clicking it goes through enter
    // like any sub-drawer.
    entries.insert(entries.begin(), Entry{"..", true});
    first = 0;
    highlighted = -1;
}

int SdlFileRequester::entryAt(int y) const
{
    // This guard is needed because integer division truncates towards zero: y 30 would give (30 -
    // 36) / 16 = 0, the first row.
    if (y < listTop)
        return -1;
    // With listTop 36 and visibleRows 12, y 60 is row 1, which is entry first + 1; y 230 is row
    // 12, past the list, so the result is -1.
    const int row = (y - listTop) / rowHeight;
    const int index = first + row;
    return row < visibleRows && index < static_cast<int>(entries.size()) ? index : -1;
}

void SdlFileRequester::caption(int index)
{
    std::string text = title;
    if (index >= 0)
        text += ": " + shownName(entries[static_cast<size_t>(index)], index == 0);
    SDL_WM_SetCaption(text.c_str(), title);
}

void SdlFileRequester::draw()
{
    // Centres a glyph within the 14 pixels a row's frame covers (rowHeight less the 2-pixel gap).
    const int textInRow = (rowHeight - 2 - TinyFont::glyphHeight) / 2;
    SdlDrawing::box(window, 0, 0, window->w, window->h, SdlDrawing::background);
    SdlDrawing::text(window, 8, 4 + textInRow, "Drawer: " + (drawer.empty() ? std::string(".") : drawer),
                     SdlDrawing::dark);
    // The sunken frame marks the pattern as editable.
    if (options.patternGadget)
        SdlDrawing::frame(window, 2, 4 + rowHeight, window->w - 4, rowHeight - 2, false);
    SdlDrawing::text(window, 8, 4 + rowHeight + textInRow, "Pattern: " + options.pattern, SdlDrawing::dark);
    for (int row = 0; row < visibleRows && first + row < static_cast<int>(entries.size()); ++row) {
        const int index = first + row;
        if (index == highlighted)
            SdlDrawing::box(window, 2, rowTop(row), window->w - 4, rowHeight - 2, SdlDrawing::fill);
        SdlDrawing::frame(window, 2, rowTop(row), window->w - 4, rowHeight - 2, true);
        SdlDrawing::text(window, 8, rowTop(row) + textInRow, shownName(entries[static_cast<size_t>(index)], index == 0),
                         SdlDrawing::dark);
    }
    // All-zero arguments update the whole surface.
    SDL_UpdateRect(window, 0, 0, 0, 0);
}

bool SdlFileRequester::request(Tag const* tags)
{
    options = FileRequester::options(tags);
    if (!startVideo())
        return false;
    window = SDL_SetVideoMode(windowWidth, windowHeight, 32, SDL_SWSURFACE);
    if (!window) {
        stopVideo();
        return false;
    }
    // The previous setting is kept and put back after the loop.
    const int unicode = SDL_EnableUNICODE(1);
    relist();
    caption(-1);
    draw();

    auto scroll = [this](int rows) {
        // For 20 entries and 12 visible rows, first stays within 0 to 8, so the last page is
        // always full.
        const int last = std::max(0, static_cast<int>(entries.size()) - visibleRows);
        first = std::clamp(first + rows, 0, last);
        draw();
    };
    bool chosen = false;
    bool waiting = true;
    SDL_Event event;
    while (waiting && SDL_WaitEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            waiting = false;
            break;
        case SDL_KEYDOWN: {
            const SDLKey key = event.key.keysym.sym;
            const Uint16 typed = event.key.keysym.unicode;
            if (key == SDLK_ESCAPE) {
                waiting = false;
            } else if (key == SDLK_PAGEUP) {
                scroll(-visibleRows);
            } else if (key == SDLK_PAGEDOWN) {
                scroll(visibleRows);
            } else if (options.patternGadget && key == SDLK_BACKSPACE) {
                if (!options.pattern.empty()) {
                    options.pattern.pop_back();
                    relist();
                    draw();
                }
            } else if (options.patternGadget && typed >= 32 && typed < 127 &&
                       static_cast<int>(options.pattern.size()) < longestPattern) {
                options.pattern += static_cast<char>(typed);
                relist();
                draw();
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            const int index = entryAt(event.motion.y);
            if (index != highlighted) {
                highlighted = index;
                draw();
                caption(index);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // SDL 1.2 reports the mouse wheel as button presses, and each press scrolls one row.
            if (event.button.button == SDL_BUTTON_WHEELUP)
                scroll(-1);
            else if (event.button.button == SDL_BUTTON_WHEELDOWN)
                scroll(1);
            break;
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT)
                break;
            const int index = entryAt(event.button.y);
            if (index < 0)
                break;
            Entry const entry = entries[static_cast<size_t>(index)];
            if (entry.drawer) {
                drawer = enter(drawer, entry.name);
                relist();
                caption(-1);
                draw();
            } else {
                // Only the entry's name is stored; drawer keeps the folder it was chosen in.
                file = entry.name;
                chosen = true;
                waiting = false;
            }
            break;
        }
        case SDL_VIDEOEXPOSE:
            draw();
            break;
        default:
            break;
        }
    }
    // This is also reached when SDL_WaitEvent fails, which ends the loop with nothing chosen.
    SDL_EnableUNICODE(unicode);
    entries.clear();
    stopVideo();
    return chosen;
}
