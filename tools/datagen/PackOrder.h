#pragma once
// The order in which to pack files into the data store so that the runs
// whose reads were listed (PLAYER_READ_LIST, one name a line) are served:
// the store's lookup only walks forward from its last hit, so each run must
// find its files in the store in the order it reads them. Several lists
// (runs at several depths, say) merge into one order that keeps the order of
// each, names they share packed once.
//
// A name a list repeats right after itself counts once (the store serves the
// same entry again). What no order can serve is reported, one line each, and
// left out of the merge's constraints: a name read again after a later one
// (the store serves its second read no more), and names two lists read in
// opposite orders.
#include <string>
#include <vector>

struct PackOrder {
    std::vector<std::string> names;     // every name listed, each once
    std::vector<std::string> problems;  // reads the store will not serve

    static PackOrder of(std::vector<std::vector<std::string>> const& lists);
    // The names of a list file, one a line, without the spaces, tabs and CR
    // that end a line (lines left empty skipped); false when it cannot be
    // read, and *why (when given) says why.
    static bool readList(std::string const& path, std::vector<std::string>* names, std::string* why = nullptr);
};
