/*
 * Formats one strftime field of a local time into a new M::mallocx buffer.
 */
#include "CalendarText.h"

#include <ctime>

#include "M.h"

char* CalendarText::format(long t, const char* format, int* length, int* memoryId) {
    char* buffer = static_cast<char*>(M::mallocx(66, memoryId));
    if (buffer == nullptr) return nullptr;
    time_t value = static_cast<time_t>(t);
    std::tm local{};
    size_t n = 0;
    // strftime is limited to 64 bytes, so a longer text yields 0 and the buffer is freed.
    if (localtime_r(&value, &local) != nullptr) n = std::strftime(buffer, 64, format, &local);
    if (n == 0) {
        M::freex(buffer, *memoryId);
        return nullptr;
    }
    *length = static_cast<int>(n);
    return buffer;
}
