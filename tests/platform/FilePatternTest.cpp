// File-name patterns against names, by hand.
#include <gtest/gtest.h>

#include "FilePattern.h"

namespace {

// One row: a pattern, a name tried against it, and whether the whole name should match.
struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// Parameterised over PatternCase so both tables below feed the same check.
class FilePatternTest : public ::testing::TestWithParam<PatternCase> {};

// Each row runs as its own test, and a failure prints both pattern and name.
TEST_P(FilePatternTest, MatchesAsTheAmigaStyleSays)
{
    PatternCase const& c = GetParam();
    EXPECT_EQ(FilePattern(c.pattern).matches(c.name), c.matches) << c.pattern << " against " << c.name;
}

// The rows show the syntax. "#?" takes any run and "?" exactly one character. "#x" takes zero or
// more of x, and "(a|b)" either branch. "[...]" is a class, with "~" for its complement and a
// leading "-" standing for itself. "'" quotes the next character, "%" matches nothing, and a
// leading "~" inverts the whole pattern. Matching ignores case and must cover the entire name, so
// "a.mp3.txt" fails. A "#" with nothing after it is literal. An unclosed group or class matches
// nothing, not even its own text "[ab".
INSTANTIATE_TEST_SUITE_P(
    Table, FilePatternTest,
    ::testing::Values(PatternCase{"#?.(mpg|mpeg|mp3|mp2)", "song.mp3", true},
                      PatternCase{"#?.(mpg|mpeg|mp3|mp2)", "SONG.MP3", true},
                      PatternCase{"#?.(mpg|mpeg|mp3|mp2)", "a.mpeg", true},
                      PatternCase{"#?.(mpg|mpeg|mp3|mp2)", ".mp2", true},
                      PatternCase{"#?.(mpg|mpeg|mp3|mp2)", "a.mp4", false},
                      PatternCase{"#?.(mpg|mpeg|mp3|mp2)", "mp3", false},
                      PatternCase{"#?.(mpg|mpeg|mp3|mp2)", "a.mp3.txt", false},
                      PatternCase{"#?.(mpg|mpeg|mp3|mp2)", "amp3", false},
                      PatternCase{"#?.(prg)", "run.prg", true}, PatternCase{"#?.(prg)", "run.prgx", false},
                      PatternCase{"#?", "", true}, PatternCase{"#?", "any name at all", true},
                      PatternCase{"?", "a", true}, PatternCase{"?", "", false}, PatternCase{"?", "ab", false},
                      PatternCase{"a#b", "a", true}, PatternCase{"a#b", "abbb", true},
                      PatternCase{"a#b", "abc", false}, PatternCase{"#(ab)c", "ababc", true},
                      PatternCase{"#(ab)c", "abac", false}, PatternCase{"[a-c]x", "bx", true},
                      PatternCase{"[a-c]x", "Bx", true}, PatternCase{"[a-c]x", "dx", false},
                      PatternCase{"[~a-c]x", "dx", true}, PatternCase{"[~a-c]x", "ax", false},
                      PatternCase{"[-a]", "-", true}, PatternCase{"'?x", "?x", true},
                      PatternCase{"'?x", "ax", false}, PatternCase{"a%b", "ab", true},
                      PatternCase{"%", "", true}, PatternCase{"%", "a", false},
                      PatternCase{"~#?.info", "icon.info", false}, PatternCase{"~#?.info", "icon", true},
                      // Characters special elsewhere stand for themselves.
                      PatternCase{"a.b", "a.b", true}, PatternCase{"a.b", "axb", false},
                      PatternCase{"a+b*", "a+b*", true}, PatternCase{"a+b*", "aab", false},
                      PatternCase{"x)y|z", "x)y|z", true}, PatternCase{"{1}^$\\", "{1}^$\\", true},
                      PatternCase{"a#", "a#", true},
                      // Unreadable patterns match nothing.
                      PatternCase{"(a|b", "a", false}, PatternCase{"[ab", "a", false},
                      PatternCase{"[ab", "[ab", false}));

// Classes match without regard to case whatever the case of their bounds.
INSTANTIATE_TEST_SUITE_P(
    ClassCase, FilePatternTest,
    ::testing::Values(PatternCase{"[A-M]#?", "Beta.mp3", true}, PatternCase{"[A-M]#?", "beta.mp3", true},
                      PatternCase{"[A-M]#?", "Zeta.mp3", false}, PatternCase{"[A-M]#?", "zeta.mp3", false},
                      PatternCase{"[A-M]#?", "Mu", true}, PatternCase{"[A-M]#?", "nu", false},
                      PatternCase{"[a-m]#?", "Beta.mp3", true}, PatternCase{"[a-m]#?", "ZETA", false},
                      PatternCase{"[a-M]x", "Bx", true}, PatternCase{"[a-M]x", "bx", true},
                      PatternCase{"[a-M]x", "nx", false}, PatternCase{"[A-m]x", "bx", true},
                      PatternCase{"[A-m]x", "Mx", true}, PatternCase{"[A-m]x", "zx", false},
                      PatternCase{"[A-m]x", "_x", false}, PatternCase{"[Bq]x", "bx", true},
                      PatternCase{"[Bq]x", "QX", true}, PatternCase{"[Bq]x", "cx", false},
                      PatternCase{"[~A-M]x", "bx", false}, PatternCase{"[~A-M]x", "Bx", false},
                      PatternCase{"[~A-M]x", "zx", true}, PatternCase{"[~A-M]x", "Zx", true},
                      PatternCase{"[~a-M]x", "Bx", false}, PatternCase{"[~A-m]x", "zx", true},
                      PatternCase{"[~A-m]x", "Zx", true}, PatternCase{"[0-9A-F]", "c", true},
                      PatternCase{"[0-9A-F]", "G", false}, PatternCase{"[0-9A-F]", "7", true},
                      // A range from a digit to a letter: character codes 0x30 to 0x5A,
                      // upper-case letters among them, so their lower-case ones too.
                      PatternCase{"[0-Z]x", "bx", true}, PatternCase{"[0-Z]x", "Bx", true},
                      PatternCase{"[0-Z]x", "_x", false}));

TEST(FilePatternValidity, UnclosedGroupsAndClassesAreUnreadable)
{
    // An empty pattern is readable; an unclosed "(" or "[" is not, even after a leading "~".
    EXPECT_TRUE(FilePattern("#?.(mp3)").valid());
    EXPECT_TRUE(FilePattern("").valid());
    EXPECT_FALSE(FilePattern("(a").valid());
    EXPECT_FALSE(FilePattern("[a").valid());
    EXPECT_FALSE(FilePattern("~(a").valid());
    // One level past FilePattern::maxNesting is refused, while eight levels around a still match
    // "A".
    const int deep = FilePattern::maxNesting + 1;
    EXPECT_FALSE(FilePattern(std::string(deep, '(') + "a" + std::string(deep, ')')).valid());
    EXPECT_TRUE(FilePattern(std::string(8, '(') + "a" + std::string(8, ')')).matches("A"));
    // A run of 200 "#" before a is refused as well.
    EXPECT_FALSE(FilePattern(std::string(200, '#') + "a").valid());
}

// Nested repeats that a backtracking matcher takes exponential time over.
TEST(FilePatternValidity, NestedRepeatsOnLongNamesAnswer)
{
    const std::string name(250, 'a');
    // The name holds no x, so every way of sharing it among the nested repeats fails and the
    // answer must be false.
    EXPECT_FALSE(FilePattern("#(#(#?))x").matches(name));
    // A run of a's can always be split into a and aa, so the name matches; requiring a trailing b
    // that is absent fails, and adding it matches.
    EXPECT_TRUE(FilePattern("#(#(a|aa))").matches(name));
    EXPECT_FALSE(FilePattern("#(#(a|aa))b").matches(name));
    EXPECT_TRUE(FilePattern("#(#(a|aa))b").matches(name + "b"));
}

}  // namespace
