/*
 * Helpers over NUL-ended char texts: length, copy, join, equality and order tests, character
 * search, cutting a text at a character, and testing a relative path against a root. Buffers come
 * from M::mallocx and go back through M::freex with the id it filled in. The cut functions take
 * over the text they are given: they trim it in place, return a new block and release the old one,
 * or release it and return null with the length set to 0. Tests return 1 for true and 0 for false.
 */
#include "StringTools.h"

#include <cstring>

#include "M.h"

namespace {

// Characters before the NUL, looking at no more than limit of them; a negative
// or oversized length handed in by a caller never takes a cut outside the text.
int boundedLength(const char* s, int limit)
{
    // For example "abc" with limit 10 gives 3, with limit 2 gives 2.
    if (s == nullptr || limit <= 0) {
        return 0;
    }
    int n = 0;
    while (n < limit && s[n] != 0) {
        ++n;
    }
    return n;
}

int firstIndex(const char* s, int len, char ch)
{
    for (int i = 0; i < len; ++i) {
        if (s[i] == ch) {
            return i;
        }
    }
    return -1;
}

int lastIndex(const char* s, int len, char ch)
{
    for (int i = len - 1; i >= 0; --i) {
        if (s[i] == ch) {
            return i;
        }
    }
    return -1;
}

// A null return with length 0 tells the cut functions' callers that nothing is left; s must not be
// used afterwards.
char* consumed(char* s, int* len, int memoryId)
{
    M::freex(s, memoryId);
    *len = 0;
    return nullptr;
}

// New buffer with s[from..to) and a NUL; s is released either way.
char* tailCopy(char* s, int from, int to, int* len, int* memoryId)
{
    int n = to - from;
    // The old id is kept because mallocx overwrites *memoryId with the new block's id, and s must
    // be freed with its own; s "a/bc" with from 2 and to 4 gives "bc" with length 2.
    int oldId = *memoryId;
    char* out = static_cast<char*>(M::mallocx(static_cast<unsigned int>(n + 1), memoryId));
    if (out == nullptr) {
        return consumed(s, len, oldId);
    }
    StringTools::copyString(s + from, n, out);
    M::freex(s, oldId);
    *len = n;
    return out;
}

}  // namespace

int StringTools::sizeOfStringWithOutEndNull(const char* s)
{
    return s == nullptr ? 0 : static_cast<int>(std::strlen(s));
}

int StringTools::sizeOfStringWithOutEndNULL(const char* s) { return sizeOfStringWithOutEndNull(s); }

int StringTools::sizeOfString(const char* s)
{
    return s == nullptr ? 0 : static_cast<int>(std::strlen(s)) + 1;
}

// Counts up to to or the first NUL, plus one for the NUL: "hello" with to = from + 3 gives 4; bad
// pointers give 1.
int StringTools::sizeOfString(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr || to < from) {
        return 1;
    }
    int n = 0;
    while (from + n < to && from[n] != 0) {
        ++n;
    }
    return n + 1;
}

// dst must hold len + 1 bytes; memmove also copes with src and dst overlapping.
void StringTools::copyString(const char* src, int len, char* dst)
{
    if (dst == nullptr) {
        return;
    }
    if (src == nullptr || len < 1) {
        dst[0] = 0;
        return;
    }
    // memcpy moves whole words at a time, as the four-byte loop was meant to.
    std::memmove(dst, src, static_cast<size_t>(len));
    dst[len] = 0;
}

void StringTools::copyString(const char* src, char* dst)
{
    if (dst == nullptr) {
        return;
    }
    if (src == nullptr) {
        dst[0] = 0;
        return;
    }
    std::memmove(dst, src, std::strlen(src) + 1);
}

