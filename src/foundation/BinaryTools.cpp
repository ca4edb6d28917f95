/*
 * Joins, copies and compares plain buffers and int or float arrays. Every joined result is a new
 * M::mallocx block that the caller must free with the memory id written back.
 */
#include "BinaryTools.h"

#include <climits>
#include <cstring>

#include "M.h"

char* BinaryTools::copyBufferToBuffer(const char* a, int na, const char* b, int nb, int* memoryId) {
    // The sum is checked in 64 bits, so na of INT_MAX with nb of 1 gives null instead of a wrapped
    // size.
    if (na < 0 || nb < 0 || static_cast<long long>(na) + nb > INT_MAX) return nullptr;
    // A null input is accepted only when its count is 0.
    if ((na > 0 && a == nullptr) || (nb > 0 && b == nullptr)) return nullptr;
    auto* joined = static_cast<char*>(M::mallocx(static_cast<unsigned int>(na + nb), memoryId));
    if (joined == nullptr) return nullptr;
    if (na > 0) std::memcpy(joined, a, static_cast<size_t>(na));
    if (nb > 0) std::memcpy(joined + na, b, static_cast<size_t>(nb));
    return joined;
}

// n counts bytes, not ints; memmove keeps overlapping ranges correct.
void BinaryTools::copyIntArray(const char* from, char* to, int n) {
    if (n <= 0 || from == nullptr || to == nullptr) return;
    std::memmove(to, from, static_cast<size_t>(n));
}

int BinaryTools::compareIntArray(const int* a, const int* b, int na, int nb) {
    // Different lengths give 0 at once; two empty arrays give 1 without reading either pointer.
    if (na != nb) return 0;
    for (int i = 0; i < na; ++i) {
        if (a[i] != b[i]) return 0;
    }
    return 1;
}

namespace {

template <typename T>
T* appendValues(const T* a, int na, const T* b, int nb, int* memoryId) {
    // The byte total must fit in an int: with 4-byte ints, more than 536870911 elements in total
    // gives null.
    if (na < 0 || nb < 0 || static_cast<long long>(na) + nb > INT_MAX / static_cast<long long>(sizeof(T))) return nullptr;
    if ((na > 0 && a == nullptr) || (nb > 0 && b == nullptr)) return nullptr;
    auto* joined = static_cast<T*>(M::mallocx(static_cast<unsigned int>((na + nb) * sizeof(T)), memoryId));
    if (joined == nullptr) return nullptr;
    if (na > 0) std::memcpy(joined, a, na * sizeof(T));
    if (nb > 0) std::memcpy(joined + na, b, nb * sizeof(T));
    return joined;
}

}  // namespace

int* BinaryTools::addIntValueToArray(const int* values, int n, int value, int* memoryId) {
    // The single value is appended by passing the parameter's address as a one-element array.
    return appendValues(values, n, &value, 1, memoryId);
}

float* BinaryTools::addFloatValueToArray(const float* values, int n, float value, int* memoryId) {
    return appendValues(values, n, &value, 1, memoryId);
}

int* BinaryTools::addIntArrayToIntArray(const int* a, const int* b, int na, int nb, int* memoryId) {
    return appendValues(a, na, b, nb, memoryId);
}
