/*
 * Parses the script once, in the constructor, into a queue of drawer, file and cancel items. Each
 * request takes items from the front of that queue until one of them ends the showing, and it
 * records that showing's options and its opening listing first.
 */
#include "ScriptedFileRequester.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {
std::string trimmed(std::string const& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

ScriptedFileRequester::ScriptedFileRequester(std::string const& script)
{
    std::stringstream all(script);
    std::string part;
    while (std::getline(all, part, ';')) {
        const std::string text = trimmed(part);
        if (text.empty())
            continue;
        // The first space or tab separates the word from its argument, and inner spaces stay:
        // "file  a b.txt" names "a b.txt".
        const size_t space = text.find_first_of(" \t");
        const std::string word = text.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : trimmed(text.substr(space));
        // An empty drawer argument is accepted and is checked as the current folder in request.
        if (word == "cancel" && rest.empty())
            items.push_back({Item::Cancel, {}});
        else if (word == "drawer")
            items.push_back({Item::Drawer, rest});
        else if (word == "file" && !rest.empty())
            items.push_back({Item::File, rest});
        else
            std::fprintf(stderr, "file requester script: cannot read \"%s\"\n", text.c_str());
    }
}

bool ScriptedFileRequester::allocate()
{
    allocated = allocatable;
    return allocated;
}

bool ScriptedFileRequester::request(Tag const* tags)
{
    const Options options = FileRequester::options(tags);
    shown.push_back(options);
    // This is recorded before any item is taken, so it is the listing the showing opens on.
    listings.push_back(list(drawer, options.pattern));
    while (!items.empty()) {
        const Item item = items.front();
        items.pop_front();
        if (item.kind == Item::Cancel)
            return false;
        if (item.kind == Item::Drawer) {
            std::error_code error;
            // The error_code overload keeps a filesystem error from throwing; on any failure the
            // drawer stays as it was.
            if (std::filesystem::is_directory(item.name.empty() ? "." : item.name, error))
                drawer = item.name;
            else
                std::fprintf(stderr, "file requester script: no drawer \"%s\"\n", item.name.c_str());
            continue;
        }
        const std::vector<Entry> entries = list(drawer, options.pattern);
        // The name must be listed as a file, not as a drawer, in the current drawer under this
        // showing's pattern; the item is used up either way.
        if (std::find(entries.begin(), entries.end(), Entry{item.name, false}) == entries.end())
            return false;
        file = item.name;
        return true;
    }
    return false;
}
