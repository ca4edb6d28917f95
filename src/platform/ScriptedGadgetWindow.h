#pragma once
// A window system without a window: the dialogue's events come from a script
// such as "gadget 117; mode 320x240x16; gadget 122" (the player takes it from
// PLAYER_CONFIG_SCRIPT). Items, separated by ';':
//   gadget N       release of gadget N; when the open window lacks it, the
//                  script stops there (event Stopped, see unanswered())
//   mode WxHxD     the screen-mode chooser's answer; a mode that the table
//                  lacks or the filter hides counts as cancelled
//   cancel         the chooser cancelled
//   close          the window's close request
// The chooser takes the next item when it is "mode" or "cancel" and is
// cancelled, taking nothing, otherwise; "mode" and "cancel" items met while
// no chooser is open are reported and skipped. Once the script is used up every wait
// ends in a close request, so a headless run always ends; unanswered() then
// says so. Unreadable items are reported on the error stream and skipped
// (firstUnreadable finds them without a window).
// Every window opened is kept in `opened`, for tests.

#include "GadgetWindowSystem.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedGadgetWindow : public GadgetWindowSystem {
public:
    explicit ScriptedGadgetWindow(std::string const& script, ScreenInfo screenInfo = {});

    ScreenInfo screen() override { return screenInfo; }
    bool openWindow(WindowLayout const& layout) override;
    void closeWindow() override { windowOpen = false; }
    DialogueEvent waitEvent() override;
    bool requestScreenMode(Hook* filter, uint32_t& displayId) override;
    std::string unanswered() const override { return why; }

    // The first item of script that cannot be read, trimmed; empty when
    // every item can.
    static std::string firstUnreadable(std::string const& script);

    std::vector<WindowLayout> opened;
    int openLimit = -1;  // tests: how many more windows may open; -1 no limit

private:
    struct Item {
        enum Kind { Gadget, Mode, Cancel, Close };
        Kind kind = Close;
        int value[3] = {0, 0, 0};  // gadget id, or width, height, depth
    };
    // One item's text, trimmed and not empty; false when it cannot be read.
    static bool read(std::string const& text, Item& item);
    static std::vector<std::string> itemTexts(std::string const& script);
    void parse(std::string const& script);
    bool windowHas(int gadgetId) const;
    // The open window's buttons and check boxes: 16 "Software rendering", ...
    std::string held() const;

    ScreenInfo screenInfo;
    std::deque<Item> items;
    bool windowOpen = false;
    std::string why;
};
