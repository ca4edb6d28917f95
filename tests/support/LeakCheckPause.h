#pragma once
// Pauses LeakSanitizer for the life of the object: blocks allocated meanwhile
// are never reported. For calls into Mesa's software renderer, whose draw
// path (also used to generate mip-map levels) keeps a few blocks it never
// frees, and for an X connection opened through SDL, whose libX11 keeps a
// few strings. Wrap only those calls, never the code under test's own
// allocations. Without the sanitizer it does nothing.
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

class LeakCheckPause {
public:
    LeakCheckPause()
    {
#ifdef __SANITIZE_ADDRESS__
        __lsan_disable();
#endif
    }
    ~LeakCheckPause()
    {
#ifdef __SANITIZE_ADDRESS__
        __lsan_enable();
#endif
    }
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};
