#pragma once
// Text of one calendar field ("%S") of a local time, made when the object is
// made. The object owns `text` (an M::mallocx buffer, null when formatting
// failed) and frees it when destroyed; `length` excludes the NUL.

class Second {
public:
    Second();  // the current time
    explicit Second(long t);  // t in seconds since 1970
    ~Second();
    Second(const Second&) = delete;
    Second& operator=(const Second&) = delete;

    // A new buffer with the field of t, owned by the caller; sets length.
    char* get(long t);

    char* text = nullptr;
    int length = 0;
    int memoryId = -1;
};
