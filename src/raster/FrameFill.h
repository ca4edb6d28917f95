#pragma once
// The frame clears done every frame: the colour buffer's words and the depth
// buffer's values.
#include <cstddef>
#include <cstdint>

void fillWords(uint32_t* words, size_t count, uint32_t value);
void fillWords(uint16_t* words, size_t count, uint16_t value);
void fillDepths(float* depths, size_t count, float value);
