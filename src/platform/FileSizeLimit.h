#pragma once
// A file-size limit (RLIMIT_FSIZE, a shell's `ulimit -f`) met as a full
// disk is met: the write that would pass it fails with EFBIG ("File too
// large") and the program says so and goes on or stops as after any failed
// write, rather than being ended by SIGXFSZ with nothing said and a part
// file left.
//
// Call once at start, before anything is written. Main thread.
class FileSizeLimit {
public:
    // Ignores SIGXFSZ, unless it has a handler already (a caller's own, left
    // as it is). Ignored, it stays ignored in every program started from
    // this one, as an ignored signal does.
    static void failWrites();
};
