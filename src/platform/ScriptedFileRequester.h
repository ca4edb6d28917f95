#pragma once
// A file requester without a window: its choices come from a script such as
// "drawer music; file song.mp3" (the same form as the configuration
// window's scripts). Items, separated by ';':
//   drawer PATH   the requester's drawer becomes PATH; skipped (and
//                 reported) unless PATH is a folder
//   file NAME     chooses NAME; counts as a cancel unless the drawer's
//                 listing for the tag list's pattern holds it as a file
//   cancel        the requester cancelled
// One showing takes items up to its "file" or "cancel"; once the script is
// used up every showing is cancelled, so a headless run always ends.
// Unreadable items are reported on the error stream and skipped.
// Tests: `allocatable` false makes allocation fail; every showing's options
// and first listing are kept.

#include "FileRequester.h"

#include <deque>

class ScriptedFileRequester : public FileRequester {
public:
    explicit ScriptedFileRequester(std::string const& script);

    bool allocate() override;
    void free() override { allocated = false; }
    bool request(Tag const* tags) override;

    bool allocatable = true;
    bool allocated = false;
    std::vector<Options> shown;
    std::vector<std::vector<Entry>> listings;

private:
    struct Item {
        enum Kind { Drawer, File, Cancel };
        Kind kind = Cancel;
        std::string name;
    };
    std::deque<Item> items;
};
