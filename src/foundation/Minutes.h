#pragma once
// Text of one calendar field ("%M") of a local time, made when the object is
// made. The object owns `text` (an M::mallocx buffer, null when formatting
// failed) and frees it when destroyed; `length` excludes the NUL.

class Minutes {
public:
    Minutes();  // the current time
    explicit Minutes(long t);  // t in seconds since 1970
    ~Minutes();
    Minutes(const Minutes&) = delete;
    Minutes& operator=(const Minutes&) = delete;

    // A new buffer with the field of t, owned by the caller; sets length.
    char* get(long t);

    char* text = nullptr;
    int length = 0;
    int memoryId = -1;
};