// Null or negative parts count as empty; "ab", 2 and "c", 1 give "abc" in a 4-byte block, freed
// with *memoryId. Null when allocation fails.
char* StringTools::addStringTwoString(const char* a, int lenA, const char* b, int lenB, int* memoryId)
{
    if (a == nullptr || lenA < 0) {
        lenA = 0;
    }
    if (b == nullptr || lenB < 0) {
        lenB = 0;
    }
    char* out = static_cast<char*>(M::mallocx(static_cast<unsigned int>(lenA + lenB + 1), memoryId));
    if (out == nullptr) {
        return nullptr;
    }
    if (lenA > 0) {
        std::memcpy(out, a, static_cast<size_t>(lenA));
    }
    if (lenB > 0) {
        std::memcpy(out + lenA, b, static_cast<size_t>(lenB));
    }
    out[lenA + lenB] = 0;
    return out;
}

char* StringTools::addStringTwoString(const char* a, const char* b, int* memoryId)
{
    return addStringTwoString(a, sizeOfStringWithOutEndNull(a), b, sizeOfStringWithOutEndNull(b), memoryId);
}

int StringTools::compareString(const char* a, const char* b)
{
    // Two nulls count as equal, a single null as different.
    if (a == nullptr || b == nullptr) {
        return a == b ? 1 : 0;
    }
    return std::strcmp(a, b) == 0 ? 1 : 0;
}

int StringTools::compareString(const char* a, int lenA, const char* b, int lenB)
{
    if (a == nullptr || b == nullptr) {
        return a == b ? 1 : 0;
    }
    // Different lengths are unequal without looking at bytes; two empty texts are equal.
    if (lenA != lenB) {
        return 0;
    }
    if (lenA < 1) {
        return 1;
    }
    return std::memcmp(a, b, static_cast<size_t>(lenA)) == 0 ? 1 : 0;
}

int StringTools::compareStringAPart(const char* a, int lenA, const char* b, int lenB)
{
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    // lenA counts a's NUL, so only lenA - 1 bytes are compared: "abc" with lenA 4 against "abcdef"
    // with lenB 6 compares 3 bytes and gives 1; lenA 0 or 1 matches any non-null b.
    int n = lenA == 0 ? 0 : lenA - 1;
    if (n > lenB) {
        return 0;
    }
    if (n < 1) {
        return 1;
    }
    return std::memcmp(a, b, static_cast<size_t>(n)) == 0 ? 1 : 0;
}

int StringTools::checkFront(const char* s, int lenS, const char* prefix, int lenP)
{
    if (s == nullptr || prefix == nullptr) {
        return s == prefix ? 1 : 0;
    }
    // An empty prefix matches any non-null text.
    if (lenP < 1) {
        return 1;
    }
    if (lenP > lenS) {
        return 0;
    }
    return std::memcmp(s, prefix, static_cast<size_t>(lenP)) == 0 ? 1 : 0;
}

int StringTools::checkBack(const char* s, int lenS, const char* suffix, int lenX)
{
    if (s == nullptr || suffix == nullptr) {
        return s == suffix ? 1 : 0;
    }
    if (lenX < 1) {
        return 1;
    }
    // Tested before forming s + lenS - lenX so a long suffix never points before s.
    if (lenX > lenS) {
        return 0;
    }
    // For example "file.txt", 8 and ".txt", 4 compare from s + 4 and give 1.
    return std::memcmp(s + lenS - lenX, suffix, static_cast<size_t>(lenX)) == 0 ? 1 : 0;
}

// Length decides first: the longer text is larger whatever its bytes, so "b" against "aa" gives 0;
// only equal lengths compare unsigned bytes, and equal texts give 0.
int StringTools::isStringValueLarger(const char* a, int lenA, const char* b, int lenB)
{
    if (lenA > lenB) {
        return 1;
    }
    if (lenA < lenB || lenB < 1 || a == nullptr || b == nullptr) {
        return 0;
    }
    for (int i = 0; i < lenA; ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) {
            return ca > cb ? 1 : 0;
        }
    }
    return 0;
}

