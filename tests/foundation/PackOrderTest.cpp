// The order `datatool pack --list` packs in, checked against the store
// itself: packed in that order, every listed run's reads are served.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DataStorePacker.h"
#include "FileTools.h"
#include "M.h"
#include "PackOrder.h"
#include "ScratchDir.h"

namespace {

using List = std::vector<std::string>;

struct OrderCase {
    const char* name;
    std::vector<List> lists;
    size_t problems;  // lines reported
};

void PrintTo(OrderCase const& c, std::ostream* os) { *os << c.name; }

// How many reads of the list the store serves, reading in list order.
size_t served(List const& list)
{
    FileTools::resetStore();
    size_t n = 0;
    for (std::string const& name : list) {
        FileTools tools;
        int size = 0;
        int id = -1;
        if (tools.readStringFile(name.c_str(), &size, &id) == 1 && tools.buffer != nullptr)
            ++n;
        M::freex(tools.buffer, id);
    }
    FileTools::resetStore();
    return n;
}

class PackOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(PackOrderTest, EveryListedRunIsServedByTheStore)
{
    OrderCase const& c = GetParam();
    ScratchDir dir;
    std::set<std::string> all;
    for (List const& list : c.lists)
        for (std::string const& name : list) {
            dir.write(name, "bytes of " + name);
            all.insert(name);
        }
    PackOrder const order = PackOrder::of(c.lists);
    EXPECT_EQ(order.problems.size(), c.problems);
    EXPECT_EQ(std::set<std::string>(order.names.begin(), order.names.end()), all);
    EXPECT_EQ(order.names.size(), all.size());
    ASSERT_TRUE(packDataStore(order.names).empty());
    if (c.problems > 0)
        return;
    for (List const& list : c.lists)
        EXPECT_EQ(served(list), list.size());
}

const OrderCase cases[] = {
    {"OneList", {{"data/s.txt", "data/a", "data/b"}}, 0},
    {"ARepeatInARowIsServed", {{"data/s.txt", "data/s.txt", "data/a"}}, 0},
    // Two depths: shared files in the same order, each its own in between.
    {"TwoRunsMerge",
     {{"data/m", "data/s.txt", "data/16/f", "data/o", "data/16/t", "data/x"},
      {"data/m", "data/s.txt", "data/32/f", "data/32/g", "data/o", "data/32/t", "data/x"}},
     0},
    {"ThreeRunsMerge", {{"data/a", "data/1", "data/z"}, {"data/a", "data/2", "data/z"}, {"data/3", "data/z"}}, 0},
    {"AReadAgainAfterALaterOneIsReported", {{"data/s.txt", "data/a", "data/s.txt"}}, 1},
    {"OppositeOrdersAreReported", {{"data/a", "data/b"}, {"data/b", "data/a"}}, 1},
};

INSTANTIATE_TEST_SUITE_P(Lists, PackOrderTest, testing::ValuesIn(cases),
                         [](auto const& info) { return std::string(info.param.name); });

// Spaces and tabs that end a line (a list edited by hand) go as a CR does;
// those inside a name stay.
TEST(PackOrderListTest, ReadsOneNameALineAndSkipsEmptyLines)
{
    ScratchDir dir;
    dir.write("reads.txt", "data/a b.txt\n\ndata/c\r\ndata/e \t\r\n \t\ndata/f\t\ndata/ g \ndata/d");
    List names;
    ASSERT_TRUE(PackOrder::readList("reads.txt", &names));
    EXPECT_EQ(names, (List{"data/a b.txt", "data/c", "data/e", "data/f", "data/ g", "data/d"}));
    EXPECT_FALSE(PackOrder::readList("missing.txt", &names));
}

}  // namespace
