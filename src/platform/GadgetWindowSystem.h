#pragma once
// What the configuration dialogue needs of a window system: one window at a
// time with buttons, check boxes and text displays laid out by the caller,
// events "gadget released" and "close", and a screen-mode chooser whose
// candidates pass a filter hook ("mode chosen" or cancelled).
// Backends: SdlGadgetWindow (a small SDL window) and ScriptedGadgetWindow
// (events from a script, for headless runs and tests).
// Coordinates are window-relative pixels, y downwards. Main thread only.

#include "Hook.h"

#include <cstdint>
#include <string>
#include <vector>

// The screen the dialogue opens on: its size, the window border sizes that
// gadget positions add, and the height of its font.
struct ScreenInfo {
    int width = 640;
    int height = 480;
    int borderLeft = 4;
    int borderTop = 11;
    int fontHeight = 8;
};

enum class GadgetKind { Button, CheckBox, Text };

struct GadgetLayout {
    std::string label;  // shown to the left of the gadget
    GadgetKind kind = GadgetKind::Button;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int id = 0;
    bool checked = false;  // check boxes: initial state

    bool operator==(GadgetLayout const&) const = default;
};

struct WindowLayout {
    std::string title;
    std::string screenName;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    uint32_t flags = 0;  // size, drag, depth, close gadgets and activate
    uint32_t idcmp = 0;  // reported message classes
    std::vector<GadgetLayout> gadgets;  // creation order
};

// Stopped: the events cannot go on (a script that named a gadget the open
// window lacks); the dialogue ends without an outcome.
struct DialogueEvent {
    enum Kind { GadgetUp, Close, Stopped };
    Kind kind = Close;
    int gadgetId = 0;  // GadgetUp: the released gadget's identifier
};

class GadgetWindowSystem {
public:
    virtual ~GadgetWindowSystem() = default;

    virtual ScreenInfo screen() = 0;
    // Opens the window with its gadgets, replacing any open one; false when
    // no window can be opened.
    virtual bool openWindow(WindowLayout const& layout) = 0;
    // After openWindow failed: whether the backend already said why on the
    // error stream (the dialogue then adds no line of its own).
    virtual bool failureReported() const { return false; }
    virtual void closeWindow() = 0;
    // Blocks until the open window reports an event; each call takes the
    // next pending one. Without an open window: Close.
    virtual DialogueEvent waitEvent() = 0;
    // Offers every mode of ScreenModeTable that filter lists; true with its
    // display ID when one was chosen, false when cancelled.
    virtual bool requestScreenMode(Hook* filter, uint32_t& displayId) = 0;
    // Why the events ended without anyone's answer, as one line naming what
    // the open window held: a script that named a gadget the window lacks
    // (the event was Stopped) or that ran out (the event was Close). Empty
    // while the events are a user's or the script's own "close".
    virtual std::string unanswered() const { return {}; }

    // Where a gadget shows and takes clicks: a check box has the standard
    // size of 26 x 11 at its layout position whatever its layout size (the
    // layouts were made for controls that size); the rest fill their layout
    // rectangle.
    struct Area {
        int left, top, width, height;
    };
    static Area area(GadgetLayout const& gadget);
    static constexpr int checkBoxWidth = 26;
    static constexpr int checkBoxHeight = 11;

    // The button or check box under a window point (the latest created wins
    // where they overlap), or null; text displays report nothing.
    static GadgetLayout const* gadgetAt(WindowLayout const& layout, int x, int y);
    // The modes of ScreenModeTable that filter lists, in table order.
    static std::vector<uint32_t> listedModes(Hook* filter);
};
