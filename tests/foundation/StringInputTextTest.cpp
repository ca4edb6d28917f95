/*
 * Covers StringInput operations on the loaded text as a whole. These are crypting it in place,
 * writing it to a file, copying or cutting byte ranges, and loading it from a Binary, along with
 * network calls that return 0 and leave the text as it was. The text() helper reads exactly
 * getInternBufferSize bytes, so bytes past any NUL are compared too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Binary.h"
#include "M.h"
#include "ScratchDir.h"
#include "StringInput.h"

namespace {

std::string text(const StringInput& input)
{
    return std::string(input.getInternBuffer(), static_cast<size_t>(input.getInternBufferSize()));
}

TEST(StringInputTextTest, CryptSwapsNibblesAndBack)
{
    StringInput input;
    input.crypt();  // no text: nothing happens
    EXPECT_EQ(input.getInternBuffer(), nullptr);
    input.setInternBuffer("LWSC");
    // crypt rewrites every byte of the text in place, and deCrypt applied once gives the original
    // back.
    input.crypt();
    EXPECT_EQ(text(input), "\xC4\x75\x35\x34");
    input.deCrypt();
    EXPECT_EQ(text(input), "LWSC");
}

TEST(StringInputTextTest, WriteToFile)
{
    ScratchDir dir;
    StringInput input;
    String none("none.ch");
    // With no text, writeToFile still writes the file as a single NUL byte and returns 1. A null
    // name returns 2.
    EXPECT_EQ(input.writeToFile(none), 1);
    EXPECT_EQ(dir.read("none.ch"), std::string(1, '\0'));
    input.setInternBuffer("abc def");
    EXPECT_EQ(input.writeToFile("text.ch"), 1);
    EXPECT_EQ(dir.read("text.ch"), "abc def");
    EXPECT_EQ(input.writeToFile(static_cast<const char*>(nullptr)), 2);
}

TEST(StringInputTextTest, CutInternBufferCopiesOnlyValidRanges)
{
    StringInput input;
    // Even with no text, a non-null empty Binary comes back, and the caller owns it.
    std::unique_ptr<Binary> none(input.cutInternBuffer(0, 1));
    EXPECT_EQ(none->getSize(), 0);
    input.setInternBuffer("abcdef");
    struct Case {
        int from;
        int to;
        const char* bytes;
    } cases[] = {{2, 5, "cde"}, {3, 3, ""}, {0, 6, "abcdef"}, {-1, 3, ""}, {2, 7, ""}, {5, 2, ""}, {6, 6, ""}};
    for (const Case& c : cases) {
        std::unique_ptr<Binary> part(input.cutInternBuffer(c.from, c.to));
        EXPECT_EQ(std::string(part->getBuffer() ? part->getBuffer() : "", static_cast<size_t>(part->getSize())),
                  c.bytes)
            << c.from << ".." << c.to;
    }
    EXPECT_EQ(text(input), "abcdef");
}

TEST(StringInputTextTest, CutInternBufferBack)
{
    StringInput input;
    int id = -1;
    EXPECT_EQ(input.cutInternBufferBack(1, &id), nullptr);
    input.setInternBuffer("abcdef");
    // The tail from offset 2 is released with M::freex and the id it reports. Offset 0, the full
    // size 6 and negative offsets return null.
    char* tail = input.cutInternBufferBack(2, &id);
    EXPECT_STREQ(tail, "cdef");
    M::freex(tail, id);
    EXPECT_EQ(input.cutInternBufferBack(0, &id), nullptr);
    EXPECT_EQ(input.cutInternBufferBack(6, &id), nullptr);
    EXPECT_EQ(input.cutInternBufferBack(-3, &id), nullptr);
}

TEST(StringInputTextTest, CutInternBufferBegining)
{
    StringInput input;
    EXPECT_EQ(input.cutInternBufferBegining(1), 0);
    input.setInternBuffer("abcdef");
    input.scanWord();
    EXPECT_EQ(input.cutInternBufferBegining(6), 0);
    EXPECT_EQ(input.cutInternBufferBegining(-1), 0);
    // Keeping four bytes restarts the scan at position 1. 6, the full size, and -1 are refused
    // with 0, and 0 drops the text entirely.
    EXPECT_EQ(input.cutInternBufferBegining(4), 1);
    EXPECT_EQ(input.getInternBufferSize(), 4);
    EXPECT_EQ(input.position(), 1);
    EXPECT_STREQ(input.getInternBuffer(), "abcd");
    EXPECT_STREQ(input.scanWord(), "abcd");
    EXPECT_EQ(input.cutInternBufferBegining(0), 1);
    EXPECT_EQ(input.getInternBuffer(), nullptr);
    EXPECT_EQ(input.getInternBufferSize(), 0);
}

TEST(StringInputTextTest, BinaryBufferBecomesText)
{
    Binary data;
    data.setBinary("x y", 3);
    StringInput input;
    // Both the reference and the pointer form load the Binary's three bytes as the text.
    input.setInternBuffer(data);
    EXPECT_STREQ(input.scanWord(), "x");
    input.setInternBuffer(&data);
    EXPECT_STREQ(input.scanWord(), "x");
}

TEST(StringInputTextTest, NetworkStubsDeliverNothing)
{
    StringInput input;
    input.setInternBuffer("kept");
    EXPECT_EQ(input.socketClientGetHttp(3), 0);
    EXPECT_EQ(input.socketServerGetHttp(3), 0);
    EXPECT_EQ(text(input), "kept");
    EXPECT_EQ(input.socketRecieve(3, 100), 0);
}

}  // namespace
