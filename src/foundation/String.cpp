#include "String.h"

#include <cstdio>

#include "M.h"

namespace {

// "%f" of the value widened to double; large enough for every float.
constexpr int floatTextSize = 100;

int formatFloat(float value, char* out)
{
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

String::String(int value)
{
    int len = 0;
    buffer = Parse::intToString(value, &len, &memoryId);
    length = buffer == nullptr ? 0 : len;
}

String::String(float value)
{
    buffer = static_cast<char*>(M::mallocx(floatTextSize, &memoryId));
    if (buffer != nullptr) {
        formatFloat(value, buffer);
        length = StringTools::sizeOfStringWithOutEndNull(buffer);
    }
}

String::~String() { release(); }

void String::release()
{
    if (buffer != nullptr) {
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
    buffer = static_cast<char*>(M::mallocx(static_cast<unsigned int>(len + 1), &memoryId));
    if (buffer == nullptr) {
        length = 0;
        return;
    }
    StringTools::copyString(text, len, buffer);
    length = len;
}

// One new buffer holding the old text and the appended one; the old buffer is
// released only afterwards, so appending a String's own text is safe.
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
    char* old = buffer;
    int oldId = memoryId;
    buffer = StringTools::addStringTwoString(old, length, text, len, &memoryId);
    length = buffer == nullptr ? 0 : length + len;
    M::freex(old, oldId);
}

// The new text is copied before the old buffer goes, so a text that points
// into this String's own buffer stays readable throughout.
void String::replace(const char* text, int len)
{
    char* old = buffer;
    int oldId = memoryId;
    buffer = nullptr;
    length = 0;
    memoryId = -1;
    if (text != nullptr) {
        copyFrom(text, len);
    }
    if (old != nullptr) {
        M::freex(old, oldId);
    }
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
    if (buffer == nullptr) {
        int len = 0;
        buffer = Parse::intToString(value, &len, &memoryId);
        length = buffer == nullptr ? 0 : len;
        return *this;
    }
    int len = 0;
    int tempId = -1;
    char* text = Parse::intToString(value, &len, &tempId);
    if (text == nullptr) {
        release();
        return *this;
    }
    append(text, len);
    M::freex(text, tempId);
    return *this;
}

String& String::operator+=(float value)
{
    if (buffer == nullptr) {
        buffer = static_cast<char*>(M::mallocx(floatTextSize, &memoryId));
        if (buffer != nullptr) {
            formatFloat(value, buffer);
            length = StringTools::sizeOfStringWithOutEndNull(buffer);
        }
        return *this;
    }
    int tempId = -1;
    char* text = static_cast<char*>(M::mallocx(floatTextSize, &tempId));
    if (text == nullptr) {
        return *this;
    }
    append(text, formatFloat(value, text));
    M::freex(text, tempId);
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
    if (other == nullptr) {
        release();
        return *this;
    }
    return *this = *other;
}
