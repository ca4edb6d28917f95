/*
 * Checks the System print overloads: each prints its value and then a line break, null or empty
 * text prints nothing, and debug mode silences every overload. The fixture's output helper
 * captures stdout while a lambda runs. SetUp and TearDown clear debug mode, so the global flag
 * cannot carry over into the next test.
 */
#include <gtest/gtest.h>

#include <string>

#include "String.h"
#include "System.h"

namespace {

class SystemTest : public ::testing::Test {
protected:
    void SetUp() override { System::setDebugMode(false); }
    void TearDown() override { System::setDebugMode(false); }

    template <typename F>
    std::string output(F print)
    {
        ::testing::internal::CaptureStdout();
        print();
        // Flushing before the capture is read makes sure text still held in the stdout buffer ends
        // up in the captured output.
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(SystemTest, EveryOverloadEndsWithALineBreak)
{
    String word("word");
    EXPECT_EQ(output([] { System::println(42); }), "42\n");
    // A char prints as its numeric code, so 'A' gives 65 and not the letter.
    EXPECT_EQ(output([] { System::print('A'); }), "65\n");
    EXPECT_EQ(output([] { System::print(static_cast<unsigned char>(200)); }), "200\n");
    EXPECT_EQ(output([] { System::println(static_cast<short>(-3)); }), "-3\n");
    EXPECT_EQ(output([] { System::print(static_cast<unsigned short>(65535)); }), "65535\n");
    // A float prints with six decimal places, so 1.5 gives 1.500000.
    EXPECT_EQ(output([] { System::print(1.5f); }), "1.500000\n");
    EXPECT_EQ(output([] { System::println("text"); }), "text\n");
    EXPECT_EQ(output([&] { System::print(word); }), "word\n");
    // A pointer to a String prints its text, the same as passing the String itself.
    EXPECT_EQ(output([&] { System::println(&word); }), "word\n");
}

TEST_F(SystemTest, NullAndEmptyPrintNothing)
{
    // Null pointers and a default String print nothing at all, not even the line break.
    EXPECT_EQ(output([] { System::println(static_cast<const char*>(nullptr)); }), "");
    EXPECT_EQ(output([] { System::println(String()); }), "");
    EXPECT_EQ(output([] { System::print(static_cast<const String*>(nullptr)); }), "");
}

TEST_F(SystemTest, SilentWhileDebugModeIsSet)
{
    String word("word");
    System::setDebugMode(true);
    // Enabling debug mode must set the global printDebugMode flag that the print calls check.
    EXPECT_NE(printDebugMode, 0);
    std::string all = output([&] {
        System::println(42);
        System::print('A');
        System::print(1.5f);
        System::println("text");
        System::println(word);
        System::println(&word);
        System::print(static_cast<unsigned short>(1));
    });
    EXPECT_EQ(all, "");
    // Clearing the flag brings output back, which shows the silence came from debug mode.
    System::setDebugMode(false);
    EXPECT_EQ(output([] { System::println(7); }), "7\n");
}

}  // namespace
