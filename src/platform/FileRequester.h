#pragma once
// What a program needs of a file requester: it is allocated once (which can
// fail: no display), shown as often as wanted with a tag list, and freed.
// Shown, it lists the drawer's (folder's) sub-drawers and the files whose
// names match the pattern, and hands back the drawer and the name of the
// file chosen, or reports a cancel. The drawer is kept from one showing to
// the next; "" is the current folder.
// Backends: SdlFileRequester (a small SDL window) and ScriptedFileRequester
// (choices from a script, for headless runs and tests). Main thread only.

#include <cstdint>
#include <string>
#include <vector>

class FileRequester {
public:
    // One (tag, value) pair of a tag list; number or text as the tag says.
    // A list ends with the tag TagDone.
    struct Tag {
        uint32_t tag;
        long number;
        char const* text;
    };
    static constexpr uint32_t TagDone = 0;
    static constexpr uint32_t TagInitialPattern = 0x8008000A;  // text: the pattern
    static constexpr uint32_t TagMultiSelect = 0x8008002D;     // number: non-zero allows several files
    static constexpr uint32_t TagPatternGadget = 0x8008002E;   // number: non-zero lets the user edit the pattern

    // What a tag list asks for; unknown tags are passed over.
    struct Options {
        std::string pattern = "#?";
        bool patternGadget = false;
        bool multiSelect = false;
        bool operator==(Options const&) const = default;
    };
    static Options options(Tag const* tags);

    struct Entry {
        std::string name;
        bool drawer = false;
        bool operator==(Entry const&) const = default;
    };
    // The drawer's sub-drawers (all of them) then its files matching the
    // pattern, each group sorted by name without regard to case. An
    // unreadable drawer lists nothing.
    static std::vector<Entry> list(std::string const& drawer, std::string const& pattern);
    // The drawer a sub-drawer's name (or ".." for the parent) leads to.
    static std::string enter(std::string const& drawer, std::string const& name);

    virtual ~FileRequester() = default;
    // False when no requester can be had.
    virtual bool allocate() = 0;
    virtual void free() = 0;
    // Shows the requester; true with drawer and file set when a file was
    // chosen (with multiple selection allowed, the first one), false when
    // cancelled.
    virtual bool request(Tag const* tags) = 0;

    std::string drawer;
    std::string file;
};
