#pragma once
// Text of one calendar field ("%H") of a local time, made when the object is
// made. The object owns `text` (an M::mallocx buffer, null when formatting
// failed) and frees it when destroyed; `length` excludes the NUL.

class Hour {
public:
    Hour();  // the current time
    explicit Hour(long t);  // t in seconds since 1970
    ~Hour();
    Hour(const Hour&) = delete;
    Hour& operator=(const Hour&) = delete;

    // A new buffer with the field of t, owned by the caller; sets length.
    char* get(long t);

    char* text = nullptr;
    int length = 0;
    int memoryId = -1;
};
