/*
 * Shows the dialogue's layout in an SDL window and turns pointer and key events into dialogue
 * events; the screen-mode chooser borrows the same window and redraws the dialogue when it
 * returns. current is a copy of the opened layout; check-box flips change only this copy, which
 * both draw and the pointer tests read. Each wait goes through waitForEvent. startVideo runs from
 * screen and openWindow, and closeWindow stops the video only if startVideo started it.
 */
#include "SdlGadgetWindow.h"

#include "ScreenModeTable.h"
#include "SdlDrawing.h"
#include "SdlVideoDriver.h"
#include "StopSignal.h"
#include "TinyFont.h"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace {
// A gadget's label sits to its left, centred on its height.
void label(SDL_Surface* s, GadgetLayout const& g)
{
    GadgetWindowSystem::Area a = GadgetWindowSystem::area(g);
    // The label's right edge sits 4 pixels left of the gadget's area.
    int x = a.left - 4 - TinyFont::textWidth(g.label);
    SdlDrawing::text(s, x, a.top + (a.height - TinyFont::glyphHeight) / 2, g.label, SdlDrawing::dark);
}

// As SDL_WaitEvent, which polls every 10 ms as well, but obeying a stop
// asked for by a signal between two polls: SDL makes no quit event of it
// once StopSignal records it.
bool waitForEvent(SDL_Event* event)
{
    for (;;) {
        StopSignal::obey();
        SDL_PumpEvents();
        // -1 is an error, 1 means an event was taken off the queue, and 0 means the queue was
        // empty, so it waits 10 ms and then obeys and pumps again.
        switch (SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_ALLEVENTS)) {
        case -1:
            return false;
        case 1:
            return true;
        default:
            SDL_Delay(10);
        }
    }
}

std::string modeName(uint32_t id)
{
    DisplayDimensions d;
    if (!ScreenModeTable::dimensions(id, d))
        return "?";
    char text[48];
    // For ID 0x20010 the width is 319 + 1 - 0, which gives "320x240x16".
    std::snprintf(text, sizeof text, "%dx%dx%d", d.maxX + 1 - d.minX, d.maxY + 1 - d.minY, static_cast<int>(d.maxDepth));
    return text;
}
}  // namespace

bool SdlGadgetWindow::startVideo()
{
    // Video that is already running is used as it is, with videoStarted false, so closeWindow will
    // not stop it.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Asked again for every window: said once is enough.
    if (videoFailed)
        return false;
    if (!SdlVideoDriver::start()) {
        videoFailed = true;
        return false;
    }
    videoStarted = true;
    return true;
}

ScreenInfo SdlGadgetWindow::screen()
{
    ScreenInfo info;
    // The window has no borders of its own inside its surface.
    info.borderLeft = 0;
    info.borderTop = 0;
    if (startVideo()) {
        SDL_VideoInfo const* video = SDL_GetVideoInfo();
        // Only a positive size replaces the ScreenInfo defaults; when the video cannot start, the
        // defaults stand.
        if (video && video->current_w > 0 && video->current_h > 0) {
            info.width = video->current_w;
            info.height = video->current_h;
        }
    }
    return info;
}

bool SdlGadgetWindow::openWindow(WindowLayout const& layout)
{
    if (!startVideo())
        return false;
    window = SDL_SetVideoMode(layout.width, layout.height, 32, SDL_SWSURFACE);
    if (!window)
        return false;
    // This is a copy, so flipping a check box never touches the caller's layout.
    current = layout;
    showCaption({});
    draw();
    return true;
}

