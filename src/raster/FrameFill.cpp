#include "FrameFill.h"

#include <algorithm>
#include <cstring>

// A string store fills a frame several times faster than a loop of vector
// stores (about 9 µs against 60-90 µs for 640×480 words here): the
// processor writes whole lines without reading them first.
void fillWords(uint32_t* words, size_t count, uint32_t value)
{
#if defined(__x86_64__)
    asm volatile("rep stosl" : "+D"(words), "+c"(count) : "a"(value) : "memory");
#else
    std::fill(words, words + count, value);
#endif
}

void fillWords(uint16_t* words, size_t count, uint16_t value)
{
#if defined(__x86_64__)
    asm volatile("rep stosw" : "+D"(words), "+c"(count) : "a"(value) : "memory");
#else
    std::fill(words, words + count, value);
#endif
}

void fillDepths(float* depths, size_t count, float value)
{
    static_assert(sizeof(float) == sizeof(uint32_t));
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    fillWords(reinterpret_cast<uint32_t*>(depths), count, word);
}
