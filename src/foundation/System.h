#pragma once
// The one console channel. Output happens only while printDebugMode is 0; the
// player sets it first thing so the running player prints nothing. Every print
// and println ends its output with a line break. Main thread only.

class String;

// 0 = print, anything else = silent. Zero at program start.
extern unsigned char printDebugMode;

class System {
public:
    System() = default;
    ~System() = default;

    static void setDebugMode(bool silent);

    // Numbers as decimal ("%d"); a character prints as its numeric code.
    static void print(char v);
    static void println(char v);
    static void print(unsigned char v);
    static void println(unsigned char v);
    static void print(short v);
    static void println(short v);
    static void print(unsigned short v);
    static void println(unsigned short v);
    static void print(int v);
    static void println(int v);
    // "%F": six decimals, no exponent.
    static void print(float v);
    static void println(float v);
    // Texts; null or empty String prints nothing, not even a line break.
    static void print(const char* text);
    static void println(const char* text);
    static void print(const unsigned char* text);
    static void println(const unsigned char* text);
    static void print(String const* text);
    static void println(String const* text);
    static void print(String const& text);
    static void println(String const& text);
};
