/*
 * Escapes a name byte by byte into a bounded printable string. Printable ASCII is kept, with the
 * backslash doubled. A byte of 0x80 or above that begins a well-formed, non-C1 UTF-8 sequence is
 * copied whole, using the length that utf8Length checks. Every other byte becomes \xHH. The loop
 * stops as soon as the next piece would pass maxLength.
 */
#include "PrintableName.h"

#include <cstdio>

namespace {

// Length of the well-formed, non-C1 UTF-8 sequence at s[i], or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 0;
    unsigned min = 0;
    unsigned code = 0;
    // The lead ranges already exclude continuation bytes, C0/C1 leads and F5 or above. Overlong
    // three- and four-byte forms are caught by min below.
    if (lead >= 0xC2 && lead <= 0xDF) { n = 2; min = 0x80; code = lead & 0x1Fu; }
    else if (lead >= 0xE0 && lead <= 0xEF) { n = 3; min = 0x800; code = lead & 0x0Fu; }
    else if (lead >= 0xF0 && lead <= 0xF4) { n = 4; min = 0x10000; code = lead & 0x07u; }
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // This refuses overlong forms, values past U+10FFFF and surrogates: ED A0 80 decodes to D800
    // and gives 0.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code <= 0x9F) return 0;  // C1 controls act like escapes on some terminals
    return n;
}

}  // namespace

std::string PrintableName::of(std::string_view name) {
    std::string out;
    const std::size_t room = maxLength;
    out.reserve(name.size() < room ? name.size() : room);
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        std::string piece;
        std::size_t used = 1;
        if (c >= 0x20 && c < 0x7F) {
            piece = c == '\\' ? std::string("\\\\") : std::string(1, static_cast<char>(c));
        } else if (std::size_t n = c >= 0x80 ? utf8Length(name, i) : 0) {
            piece.assign(name.substr(i, n));
            used = n;
        } else {
            char hex[5];
            // The escape takes five bytes: backslash, x, two hex digits and the NUL.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            piece = hex;
        }
        // The size check runs before appending, so an escape or a multibyte character is never
        // split. The suffix may take the result past maxLength.
        if (out.size() + piece.size() > room) {
            return out + "... (" + std::to_string(name.size()) + " bytes)";
        }
        out += piece;
        i += used;
    }
    return out;
}
