#pragma once
// Text of one calendar field ("%Y") of a local time, made when the object is
// made. The object owns `text` (an M::mallocx buffer, null when formatting
// failed) and frees it when destroyed; `length` excludes the NUL.

class Year {
public:
    Year();  // the current time
    explicit Year(long t);  // t in seconds since 1970
    ~Year();
    Year(const Year&) = delete;
    Year& operator=(const Year&) = delete;

    // A new buffer with the field of t, owned by the caller; sets length.
    char* get(long t);

    char* text = nullptr;
    int length = 0;
    int memoryId = -1;
};
