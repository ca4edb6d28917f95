#pragma once
// The text value of the whole system: an owned, NUL-terminated buffer with an
// explicit length. Copies are deep (nothing is shared). The empty String has a
// null buffer and length 0; a String made from "" is not empty in that sense:
// it holds a one-byte buffer with only the NUL. A text of fewer than 16
// characters is held inside the String (most keys and names are that short,
// and a mesh may hold hundreds of thousands); longer ones come from
// M::mallocx and go back through M::freex. Nothing throws: a failed
// allocation leaves the empty String. Main thread only.

#include "StringTools.h"

class String {
public:
    String();
    String(const char* text);                // null gives the empty String
    String(String const& other);             // deep copy, source length trusted
    explicit String(String const* other);    // null gives the empty String
    explicit String(int value);              // decimal text
    explicit String(float value);            // "%f" text
    ~String();

    // Replaces the text by the first len characters of text; null text empties.
    void setString(const char* text, int len);
    // Appends exactly len characters of text; null text changes nothing.
    void copyBuffer(const char* text, int len);

    String& operator+=(const char* text);
    String& operator+=(int value);
    String& operator+=(float value);

    String& operator=(const char* text);
    String& operator=(String const& other);
    String& operator=(String const* other);

    // Exact, case-sensitive; two empty Strings are equal, empty differs from "".
    bool operator==(String const& other) const { return StringTools::compareString(buffer, other.buffer) == 1; }
    bool operator==(const char* text) const { return StringTools::compareString(buffer, text) == 1; }

    // May be null (the empty String).
    char* getString() const { return buffer; }
    int getLength() const { return length; }

private:
    void release();
    void replace(const char* text, int len);
    void copyFrom(const char* text, int len);
    void append(const char* text, int len);

    // Moves other's text here (this must be empty); other is left empty.
    void take(String& other);
    bool onHeap() const { return buffer != nullptr && buffer != inlineText; }

    static constexpr int inlineSize = 16;

    char* buffer = nullptr;
    int length = 0;
    int memoryId = -1;
    char inlineText[inlineSize];
};
