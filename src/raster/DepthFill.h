#pragma once
// Sets every value of a depth buffer, as the frame clear does each frame.
#include <cstddef>

void fillDepths(float* depths, size_t count, float value);
