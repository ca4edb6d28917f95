/*
 * Helpers shared by the requester backends: reading a tag list into Options, listing a drawer
 * through std::filesystem with FilePattern filtering only its files, and joining a drawer with a
 * chosen name.
 */
#include "FileRequester.h"

#include "FilePattern.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

FileRequester::Options FileRequester::options(Tag const* tags)
{
    Options out;
    // Stops at TagDone or at a null list. A later tag of one kind overrides an earlier one, and a
    // pattern tag with null text keeps the default.
    for (Tag const* t = tags; t && t->tag != TagDone; ++t) {
        if (t->tag == TagInitialPattern && t->text)
            out.pattern = t->text;
        else if (t->tag == TagPatternGadget)
            out.patternGadget = t->number != 0;
        else if (t->tag == TagMultiSelect)
            out.multiSelect = t->number != 0;
    }
    return out;
}

std::vector<FileRequester::Entry> FileRequester::list(std::string const& drawer, std::string const& pattern)
{
    namespace fs = std::filesystem;
    const FilePattern match(pattern);
    std::vector<Entry> drawers, files;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable drawer from throwing: the loop then
    // never runs.
    fs::directory_iterator it(drawer.empty() ? fs::path(".") : fs::path(drawer), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        // Sub-drawers bypass the pattern; an entry whose kind cannot be read counts as not a
        // drawer and is matched as a file.
        if (it->is_directory(kind))
            drawers.push_back({name, true});
        else if (match.matches(name))
            files.push_back({name, false});
    }
    auto byName = [](Entry const& a, Entry const& b) {
        return std::lexicographical_compare(
            a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
                return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
            });
    };
    // Names that differ only in case compare equal, and std::sort leaves their order unspecified.
    std::sort(drawers.begin(), drawers.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    drawers.insert(drawers.end(), files.begin(), files.end());
    return drawers;
}

std::string FileRequester::enter(std::string const& drawer, std::string const& name)
{
    namespace fs = std::filesystem;
    // lexically_normal folds "..": drawer "a/b" with ".." gives "a/", which is trimmed to "a".
    // Drawer "a" with ".." gives ".", which becomes "" (the current folder); "/" stays as it is.
    std::string next = (fs::path(drawer) / name).lexically_normal().generic_string();
    if (next.size() > 1 && next.back() == '/')
        next.pop_back();
    return next == "." ? std::string() : next;
}
