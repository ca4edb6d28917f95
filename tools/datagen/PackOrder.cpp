#include "PackOrder.h"

#include "PrintableName.h"
#include "RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>

namespace {

// A list's names each once, in the order of their first read.
std::vector<std::string> firstReads(std::vector<std::string> const& list, std::string const& listName,
                                    std::vector<std::string>* problems)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::set<std::string> reported;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string const& name = list[i];
        if (i > 0 && list[i - 1] == name)
            continue;
        if (seen.insert(name).second) {
            names.push_back(name);
        } else if (reported.insert(name).second) {
            problems->push_back(listName + ": " + PrintableName::of(name) +
                                " is read again after a later file; the store serves it only the first time");
        }
    }
    return names;
}

}  // namespace

PackOrder PackOrder::of(std::vector<std::vector<std::string>> const& lists)
{
    PackOrder order;
    std::vector<std::vector<std::string>> runs;
    for (size_t k = 0; k < lists.size(); ++k)
        runs.push_back(firstReads(lists[k], "list " + std::to_string(k + 1), &order.problems));

    // A name is next when it stands first in every list that still holds
    // it. The lists are merged front to front; when no head is next (two
    // lists disagree), the first list's head goes, and the disagreement is
    // reported.
    std::map<std::string, int> pending;  // lists whose remaining names hold it
    for (auto const& run : runs)
        for (auto const& name : run)
            ++pending[name];
    std::vector<size_t> at(runs.size(), 0);
    std::set<std::string> packed;
    auto skipPacked = [&](size_t k) {
        while (at[k] < runs[k].size() && packed.count(runs[k][at[k]]))
            ++at[k];
    };
    for (;;) {
        std::map<std::string, int> heads;  // lists a name heads
        for (size_t k = 0; k < runs.size(); ++k) {
            skipPacked(k);
            if (at[k] < runs[k].size())
                ++heads[runs[k][at[k]]];
        }
        if (heads.empty())
            break;
        std::string next;
        for (size_t k = 0; k < runs.size() && next.empty(); ++k)
            if (at[k] < runs[k].size() && heads[runs[k][at[k]]] == pending[runs[k][at[k]]])
                next = runs[k][at[k]];
        if (next.empty()) {
            for (size_t k = 0; k < runs.size() && next.empty(); ++k)
                if (at[k] < runs[k].size())
                    next = runs[k][at[k]];
            order.problems.push_back(PrintableName::of(next) +
                                     " is read before other files by one run and after them by another; "
                                     "one of those runs will not find it in the store");
        }
        packed.insert(next);
        order.names.push_back(next);
        for (size_t k = 0; k < runs.size(); ++k)
            if (at[k] < runs[k].size() && runs[k][at[k]] == next) {
                ++at[k];
                --pending[next];
            }
    }
    return order;
}

bool PackOrder::readList(std::string const& path, std::vector<std::string>* names, std::string* why)
{
    std::string text;
    int error = 0;
    // A folder, a FIFO or a device is refused: not an empty list, and no
    // wait for a writer.
    FILE* file = RegularFile::openStream(path.c_str());
    if (file == nullptr) {
        error = errno;
    } else {
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            text.append(chunk, got);
        if (std::ferror(file))
            error = errno;
        std::fclose(file);
    }
    if (error != 0) {
        if (why != nullptr)
            *why = RegularFile::reason(error);
        return false;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // A line end's CR goes, and spaces or tabs a hand left after the
        // name: no name of the data set ends in them.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (!line.empty())
            names->push_back(line);
        start = end + 1;
    }
    return true;
}