void SdlGadgetWindow::closeWindow()
{
    window = nullptr;
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

void SdlGadgetWindow::showCaption(std::string const& detail)
{
    std::string caption = detail.empty() ? current.title : current.title + ": " + detail;
    SDL_WM_SetCaption(caption.c_str(), current.title.c_str());
}

void SdlGadgetWindow::draw()
{
    SdlDrawing::box(window, 0, 0, window->w, window->h, SdlDrawing::background);
    for (GadgetLayout const& g : current.gadgets) {
        label(window, g);
        Area a = area(g);
        SdlDrawing::frame(window, a.left, a.top, a.width, a.height, g.kind == GadgetKind::Button);
        if (g.kind == GadgetKind::CheckBox && g.checked)
            SdlDrawing::box(window, a.left + 3, a.top + 3, a.width - 6, a.height - 6, SdlDrawing::fill);
    }
    SDL_UpdateRect(window, 0, 0, 0, 0);
}

DialogueEvent SdlGadgetWindow::waitEvent()
{
    SDL_Event event;
    // A null window, as after closeWindow, ends the wait at once with a close.
    while (window && waitForEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            return {DialogueEvent::Close, 0};
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE)
                return {DialogueEvent::Close, 0};
            break;
        case SDL_MOUSEMOTION: {
            // Text displays too: their label is the resolution text.
            std::string detail;
            // The loop does not stop at the first hit, so when areas overlap the last gadget in
            // layout order names the caption; no hit restores the bare title.
            for (GadgetLayout const& g : current.gadgets) {
                Area a = area(g);
                if (event.motion.x >= a.left && event.motion.x < a.left + a.width && event.motion.y >= a.top &&
                    event.motion.y < a.top + a.height)
                    detail = g.label;
            }
            showCaption(detail);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT)
                break;
            GadgetLayout const* hit = gadgetAt(current, event.button.x, event.button.y);
            if (!hit)
                break;
            if (hit->kind == GadgetKind::CheckBox) {
                // hit is a const pointer into current.gadgets, so its index is found by pointer
                // difference and the stored state is flipped before the redraw.
                current.gadgets[static_cast<size_t>(hit - current.gadgets.data())].checked = !hit->checked;
                draw();
            }
            return {DialogueEvent::GadgetUp, hit->id};
        }
        case SDL_VIDEOEXPOSE:
            draw();
            break;
        default:
            break;
        }
    }
    return {DialogueEvent::Close, 0};
}

void SdlGadgetWindow::drawModeList(std::vector<uint32_t> const& modes, int highlighted)
{
    SdlDrawing::box(window, 0, 0, window->w, window->h, SdlDrawing::background);
    for (int i = 0; i < static_cast<int>(modes.size()); ++i) {
        if (i == highlighted)
            SdlDrawing::box(window, 2, modeRowTop(i), window->w - 4, modeRowHeight - 2, SdlDrawing::fill);
        SdlDrawing::frame(window, 2, modeRowTop(i), window->w - 4, modeRowHeight - 2, true);
        SdlDrawing::text(window, 8, modeRowTop(i) + (modeRowHeight - 2 - TinyFont::glyphHeight) / 2,
                         modeName(modes[i]), SdlDrawing::dark);
    }
    SDL_UpdateRect(window, 0, 0, 0, 0);
}

bool SdlGadgetWindow::requestScreenMode(Hook* filter, uint32_t& displayId)
{
    std::vector<uint32_t> modes = listedModes(filter);
    // Nothing is drawn when there is no window or the filter lets no mode through.
    if (!window || modes.empty())
        return false;
    auto rowAt = [&modes](int y) {
        // This guards the division, which truncates towards zero, so y 0 would otherwise be row 0.
        // With 16-pixel rows starting at y 4, y 37 is row 2.
        if (y < modeRowTop(0))
            return -1;
        int row = (y - modeRowTop(0)) / modeRowHeight;
        return row < static_cast<int>(modes.size()) ? row : -1;
    };
    int highlighted = -1;
    drawModeList(modes, highlighted);
    SDL_WM_SetCaption("ScreenMode Requester", "ScreenMode Requester");

    bool chosen = false;
    SDL_Event event;
    bool waiting = true;
    while (waiting && waitForEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            waiting = false;
            break;
        case SDL_KEYDOWN:
            // Escape cancels; any other key keeps the chooser waiting.
            waiting = event.key.keysym.sym != SDLK_ESCAPE;
            break;
        case SDL_MOUSEMOTION: {
            int row = rowAt(event.motion.y);
            if (row != highlighted) {
                highlighted = row;
                drawModeList(modes, highlighted);
                std::string caption = "ScreenMode Requester";
                if (row >= 0)
                    caption += ": " + modeName(modes[row]);
                SDL_WM_SetCaption(caption.c_str(), "ScreenMode Requester");
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT)
                break;
            int row = rowAt(event.button.y);
            if (row >= 0) {
                displayId = modes[row];
                chosen = true;
            }
            // Any left release ends the chooser, but only a release on a mode row writes
            // displayId.
            waiting = false;
            break;
        }
        default:
            break;
        }
    }
    // Puts back the dialogue's caption and contents, which the mode list drew over.
    showCaption({});
    draw();
    return chosen;
}
