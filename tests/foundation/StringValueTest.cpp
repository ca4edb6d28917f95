#include <gtest/gtest.h>

#include <string>

#include "String.h"

namespace {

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
    empty += "";
    ASSERT_NE(empty.getString(), nullptr);
    EXPECT_EQ(empty.getLength(), 0);

    String id("id");
    id += 42;
    EXPECT_EQ(text(id), "id42");
    String number;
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
    s.setString(nullptr, 3);
    EXPECT_EQ(s.getString(), nullptr);
    EXPECT_EQ(s.getLength(), 0);
    s.setString("abc", -2);  // never a negative length
    EXPECT_EQ(text(s), "");
    EXPECT_EQ(s.getLength(), 0);
}

}  // namespace
