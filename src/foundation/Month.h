#pragma once
// Text of one calendar field ("%m") of a local time, made when the object is
// made. The object owns `text` (an M::mallocx buffer, null when formatting
// failed) and frees it when destroyed; `length` excludes the NUL.

class Month {
public:
    Month();  // the current time
    explicit Month(long t);  // t in seconds since 1970
    ~Month();
    Month(const Month&) = delete;
    Month& operator=(const Month&) = delete;

    // A new buffer with the field of t, owned by the caller; sets length.
    char* get(long t);

    char* text = nullptr;
    int length = 0;
    int memoryId = -1;
};
