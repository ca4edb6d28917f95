#pragma once
// Shared formatter of the calendar field classes (Day, Month, Year, Hour,
// Minutes, Second): one strftime field of a local time.

class CalendarText {
public:
    // New M::mallocx buffer (66 bytes, text at most 63 characters) holding
    // the local time t (seconds since 1970) formatted with format, its text
    // length in *length. Null (and *length untouched) when the text is empty
    // or cannot be made. The caller owns the buffer (M::freex).
    static char* format(long t, const char* format, int* length, int* memoryId);
};
