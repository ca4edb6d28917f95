#include "DepthFill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void fillDepths(float* depths, size_t count, float value)
{
#if defined(__x86_64__)
    // A string store fills the buffer faster than a loop of vector stores,
    // about five times here: the processor writes whole lines without
    // reading them first.
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    asm volatile("rep stosl" : "+D"(depths), "+c"(count) : "a"(word) : "memory");
#else
    std::fill(depths, depths + count, value);
#endif
}
