#pragma once
// Text of one calendar field ("%d") of a local time, made when the object is
// made. The object owns `text` (an M::mallocx buffer, null when formatting
// failed) and frees it when destroyed; `length` excludes the NUL.

class Day {
public:
    Day();  // the current time
    explicit Day(long t);  // t in seconds since 1970
    ~Day();
    Day(const Day&) = delete;
    Day& operator=(const Day&) = delete;

    // A new buffer with the field of t, owned by the caller; sets length.
    char* get(long t);

    char* text = nullptr;
    int length = 0;
    int memoryId = -1;
};
