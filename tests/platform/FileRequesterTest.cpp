// The requester's shared listing and tag reading, and the scripted backend,
// in a scratch folder of files named by hand.
#include <gtest/gtest.h>

#include "FileRequester.h"
#include "ScratchDir.h"
#include "ScriptedFileRequester.h"

namespace {

using Entry = FileRequester::Entry;

void makeFolder(ScratchDir const& dir)
{
    dir.write("b.MP3", "x");
    dir.write("a.mp3", "x");
    dir.write("c.txt", "x");
    dir.write("run.prg", "x");
    dir.write("Zdir/in.mp3", "x");
    dir.write("adir/deep/x.mp3", "x");
    dir.write("adir/y.mp2", "x");
}

const FileRequester::Tag mpegTags[] = {{FileRequester::TagPatternGadget, 1, nullptr},
                                       {FileRequester::TagInitialPattern, 0, "#?.(mp3|mp2)"},
                                       {FileRequester::TagMultiSelect, 1, nullptr},
                                       {FileRequester::TagDone, 0, nullptr}};

}  // namespace

TEST(FileRequesterOptions, TagListsSayPatternAndGadgets)
{
    FileRequester::Options o = FileRequester::options(mpegTags);
    EXPECT_EQ(o.pattern, "#?.(mp3|mp2)");
    EXPECT_TRUE(o.patternGadget);
    EXPECT_TRUE(o.multiSelect);

    // Unknown tags are passed over; nothing after the end tag counts.
    const FileRequester::Tag other[] = {{0x80080001, 5, "x"},
                                        {FileRequester::TagPatternGadget, 0, nullptr},
                                        {FileRequester::TagDone, 0, nullptr},
                                        {FileRequester::TagInitialPattern, 0, "#?.txt"}};
    o = FileRequester::options(other);
    EXPECT_EQ(o, FileRequester::Options{});
    EXPECT_EQ(FileRequester::options(nullptr).pattern, "#?");
}

TEST(FileRequesterList, DrawersFirstThenMatchingFilesEachByName)
{
    ScratchDir dir;
    makeFolder(dir);
    EXPECT_EQ(FileRequester::list("", "#?.(mp3)"),
              (std::vector<Entry>{{"adir", true}, {"Zdir", true}, {"a.mp3", false}, {"b.MP3", false}}));
    EXPECT_EQ(FileRequester::list("adir", "#?"), (std::vector<Entry>{{"deep", true}, {"y.mp2", false}}));
    EXPECT_EQ(FileRequester::list("adir/deep/", "#?.mp2"), (std::vector<Entry>{}));
    EXPECT_EQ(FileRequester::list("nowhere", "#?"), (std::vector<Entry>{}));
    EXPECT_EQ(FileRequester::list("c.txt", "#?"), (std::vector<Entry>{}));
}

// A typed class lists names of either case, whatever the case of its bounds.
TEST(FileRequesterList, TypedClassIgnoresCase)
{
    ScratchDir dir;
    for (const char* name : {"Beta.mp3", "alpha.mp3", "Zeta.mp3", "mu.mp3"})
        dir.write(name, "x");
    const std::vector<Entry> upToM{{"alpha.mp3", false}, {"Beta.mp3", false}, {"mu.mp3", false}};
    EXPECT_EQ(FileRequester::list("", "[A-M]#?"), upToM);
    EXPECT_EQ(FileRequester::list("", "[a-M]#?"), upToM);
    EXPECT_EQ(FileRequester::list("", "[~A-M]#?"), (std::vector<Entry>{{"Zeta.mp3", false}}));
}

TEST(FileRequesterEnter, SubDrawerAndParent)
{
    EXPECT_EQ(FileRequester::enter("", "music"), "music");
    EXPECT_EQ(FileRequester::enter("a/", "b"), "a/b");
    EXPECT_EQ(FileRequester::enter("a/b", ".."), "a");
    EXPECT_EQ(FileRequester::enter("music", ".."), "");
    EXPECT_EQ(FileRequester::enter("", ".."), "..");
    EXPECT_EQ(FileRequester::enter("..", ".."), "../..");
}

TEST(ScriptedFileRequester, ChoosesListedFilesAndCancelsOtherwise)
{
    ScratchDir dir;
    makeFolder(dir);
    ScriptedFileRequester r(
        "drawer adir ; file y.mp2; file c.txt; drawer nowhere; file missing.mp3; bogus; cancel;"
        "drawer ; file b.MP3; drawer Zdir; file in.mp3");
    ASSERT_TRUE(r.allocate());
    EXPECT_TRUE(r.allocated);

    ASSERT_TRUE(r.request(mpegTags));
    EXPECT_EQ(r.drawer, "adir");
    EXPECT_EQ(r.file, "y.mp2");
    // The listing at the showing, before the script moved into "adir".
    ASSERT_EQ(r.listings.size(), 1u);
    EXPECT_EQ(r.listings[0], (std::vector<Entry>{{"adir", true}, {"Zdir", true}, {"a.mp3", false}, {"b.MP3", false}}));
    EXPECT_EQ(r.shown[0], FileRequester::options(mpegTags));

    // Not a file of adir, and c.txt does not match the pattern anyway.
    EXPECT_FALSE(r.request(mpegTags));
    // No such drawer: skipped; no such file: cancelled.
    EXPECT_FALSE(r.request(mpegTags));
    EXPECT_EQ(r.drawer, "adir");
    // The unreadable item is skipped; then an explicit cancel.
    EXPECT_FALSE(r.request(mpegTags));
    ASSERT_TRUE(r.request(mpegTags));
    EXPECT_EQ(r.drawer, "");
    EXPECT_EQ(r.file, "b.MP3");
    ASSERT_TRUE(r.request(mpegTags));
    EXPECT_EQ(r.drawer, "Zdir");
    EXPECT_EQ(r.file, "in.mp3");
    // Used up: every further showing is cancelled.
    EXPECT_FALSE(r.request(mpegTags));
    EXPECT_EQ(r.shown.size(), 7u);
    r.free();
    EXPECT_FALSE(r.allocated);
}

TEST(ScriptedFileRequester, AllocationCanBeRefused)
{
    ScriptedFileRequester r("file a.mp3");
    r.allocatable = false;
    EXPECT_FALSE(r.allocate());
    EXPECT_FALSE(r.allocated);
}
