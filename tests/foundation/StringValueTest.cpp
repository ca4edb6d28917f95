/*
 * Tests the String value type. A default or null-built String holds a null pointer, one built from
 * "" holds an empty text, and equality tells the two apart. Each copy and assignment tested gets
 * its own buffer and gives the right result even when the source lies inside the target's own
 * text. Numbers convert to decimal text, with floats shown to six decimals, and the long test runs
 * every operation at lengths on both sides of the short-text size.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>

#include "String.h"

namespace {

// Maps a null text to <null> so that null and empty stay distinct in expectations.
std::string text(const String& s) { return s.getString() == nullptr ? "<null>" : s.getString(); }

TEST(StringValueTest, EmptyVersusEmptyText)
{
    String empty;
    String fromNull(static_cast<const char*>(nullptr));
    String fromEmptyText("");
    EXPECT_EQ(empty.getString(), nullptr);
    EXPECT_EQ(empty.getLength(), 0);
    EXPECT_EQ(fromNull.getString(), nullptr);
    ASSERT_NE(fromEmptyText.getString(), nullptr);
    EXPECT_EQ(fromEmptyText.getString()[0], 0);
    EXPECT_EQ(fromEmptyText.getLength(), 0);
    // Equality compares content, case-sensitive: two nulls are equal, but null and "" are not.
    EXPECT_TRUE(empty == fromNull);
    EXPECT_FALSE(empty == fromEmptyText);
    EXPECT_TRUE(fromEmptyText == "");
    EXPECT_FALSE(String("LWSC") == "lwsc");
    EXPECT_TRUE(String("LWSC") == String("LWSC"));
}

TEST(StringValueTest, CopiesAreDeepAndKeepEmptiness)
{
    String original("abc");
    String copy(original);
    String fromPointer(&original);
    String assigned;
    assigned = original;
    // Each copy form gets its own buffer, so changing original afterwards leaves all three at abc.
    EXPECT_NE(copy.getString(), original.getString());
    EXPECT_NE(fromPointer.getString(), original.getString());
    EXPECT_NE(assigned.getString(), original.getString());
    original.setString("xyz", 3);
    EXPECT_EQ(text(copy), "abc");
    EXPECT_EQ(text(fromPointer), "abc");
    EXPECT_EQ(text(assigned), "abc");

    String empty;
    String emptyCopy(empty);
    String emptyAssigned("old");
    emptyAssigned = empty;
    // Copying or assigning a String that holds null, or passing a null String pointer, gives null
    // rather than an empty text.
    String nullPointer(static_cast<const String*>(nullptr));
    EXPECT_EQ(emptyCopy.getString(), nullptr);
    EXPECT_EQ(emptyAssigned.getString(), nullptr);
    EXPECT_EQ(nullPointer.getString(), nullptr);
    emptyAssigned = "again";
    emptyAssigned = static_cast<const String*>(nullptr);
    EXPECT_EQ(emptyAssigned.getString(), nullptr);
}

TEST(StringValueTest, SelfAssignmentAndOwnTextAreSafe)
{
    String s("abcdef");
    String& alias = s;
    s = alias;
    EXPECT_EQ(text(s), "abcdef");
    s = s.getString() + 2;  // text inside its own buffer
    EXPECT_EQ(text(s), "cdef");
    // From cdef, setString at offset 1 with length 2 takes de. Appending s to itself then gives
    // dede, with length 4.
    s.setString(s.getString() + 1, 2);
    EXPECT_EQ(text(s), "de");
    s += s.getString();
    EXPECT_EQ(text(s), "dede");
    EXPECT_EQ(s.getLength(), 4);
}

TEST(StringValueTest, NumberTexts)
{
    struct IntCase {
        int value;
        const char* text;
    } ints[] = {{0, "0"}, {-7, "-7"}, {-214748364, "-214748364"}, {123, "123"}};
    for (const IntCase& c : ints) {
        String s(c.value);
        EXPECT_EQ(text(s), c.text);
        EXPECT_EQ(s.getLength(), static_cast<int>(std::string(c.text).size()));
    }
    struct FloatCase {
        float value;
        const char* text;
    } floats[] = {{0.5f, "0.500000"}, {-2.0f, "-2.000000"}, {-1.25f, "-1.250000"}, {1e10f, "10000000000.000000"}};
    for (const FloatCase& c : floats) {
        String s(c.value);
        EXPECT_EQ(text(s), c.text);
        EXPECT_EQ(s.getLength(), static_cast<int>(std::string(c.text).size()));
    }
}

TEST(StringValueTest, Appending)
{
    String s("x");
    s += "abc";
    EXPECT_EQ(text(s), "xabc");
    EXPECT_EQ(s.getLength(), 4);
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(text(s), "xabc");

    String empty;
    // Appending an empty text to a null String gives an empty text, not null.
    empty += "";
    ASSERT_NE(empty.getString(), nullptr);
    EXPECT_EQ(empty.getLength(), 0);

    String id("id");
    id += 42;
    EXPECT_EQ(text(id), "id42");
    String number;
    // Appending a number to an empty String gives just its text. Floats append with six decimals,
    // so 1.5 then 2.0 make 16 characters.
    number += -5;
    EXPECT_EQ(text(number), "-5");
    String f;
    f += 1.5f;
    EXPECT_EQ(text(f), "1.500000");
    EXPECT_EQ(f.getLength(), 8);
    f += 2.0f;
    EXPECT_EQ(text(f), "1.5000002.000000");
    EXPECT_EQ(f.getLength(), 16);

    String part("ab");
    // copyBuffer appends the first n characters of its argument, so cdef with 2 adds cd.
    part.copyBuffer("cdef", 2);
    EXPECT_EQ(text(part), "abcd");
    EXPECT_EQ(part.getLength(), 4);
    part.copyBuffer("zz", -3);  // a negative count appends nothing
    EXPECT_EQ(text(part), "abcd");
    EXPECT_EQ(part.getLength(), 4);
    String fresh;
    fresh.copyBuffer("hello", 3);
    EXPECT_EQ(text(fresh), "hel");
}

TEST(StringValueTest, SetString)
{
    String s("old");
    s.setString("abcdef", 3);
    EXPECT_EQ(text(s), "abc");
    EXPECT_EQ(s.getLength(), 3);
    // A null text clears the String to null whatever the length. A negative length gives an empty
    // text, not null.
    s.setString(nullptr, 3);
    EXPECT_EQ(s.getString(), nullptr);
    EXPECT_EQ(s.getLength(), 0);
    s.setString("abc", -2);  // never a negative length
    EXPECT_EQ(text(s), "");
    EXPECT_EQ(s.getLength(), 0);
}

// Short texts live in the String itself and long ones apart: every way of
// making and changing a text, on both sides of that size and across it.
TEST(StringValueTest, TextsOfEveryLengthAroundTheShortSize)
{
    // The lengths cluster at 14 to 17 and go up to 40, so every operation meets texts on both
    // sides of the short size.
    for (int n : {0, 1, 14, 15, 16, 17, 31, 40}) {
        SCOPED_TRACE(n);
        const std::string want(static_cast<std::size_t>(n), 'a');
        String made(want.c_str());
        EXPECT_EQ(text(made), want);
        EXPECT_EQ(made.getLength(), n);
        String copy(made);
        // Starting long makes this assignment go from a long text to one of length n.
        String assigned("a much longer text than any short one");
        assigned = made;
        String appended("");
        for (int i = 0; i < n; ++i)
            appended += "a";
        for (String* s : {&copy, &assigned, &appended}) {
            EXPECT_EQ(text(*s), want);
            EXPECT_EQ(s->getLength(), n);
            EXPECT_NE(s->getString(), made.getString());
        }
        made.setString("b", 1);
        EXPECT_EQ(text(copy), want);

        // Own text appended and set, as in the short case above.
        String doubled(want.c_str());
        // Appending its own text doubles it, so n = 16 gives 32 characters.
        doubled += doubled.getString();
        EXPECT_EQ(text(doubled), want + want);
        EXPECT_EQ(doubled.getLength(), 2 * n);
        String tail((want + "xyz").c_str());
        tail = tail.getString() + 1;
        // For n = 0 the text is xyz, and dropping one character leaves yz. Otherwise one a is
        // dropped and xyz stays.
        EXPECT_EQ(text(tail), want.substr(n > 0 ? 1 : 0) + (n > 0 ? "xyz" : "yz"));
        String prefix((want + "0123456789").c_str());
        // Takes n characters starting two in: for n = 3, aaa0123456789 gives a01.
        prefix.setString(prefix.getString() + 2, n);
        EXPECT_EQ(text(prefix), (want + "0123456789").substr(2, static_cast<std::size_t>(n)));
    }

    // A long text cut short, then grown long again.
    String s("0123456789abcdefghij");
    // A 20-character text is cut to xy and then grown by appending to 22 characters.
    s = "xy";
    EXPECT_EQ(text(s), "xy");
    s += "0123456789abcdefghij";
    EXPECT_EQ(text(s), "xy0123456789abcdefghij");
    EXPECT_EQ(s.getLength(), 22);
    s.setString(nullptr, 0);
    EXPECT_EQ(s.getString(), nullptr);

    EXPECT_EQ(text(String(INT_MIN)), "-2147483648");
    EXPECT_EQ(text(String(INT_MAX)), "2147483647");
    String big(FLT_MAX);
    // FLT_MAX prints all 39 integer digits plus the point and six decimals, 46 characters in all.
    EXPECT_EQ(text(big), "340282346638528859811704183484516925440.000000");
    EXPECT_EQ(big.getLength(), 46);
    String number("n=");
    number += INT_MIN;
    number += "; f=";
    number += -0.25f;
    EXPECT_EQ(text(number), "n=-2147483648; f=-0.250000");
}

}  // namespace
