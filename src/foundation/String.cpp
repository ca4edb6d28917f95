/*
 * Texts shorter than inlineSize live in inlineText; longer ones live in an M::mallocx block, and
 * memoryId keeps that block's id for M::freex. copyFrom fills a String that must be empty. append
 * and replace build the result in a temporary String, then release the old text and take the
 * temporary's, so a source inside the String's own buffer is read before it is freed. take hands
 * over a heap pointer but copies inline bytes, because a pointer into another String's inlineText
 * would dangle once that String is gone. Every public setter and operator goes through append or
 * replace.
 */
#include "String.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "M.h"

namespace {

// "%f" of the value widened to double; large enough for every float.
constexpr int floatTextSize = 100;

int formatFloat(float value, char* out)
{
    // The return value is the character count that append uses. The widest float, about 3.4e38,
    // prints 39 integer digits plus ".000000", 47 characters with a sign, so the 100-byte buffer
    // never truncates.
    return std::snprintf(out, floatTextSize, "%f", static_cast<double>(value));
}

}  // namespace

String::String() {}

String::String(const char* text)
{
    if (text != nullptr) {
        copyFrom(text, StringTools::sizeOfStringWithOutEndNull(text));
    }
}

String::String(String const& other)
{
    if (other.buffer != nullptr) {
        copyFrom(other.buffer, other.length);
    }
}

String::String(String const* other)
{
    if (other != nullptr && other->buffer != nullptr) {
        copyFrom(other->buffer, other->length);
    }
}

// The String starts empty, so append takes its null-buffer path into copyFrom. The same holds for
// the float constructor.
String::String(int value) { *this += value; }

String::String(float value) { *this += value; }

String::~String() { release(); }

void String::release()
{
    if (onHeap()) {
        M::freex(buffer, memoryId);
    }
    buffer = nullptr;
    length = 0;
    memoryId = -1;
}

// Assumes the String is empty; a negative length counts as 0.
void String::copyFrom(const char* text, int len)
{
    if (len < 0) {
        len = 0;
    }
    // Fifteen characters fit inline with their NUL in 16 bytes. Sixteen characters need a heap
    // block of 17.
    if (len < inlineSize) {
        buffer = inlineText;
    } else {
        buffer = static_cast<char*>(M::mallocx(static_cast<unsigned int>(len + 1), &memoryId));
        // On a failed allocation buffer stays null, which leaves the empty String.
        if (buffer == nullptr) {
            length = 0;
            return;
        }
    }
    StringTools::copyString(text, len, buffer);
    length = len;
}

void String::take(String& other)
{
    if (other.onHeap()) {
        buffer = other.buffer;
        memoryId = other.memoryId;
    } else if (other.buffer != nullptr) {
        std::memcpy(inlineText, other.inlineText, static_cast<std::size_t>(other.length) + 1);
        buffer = inlineText;
    }
    length = other.length;
    other.buffer = nullptr;
    other.length = 0;
    other.memoryId = -1;
}

// The old text is released only after the new one is made, so appending a
// String's own text is safe.
void String::append(const char* text, int len)
{
    if (text == nullptr) {
        return;
    }
    if (len < 0) {
        len = 0;
    }
    if (buffer == nullptr) {
        copyFrom(text, len);
        return;
    }
    // This branch grows inline text in place, so there is nothing to release. memmove is used
    // because text may overlap the destination.
    if (length + len < inlineSize && !onHeap()) {
        // text may lie in this very buffer.
        std::memmove(inlineText + length, text, static_cast<std::size_t>(len));
        length += len;
        inlineText[length] = 0;
        return;
    }
    String joined;
    if (length + len < inlineSize) {
        joined.buffer = joined.inlineText;
        std::memcpy(joined.inlineText, buffer, static_cast<std::size_t>(length));
        std::memcpy(joined.inlineText + length, text, static_cast<std::size_t>(len));
        joined.length = length + len;
        joined.inlineText[joined.length] = 0;
    } else {
        joined.buffer = StringTools::addStringTwoString(buffer, length, text, len, &joined.memoryId);
        // If the allocation fails, joined stays empty. After release and take the String is then
        // empty rather than holding its old text.
        joined.length = joined.buffer == nullptr ? 0 : length + len;
    }
    release();
    take(joined);
}

// The new text is copied before the old one goes, so a text that points
// into this String's own buffer stays readable throughout.
void String::replace(const char* text, int len)
{
    String fresh;
    if (text != nullptr) {
        fresh.copyFrom(text, len);
    }
    release();
    take(fresh);
}

void String::setString(const char* text, int len) { replace(text, len); }

void String::copyBuffer(const char* text, int len) { append(text, len); }

String& String::operator+=(const char* text)
{
    append(text, StringTools::sizeOfStringWithOutEndNull(text));
    return *this;
}

String& String::operator+=(int value)
{
    char text[11];  // "-2147483648"
    append(text, static_cast<int>(std::to_chars(text, text + sizeof text, value).ptr - text));
    return *this;
}

String& String::operator+=(float value)
{
    char text[floatTextSize];
    append(text, formatFloat(value, text));
    return *this;
}

String& String::operator=(const char* text)
{
    replace(text, StringTools::sizeOfStringWithOutEndNull(text));
    return *this;
}

String& String::operator=(String const& other)
{
    if (this != &other) {
        replace(other.buffer, other.length);
    }
    return *this;
}

String& String::operator=(String const* other)
{
    // A null pointer empties the String, which matches the String const* constructor.
    if (other == nullptr) {
        release();
        return *this;
    }
    return *this = *other;
}
