// Read lists for the store packer (PLAYER_READ_LIST files, edited or
// truncated by hand): up to four lists separated by NULs, each read from a
// file as datatool pack --list reads it, then merged.
// fuzz-links: datagen
#include "FuzzTarget.h"

#include "PackOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    std::vector<std::vector<std::string>> lists;
    for (std::string const& part : fuzz::split(data, size, std::string(1, '\0'), 4)) {
        fuzz::writeFile("reads.txt", part);
        std::vector<std::string> names;
        if (PackOrder::readList("reads.txt", &names))
            lists.push_back(std::move(names));
    }
    PackOrder const order = PackOrder::of(lists);
    fuzz::keep(order.names.size() * 31 + order.problems.size());
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {std::string("data/scene.txt\ndata/a.lws\r\ndata/a.lwo\n\0data/scene.txt\ndata/b.lws\ndata/a.lwo\n", 76),
            std::string("a\nb\na\nb\n\0b\na\n\0\0a\na\nc", 20),
            std::string("data/a \t\r\n \t\n\r\ndata/ b\t\0data/ b\ndata/a", 38)};
}