// Mirror of isStringValueLarger: the shorter text is smaller, and equal texts give 0.
int StringTools::isStringValueSmaller(const char* a, int lenA, const char* b, int lenB)
{
    if (lenA < lenB) {
        return 1;
    }
    if (lenA > lenB || lenA < 1 || a == nullptr || b == nullptr) {
        return 0;
    }
    for (int i = 0; i < lenA; ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) {
            return ca < cb ? 1 : 0;
        }
    }
    return 0;
}

namespace {

// First differing byte over max(lenA, lenB) positions; a text counts as NUL
// past its own length, so the shorter text is never read beyond its end.
// Returns -1 (a smaller), 1 (a larger) or 0 (no difference).
int byteOrder(const char* a, int lenA, const char* b, int lenB)
{
    // For example "ab", 2 against "abc", 3 differs at index 2, where a counts as NUL, and gives
    // -1.
    if (a == nullptr || lenA < 0) {
        lenA = 0;
    }
    if (b == nullptr || lenB < 0) {
        lenB = 0;
    }
    int n = lenA > lenB ? lenA : lenB;
    for (int i = 0; i < n; ++i) {
        unsigned char ca = i < lenA ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char cb = i < lenB ? static_cast<unsigned char>(b[i]) : 0;
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return 0;
}

}  // namespace

// 1 when a holds the higher byte at the first difference, e.g. "b" against "a"; with no
// difference, 1 when lenA <= lenB, so equal texts give 1.
int StringTools::isStringSmaller(const char* a, int lenA, const char* b, int lenB)
{
    int order = byteOrder(a, lenA, b, lenB);
    if (order != 0) {
        return order > 0 ? 1 : 0;
    }
    return lenA <= lenB ? 1 : 0;
}

// 1 when a holds the lower byte at the first difference; with no difference, 1 when lenB <= lenA,
// so equal texts give 1 here too.
int StringTools::isStringLarger(const char* a, int lenA, const char* b, int lenB)
{
    int order = byteOrder(a, lenA, b, lenB);
    if (order != 0) {
        return order < 0 ? 1 : 0;
    }
    return lenB <= lenA ? 1 : 0;
}

int StringTools::forwardFind(const char* s, char ch)
{
    // A null text gives 0 and an absent character -1; NUL itself is never found because the search
    // stops before it.
    if (s == nullptr) {
        return 0;
    }
    return firstIndex(s, sizeOfStringWithOutEndNull(s), ch);
}

int StringTools::backFind(const char* s, char ch)
{
    if (s == nullptr) {
        return -1;
    }
    int len = sizeOfStringWithOutEndNull(s);
    // For NUL the answer is the length, which is the index of the terminating NUL; a null text
    // gives -1.
    if (ch == 0) {
        return len;
    }
    return lastIndex(s, len, ch);
}

// Keeps what stands before the last ch, ended in place: "a/b/c" with *len 5 and '/' gives "a/b"
// and *len 3. Without ch the text is released and null returned; *len must hold the caller's bound
// on the text.
char* StringTools::cutTheBegining(char* s, int* len, char ch, int* memoryId)
{
    if (s == nullptr) {
        return nullptr;
    }
    int n = boundedLength(s, *len);
    int at = lastIndex(s, n, ch);
    if (at < 0) {
        return consumed(s, len, *memoryId);
    }
    s[at] = 0;
    *len = at;
    return s;
}

// As cutTheBegining but at the first ch: "a/b/c" gives "a" and *len 1.
char* StringTools::seekForwardAndCutTheBegining(char* s, int* len, char ch, int* memoryId)
{
    if (s == nullptr) {
        return nullptr;
    }
    int n = boundedLength(s, *len);
    int at = firstIndex(s, n, ch);
    if (at < 0) {
        return consumed(s, len, *memoryId);
    }
    s[at] = 0;
    *len = at;
    return s;
}

char* StringTools::cutTheBack(char* s, int* len, char ch, int* memoryId)
{
    if (s == nullptr) {
        return nullptr;
    }
    int n = boundedLength(s, *len);
    int at = lastIndex(s, n, ch);
    // No ch, or ch as the last character as in "a/", leaves nothing, so the text is released and
    // null returned; otherwise a new block holds what follows the last ch, "a/b/c" giving "c".
    if (at < 0 || at + 1 >= n) {
        return consumed(s, len, *memoryId);
    }
    return tailCopy(s, at + 1, n, len, memoryId);
}

char* StringTools::seekForwardAndCutTheBack(char* s, int* len, char ch, int* memoryId)
{
    if (s == nullptr) {
        return nullptr;
    }
    int n = boundedLength(s, *len);
    int at = firstIndex(s, n, ch);
    // Cuts after the first ch: "a/b/c" gives "b/c"; whenever the result is null, *memoryId is set
    // to -1.
    char* out = (at < 0 || at + 1 >= n) ? consumed(s, len, *memoryId) : tailCopy(s, at + 1, n, len, memoryId);
    if (out == nullptr) {
        *memoryId = -1;
    }
    return out;
}

void StringTools::moveBack(char* s, int to, int from, int size)
{
    // Positions outside the text (or a reversed range) would move bytes
    // outside the buffer: nothing happens then.
    if (s == nullptr || to < 0 || from < to || from + 1 >= size) {
        return;
    }
    // Removes s[to..from] by moving the bytes after it, including the NUL at s[size], so size is
    // the length without the NUL: "abcdef" with size 6, to 1 and from 2 gives "adef". A range
    // reaching the last character is left as is.
    std::memmove(s + to, s + from + 1, static_cast<size_t>(size - from));
}

int StringTools::theFilePathIsNotUnder(const char* path, int lenPath, const char* root, int lenRoot)
{
    if (root == nullptr) {
        return 0;
    }
    int n = boundedLength(path, lenPath);
    int id = -1;
    char* copy = static_cast<char*>(M::mallocx(static_cast<unsigned int>(n + 1), &id));
    if (copy == nullptr) {
        return 0;
    }
    copyString(path, n, copy);
    // Removes copy[from..through], also when it runs to the end of the text.
    auto remove = [&](int from, int through) {
        std::memmove(copy + from, copy + through + 1, static_cast<size_t>(n - through));
        n -= through - from + 1;
    };
    // Works on a copy; a leading "../" is dropped, so "../a" becomes "a".
    if (n >= 3 && std::strncmp(copy, "../", 3) == 0) {
        remove(0, 2);
    }
    // Each "/../" is removed with the directory before it: "a/b/../c" finds it at 3 and the
    // previous '/' at 1, removes 1..5 and leaves "a/c"; "ab/../c" has no '/' before it and becomes
    // "c".
    for (char* up = std::strstr(copy, "/../"); up != nullptr; up = std::strstr(copy, "/../")) {
        int at = static_cast<int>(up - copy);
        int previous = lastIndex(copy, at, '/');
        // Keep the '/' that ends "/../"; without a directory before it drop that too.
        int from = previous < 0 ? 0 : previous;
        int through = previous < 0 ? at + 3 : at + 2;
        remove(from, through);
    }
    const char* rest = copy;
    int restLen = n;
    // One leading '/' is skipped before the root test.
    if (restLen > 0 && rest[0] == '/') {
        ++rest;
        --restLen;
    }
    // 1 when the cleaned path starts with root's first lenRoot characters, or when lenRoot is 0 or
    // less; "/data/x/../y" becomes "data/y" and against "data", 4 gives 1. A null root or failed
    // allocation gives 0.
    int result = 1;
    if (lenRoot > 0) {
        int rootLen = boundedLength(root, lenRoot);
        result = (rootLen <= restLen && std::memcmp(rest, root, static_cast<size_t>(rootLen)) == 0) ? 1 : 0;
    }
    M::freex(copy, id);
    return result;
}
