/*
 * Turns a script into a queue of gadget, mode, cancel and close items when it is constructed, and
 * plays them back as dialogue events and chooser answers. waitEvent and requestScreenMode both
 * take items from the front of the same queue, so a chooser's item must come right after the
 * gadget press that opens it. Each opened layout is appended to opened, and gadget items are
 * checked against the last one. why keeps the first reason the script ended without the dialogue
 * finishing.
 */
#include "ScriptedGadgetWindow.h"

#include "ScreenModeTable.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {
std::string trimmed(std::string const& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}
}  // namespace

ScriptedGadgetWindow::ScriptedGadgetWindow(std::string const& script, ScreenInfo screenInfo)
    : screenInfo(screenInfo)
{
    parse(script);
}

std::vector<std::string> ScriptedGadgetWindow::itemTexts(std::string const& script)
{
    std::vector<std::string> texts;
    std::stringstream all(script);
    std::string part;
    while (std::getline(all, part, ';')) {
        std::string text = trimmed(part);
        if (!text.empty())
            texts.push_back(text);
    }
    return texts;
}

bool ScriptedGadgetWindow::read(std::string const& text, Item& item)
{
    std::istringstream in(text);
    std::string word;
    in >> word;
    bool ok = true;
    char x1 = 0;
    char x2 = 0;
    if (word == "gadget") {
        item.kind = Item::Gadget;
        ok = static_cast<bool>(in >> item.value[0]);
    } else if (word == "mode") {
        item.kind = Item::Mode;
        // Reading an int stops at the letter, so "mode 320x240x16" gives 320, 'x', 240, 'x', 16.
        ok = static_cast<bool>(in >> item.value[0] >> x1 >> item.value[1] >> x2 >> item.value[2]) && x1 == 'x' &&
             x2 == 'x';
    } else if (word == "cancel") {
        item.kind = Item::Cancel;
    } else if (word == "close") {
        item.kind = Item::Close;
    } else {
        ok = false;
    }
    std::string rest;
    // Text left over after the expected values, as in "gadget 5 6", makes the item unreadable.
    return ok && !(in >> rest);
}

std::string ScriptedGadgetWindow::firstUnreadable(std::string const& script)
{
    // It uses the same read as parse, so the text it returns is the one parse would report first.
    for (std::string const& text : itemTexts(script)) {
        Item item;
        if (!read(text, item))
            return text;
    }
    return {};
}

void ScriptedGadgetWindow::parse(std::string const& script)
{
    for (std::string const& text : itemTexts(script)) {
        Item item;
        if (!read(text, item)) {
            std::fprintf(stderr, "configuration script: cannot read \"%s\"\n", text.c_str());
            continue;
        }
        items.push_back(item);
    }
}

bool ScriptedGadgetWindow::openWindow(WindowLayout const& layout)
{
    // A limit of 0 refuses, a positive limit counts down, and -1 never reaches 0, so with -1
    // windows open without limit.
    if (openLimit == 0)
        return false;
    if (openLimit > 0)
        --openLimit;
    opened.push_back(layout);
    windowOpen = true;
    return true;
}

bool ScriptedGadgetWindow::windowHas(int gadgetId) const
{
    // This checks the most recently opened layout, so a window must have been opened before a
    // gadget item is played; text displays cannot be pressed.
    auto const& gadgets = opened.back().gadgets;
    return std::any_of(gadgets.begin(), gadgets.end(), [gadgetId](GadgetLayout const& g) {
        return g.id == gadgetId && g.kind != GadgetKind::Text;
    });
}

std::string ScriptedGadgetWindow::held() const
{
    std::string list;
    for (GadgetLayout const& g : opened.back().gadgets) {
        if (g.kind == GadgetKind::Text)
            continue;
        if (!list.empty())
            list += ", ";
        list += std::to_string(g.id) + " \"" + g.label + "\"";
    }
    return list.empty() ? "nothing to press" : list;
}

DialogueEvent ScriptedGadgetWindow::waitEvent()
{
    while (windowOpen && !items.empty()) {
        Item item = items.front();
        items.pop_front();
        if (item.kind == Item::Close)
            return {DialogueEvent::Close, 0};
        if (item.kind == Item::Gadget) {
            if (windowHas(item.value[0]))
                return {DialogueEvent::GadgetUp, item.value[0]};
            // The rest was written for another window: played on, it would
            // press other gadgets than the ones meant.
            why = "configuration script: the window has no gadget " + std::to_string(item.value[0]) + "; it holds " +
                  held();
            // With the queue cleared, later waits end in Close, and the why set here stays,
            // because the fallback below only fills an empty why.
            items.clear();
            return {DialogueEvent::Stopped, 0};
        }
        // Only Mode and Cancel items reach this line; they belong to a chooser, so they are
        // dropped and the loop goes on.
        std::fprintf(stderr, "configuration script: no screen-mode chooser is open\n");
    }
    // A closed window, or a reason already recorded, leaves why unchanged.
    if (windowOpen && why.empty())
        why = "configuration script: ran out before \"start\"; the window holds " + held();
    return {DialogueEvent::Close, 0};
}

bool ScriptedGadgetWindow::requestScreenMode(Hook* filter, uint32_t& displayId)
{
    // Any other item stays queued for waitEvent.
    if (items.empty() || (items.front().kind != Item::Mode && items.front().kind != Item::Cancel))
        return false;
    Item item = items.front();
    items.pop_front();
    if (item.kind == Item::Cancel)
        return false;
    // find returns 0 for a mode the table lacks, and listedModes gives the IDs the filter lets
    // through; displayId is written only when both checks pass.
    uint32_t id = ScreenModeTable::find(item.value[0], item.value[1], item.value[2]);
    std::vector<uint32_t> listed = listedModes(filter);
    if (id == 0 || std::find(listed.begin(), listed.end(), id) == listed.end())
        return false;
    displayId = id;
    return true;
}
