/*
 * Checks PrintableName::of, which makes a name fit for a terminal. Control bytes, C1 controls (raw
 * or as UTF-8) and invalid UTF-8 become upper-case \xNN escapes and backslashes are doubled, while
 * valid UTF-8 is kept. A name longer than maxLength printed characters is cut and followed by its
 * full byte count.
 */
#include <gtest/gtest.h>

#include <string>

#include "PrintableName.h"

namespace {

struct Case {
    // Labels the case in failure output; name is the input and shown is the expected result.
    const char* what;
    std::string name;
    std::string shown;
};

}  // namespace

TEST(PrintableNameTest, EscapesWhatATerminalWouldObey) {
    const Case cases[] = {
        {"plain path", "data/object/demo.lwo", "data/object/demo.lwo"},
        {"empty", "", ""},
        {"escape sequence", "a\x1b[2Jb", "a\\x1B[2Jb"},
        {"line ends and tab", "x\r\n\ty", "x\\x0D\\x0A\\x09y"},
        {"nul and delete", std::string("a\0b\x7f", 4), "a\\x00b\\x7F"},
        {"backslash doubled", "a\\x1B", "a\\\\x1B"},
        {"UTF-8 kept", "data/\xC3\xA5r/\xE2\x82\xAC.lwo", "data/\xC3\xA5r/\xE2\x82\xAC.lwo"},
        {"four-byte UTF-8 kept", "\xF0\x9F\x99\x82", "\xF0\x9F\x99\x82"},
        {"C1 CSI as UTF-8", "a\xC2\x9B" "2Jb", "a\\xC2\\x9B2Jb"},
        {"C1 CSI as a raw byte", "a\x9b" "2J", "a\\x9B2J"},
        {"first and last C1 as UTF-8", "\xC2\x80\xC2\x9F", "\\xC2\\x80\\xC2\\x9F"},
        {"no-break space after the C1 block kept", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        {"lone lead byte at the end", "a\xC3", "a\\xC3"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintableName::of(c.name), c.shown) << c.what;
    }
    // A null pointer gives empty text.
    EXPECT_EQ(PrintableName::of(static_cast<const char*>(nullptr)), "");
}

TEST(PrintableNameTest, ALongNameIsCutWithItsLength) {
    const std::string exact(PrintableName::maxLength, 'a');
    // A name of exactly maxLength is returned whole, with no suffix.
    EXPECT_EQ(PrintableName::of(exact), exact);

    const std::string longer(5'000'000, 'b');
    // Five million bytes are cut to 200, followed by an ellipsis and the full byte count.
    EXPECT_EQ(PrintableName::of(longer), std::string(200, 'b') + "... (5000000 bytes)");

    // Escapes count at their printed width, and are never split.
    const std::string controls(150, '\x01');
    // Each control byte prints as four characters, so 50 of them fill 200 printed characters.
    EXPECT_EQ(PrintableName::of(controls), [] {
        std::string s;
        for (int i = 0; i < 50; ++i) s += "\\x01";
        return s + "... (150 bytes)";
    }());

    // A multi-byte character that does not fit whole is left out whole.
    const std::string euro = std::string(199, 'c') + "\xE2\x82\xAC";
    // The three-byte character would cross the limit after 199 letters, so it is dropped, and the
    // count is 199 + 3 = 202.
    EXPECT_EQ(PrintableName::of(euro), std::string(199, 'c') + "... (202 bytes)");
}
