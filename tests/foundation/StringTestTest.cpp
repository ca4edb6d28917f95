/*
 * Runs the StringTest self-test against data/firstFormData.txt and checks what it prints. With the
 * file present it lists the words backwards with numbers between them, a missing file prints a
 * single 0, and debug mode prints nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScratchDir.h"
#include "StringTest.h"
#include "System.h"

namespace {

std::string runSelfTest()
{
    ::testing::internal::CaptureStdout();
    StringTest().run();
    // Flushing pushes buffered stdio output into the capture before it is read.
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

TEST(StringTestTest, ListsWordsBackwardsWithFirstCharacterCodes)
{
    ScratchDir dir;
    dir.write("data/firstFormData.txt", "alpha beta\n");
    System::setDebugMode(false);
    EXPECT_EQ(runSelfTest(), "98\nbeta\n97\nalpha\n2\n");
}

TEST(StringTestTest, MissingFilePrintsZero)
{
    ScratchDir dir;
    System::setDebugMode(false);
    EXPECT_EQ(runSelfTest(), "0\n");
}

TEST(StringTestTest, SilentInDebugMode)
{
    ScratchDir dir;
    dir.write("data/firstFormData.txt", "alpha beta\n");
    System::setDebugMode(true);
    EXPECT_EQ(runSelfTest(), "");
    // Debug mode is global, so it is switched back off for the tests that follow.
    System::setDebugMode(false);
}

TEST(StringTestTest, UnopenedQuoteAtTextStartPrintsNoStrayCharacter)
{
    ScratchDir dir;
    dir.write("data/firstFormData.txt", "ab\" c");
    System::setDebugMode(false);
    EXPECT_EQ(runSelfTest(), "99\nc\nab\n2\n");
}

}  // namespace
