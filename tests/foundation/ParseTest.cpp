/*
 * Checks Parse's conversions between text and numbers against tables of inputs and outputs.
 * isItAInt and stringToInt are checked on the same text, so a rejected text must also convert to
 * 0, while stringToFloat is shown to read characters without validating them. Each text writer
 * returns a buffer and a memory id through its pointer arguments. take copies the text and frees
 * it through M::freex with that id, so every case releases what it got.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "M.h"
#include "Parse.h"

namespace {

struct IntCase {
    const char* text;
    // isItAInt's result for text; value is what stringToInt returns for the same text, which is 0
    // whenever the text is rejected.
    int accepted;
    int value;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseIntTest : public ::testing::TestWithParam<IntCase> {};

// The table also shows that leading zeros are rejected except in "0" and "-0", that "" and "-" are
// accepted as 0, and that a plus sign, letters or a point are rejected.
TEST_P(ParseIntTest, AcceptsNineDigitRangeOnly)
{
    const IntCase& c = GetParam();
    EXPECT_EQ(Parse::isItAInt(c.text), c.accepted) << c.text;
    EXPECT_EQ(Parse::stringToInt(c.text), c.value) << c.text;
}

// The accepted range stops at 214748364: the digit loop multiplies by ten once
// more than the value needs.
INSTANTIATE_TEST_SUITE_P(Table, ParseIntTest,
                         ::testing::Values(IntCase{"214748364", 1, 214748364}, IntCase{"214748365", 0, 0},
                                           IntCase{"-214748364", 1, -214748364}, IntCase{"-214748365", 0, 0},
                                           IntCase{"1000000000", 0, 0}, IntCase{"2147483647", 0, 0},
                                           IntCase{"999999999", 0, 0}, IntCase{"99999999", 1, 99999999},
                                           IntCase{"0", 1, 0}, IntCase{"00", 0, 0}, IntCase{"-0", 1, 0},
                                           IntCase{"007", 0, 0}, IntCase{"-05", 0, 0}, IntCase{"", 1, 0},
                                           IntCase{"-", 1, 0}, IntCase{"+1", 0, 0}, IntCase{"12a", 0, 0},
                                           IntCase{"3.0", 0, 0}, IntCase{"-42", 1, -42}, IntCase{"abc", 0, 0}));

TEST(ParseTest, NullIsNotAnInt)
{
    // A null pointer is rejected and converts to 0.
    EXPECT_EQ(Parse::isItAInt(nullptr), 0);
    EXPECT_EQ(Parse::stringToInt(nullptr), 0);
}

struct FloatCase {
    const char* text;
    float value;
};

void PrintTo(const FloatCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseFloatTest : public ::testing::TestWithParam<FloatCase> {};

// A tolerance of 1e-6 makes "1e-005" read as 0, not as 0.00001. '1' then ':' as ten gives 1*10 +
// 10 = 20.
TEST_P(ParseFloatTest, ReadsDigitsWithoutValidation)
{
    const FloatCase& c = GetParam();
    EXPECT_NEAR(Parse::stringToFloat(c.text), c.value, 1e-6f) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Table, ParseFloatTest,
                         ::testing::Values(FloatCase{"-1.25", -1.25f}, FloatCase{"1e-005", 0.0f},
                                           FloatCase{"1.5e-005", 0.0f}, FloatCase{"e", 0.0f},
                                           FloatCase{"0.001", 0.001f}, FloatCase{"", 0.0f},
                                           FloatCase{".5", 0.5f}, FloatCase{"5.", 5.0f}, FloatCase{"12", 12.0f},
                                           FloatCase{"3.25", 3.25f},
                                           // Not validated: ':' counts as digit ten.
                                           FloatCase{"1:", 20.0f}));

TEST(ParseTest, LoneMinusIsNegativeZeroAndUpperCaseEIsADigit)
{
    // The result equals 0.0f, but signbit shows it is negative zero.
    float minusZero = Parse::stringToFloat("-");
    EXPECT_EQ(minusZero, 0.0f);
    EXPECT_TRUE(std::signbit(minusZero));
    // 'E' - '0' = 21: only the lower-case letter marks exponent notation.
    EXPECT_FLOAT_EQ(Parse::stringToFloat("1E"), 31.0f);
}

std::string take(char* text, int memoryId)
{
    // A null result is shown as "<null>" rather than read.
    std::string s = text == nullptr ? "<null>" : text;
    // Frees the buffer with the id the writer reported, so no case leaks it.
    M::freex(text, memoryId);
    return s;
}

struct IntTextCase {
    int value;
    const char* text;
};

void PrintTo(const IntTextCase& c, std::ostream* os) { *os << c.value; }

class IntToStringTest : public ::testing::TestWithParam<IntTextCase> {};

TEST_P(IntToStringTest, WritesDecimalText)
{
    const IntTextCase& c = GetParam();
    // Starting len at -5 shows that intToString overwrites it.
    int len = -5;
    int id = -1;
    char* text = Parse::intToString(c.value, &len, &id);
    EXPECT_EQ(len, static_cast<int>(std::string(c.text).size()));
    EXPECT_EQ(take(text, id), c.text);
}

// Ten-digit magnitudes (open in the original) are written as real digits.
INSTANTIATE_TEST_SUITE_P(Table, IntToStringTest,
                         ::testing::Values(IntTextCase{0, "0"}, IntTextCase{-7, "-7"}, IntTextCase{42, "42"},
                                           IntTextCase{100000000, "100000000"}, IntTextCase{-214748364, "-214748364"},
                                           IntTextCase{1000000007, "1000000007"},
                                           IntTextCase{2147483647, "2147483647"},
                                           IntTextCase{-2147483647 - 1, "-2147483648"}));

TEST(ParseTest, NegativeZeroText)
{
    int len = 0;
    int id = -1;
    // With true as the third argument, 0 is written "-0" with length 2, while 5 is still written
    // "5".
    EXPECT_EQ(take(Parse::intToString(0, &len, true, &id), id), "-0");
    EXPECT_EQ(len, 2);
    EXPECT_EQ(take(Parse::intToString(5, &len, true, &id), id), "5");
}

struct FloatTextCase {
    float value;
    const char* text;
};

void PrintTo(const FloatTextCase& c, std::ostream* os) { *os << c.value; }

class FloatToStringTest : public ::testing::TestWithParam<FloatTextCase> {};

TEST_P(FloatToStringTest, JoinsIntegerAndDecimalParts)
{
    const FloatTextCase& c = GetParam();
    int len = 0;
    int id = -1;
    char* text = Parse::floatToString(c.value, &len, &id);
    EXPECT_EQ(len, static_cast<int>(std::string(c.text).size()));
    EXPECT_EQ(take(text, id), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, FloatToStringTest,
                         ::testing::Values(FloatTextCase{2.5f, "2.50"}, FloatTextCase{-1.5f, "-1.50"},
                                           FloatTextCase{-0.25f, "-0.250"}, FloatTextCase{3.0f, "3"},
                                           FloatTextCase{0.125f, "0.1250"}, FloatTextCase{-2.0f, "-2"}));

TEST(ParseTest, DecimalPartStopsAfterFirstZeroFollowingADigit)
{
    struct Case {
        float fraction;
        const char* text;
    } cases[] = {{0.0f, ""}, {0.5f, ".50"}, {0.25f, ".250"}, {0.125f, ".1250"}, {0.0625f, ".06250"},
                 {0.000001f, ""}};
    for (const Case& c : cases) {
        int len = -1;
        int id = -1;
        // The fraction's digits run until a zero follows a digit, and that zero is kept: 0.0625
        // gives ".06250", since its leading zero follows no digit. 0 and 0.000001 give empty text.
        char* text = Parse::floatToStringDecimal(c.fraction, &len, &id);
        EXPECT_EQ(len, static_cast<int>(std::string(c.text).size())) << c.fraction;
        EXPECT_EQ(take(text, id), c.text) << c.fraction;
    }
}

TEST(ParseTest, AddIntToDecimalJoins)
{
    int lenA = 2;
    int lenB = 3;
    int lenOut = 0;
    int id = -1;
    // Only the first lenA bytes are used, so "12xx" with length 2 joined to ".50" of length 3
    // gives "12.50", length 5.
    char* text = Parse::addIntToDecimal("12xx", &lenA, ".50", &lenB, &lenOut, &id);
    EXPECT_EQ(lenOut, 5);
    EXPECT_EQ(take(text, id), "12.50");
}

}  // namespace
