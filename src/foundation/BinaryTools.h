#pragma once
// Stateless buffer and array copies used by Binary and the array lists.
// New buffers come from M::mallocx; inputs are never released. A negative
// count gives null (or copies nothing); no memory gives null.

class BinaryTools {
public:
    char* copyBufferToBuffer(const char* a, int na, const char* b, int nb, int* memoryId);
    void copyIntArray(const char* from, char* to, int n);
    int compareIntArray(const int* a, const int* b, int na, int nb);
    int* addIntValueToArray(const int* values, int n, int value, int* memoryId);
    float* addFloatValueToArray(const float* values, int n, float value, int* memoryId);
    int* addIntArrayToIntArray(const int* a, const int* b, int na, int nb, int* memoryId);
};
