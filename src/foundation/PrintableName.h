#pragma once
// A name read from a file (a scene, object or texture path, a list entry)
// made safe to quote in a one-line message: the bytes may be anything, and
// printed as they are they could move the cursor, recolour or clear the
// terminal, or fill it with a megabyte of text.
//
// Control bytes (below 0x20, 0x7F), bytes that are not part of well-formed
// UTF-8 and the C1 controls U+0080..U+009F are written as \xHH; a backslash
// as \\, so the escaped form reads back unambiguously. Printable UTF-8 stays
// as it is. A name whose quoted form would pass `maxLength` bytes is cut at a
// character boundary and ends with "... (N bytes)", N the name's own length.

#include <cstddef>
#include <string>
#include <string_view>

class PrintableName {
public:
    static constexpr std::size_t maxLength = 200;

    static std::string of(std::string_view name);
    static std::string of(const char* name) { return of(name ? std::string_view(name) : std::string_view()); }
};
