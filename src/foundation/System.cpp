/*
 * Sends every print and println overload to one of two local writers, number or text, which read
 * printDebugMode on each call, so setDebugMode silences or restores output at once. Each print
 * matches its println exactly: both end with a line break.
 */
#include "System.h"

#include <cstdio>

#include "String.h"

unsigned char printDebugMode = 0;

namespace {

// Zero means print; any other value is silent.
bool printing() { return printDebugMode == 0; }

void number(int v)
{
    if (printing()) {
        std::printf("%d\n", v);
    }
}

void text(const char* s)
{
    // A null text prints nothing at all, not even the line break that puts would add.
    if (printing() && s != nullptr) {
        std::puts(s);
    }
}

}  // namespace

void System::setDebugMode(bool silent) { printDebugMode = silent ? 1 : 0; }

void System::print(char v) { number(v); }
void System::println(char v) { number(v); }
void System::print(unsigned char v) { number(v); }
void System::println(unsigned char v) { number(v); }
void System::print(short v) { number(v); }
void System::println(short v) { number(v); }
void System::print(unsigned short v) { number(v); }
void System::println(unsigned short v) { number(v); }
void System::print(int v) { number(v); }
void System::println(int v) { number(v); }

void System::print(float v)
{
    if (printing()) {
        // The float is widened to double because printf reads its variadic arguments as double for
        // %F.
        std::printf("%F\n", static_cast<double>(v));
    }
}

void System::println(float v) { print(v); }

void System::print(const char* s) { text(s); }
void System::println(const char* s) { text(s); }
void System::print(const unsigned char* s) { text(reinterpret_cast<const char*>(s)); }
void System::println(const unsigned char* s) { text(reinterpret_cast<const char*>(s)); }
// A null String pointer becomes a null text, which text then skips.
void System::print(String const* s) { text(s == nullptr ? nullptr : s->getString()); }
void System::println(String const* s) { print(s); }
void System::print(String const& s) { text(s.getString()); }
void System::println(String const& s) { text(s.getString()); }
