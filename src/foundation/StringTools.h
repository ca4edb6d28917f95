#pragma once
// Stateless helpers over NUL-terminated character buffers.
// Lengths count the characters before the NUL unless stated otherwise.
// Null texts are accepted wherever a text is read. Buffers created here come
// from M::mallocx (memory id handed on by address) and the caller owns them;
// the cut operations always consume their input: they either return it (cut in
// place) or release it with M::freex and return a new buffer or null.
// Every operation is static, so any instance (or none) serves.

class StringTools {
public:
    StringTools() = default;
    ~StringTools() = default;

    // Measuring.
    static int sizeOfStringWithOutEndNull(const char* s);  // 0 for null/empty
    static int sizeOfStringWithOutEndNULL(const char* s);  // same result
    static int sizeOfString(const char* s);                 // chars + 1; 0 for null
    // 1 + characters in [from, to), stopping early at a NUL; 1 when to is null or before from.
    static int sizeOfString(const char* from, const char* to);

    // Copying: exactly len characters and a NUL at dst[len] (len < 1: only the NUL).
    static void copyString(const char* src, int len, char* dst);
    // Whole text with its NUL; null or empty src writes only dst[0] = NUL.
    static void copyString(const char* src, char* dst);

    // Joining into a new buffer; the inputs are kept. Null when out of memory.
    static char* addStringTwoString(const char* a, int lenA, const char* b, int lenB, int* memoryId);
    static char* addStringTwoString(const char* a, const char* b, int* memoryId);

    // Comparing (unsigned bytes); all return 1 or 0.
    static int compareString(const char* a, const char* b);
    static int compareString(const char* a, int lenA, const char* b, int lenB);
    // Prefix test where lenA counts a's NUL.
    static int compareStringAPart(const char* a, int lenA, const char* b, int lenB);
    static int checkFront(const char* s, int lenS, const char* prefix, int lenP);
    static int checkBack(const char* s, int lenS, const char* suffix, int lenX);
    // Digit texts ordered by length first.
    static int isStringValueLarger(const char* a, int lenA, const char* b, int lenB);
    static int isStringValueSmaller(const char* a, int lenA, const char* b, int lenB);
    // Byte order; 1 when b sorts before a or equals it.
    static int isStringSmaller(const char* a, int lenA, const char* b, int lenB);
    // Byte order; 1 when b sorts after a or equals it.
    static int isStringLarger(const char* a, int lenA, const char* b, int lenB);

    // Searching. forwardFind: -1 absent or empty, 0 for null. backFind: -1 absent
    // or null; for ch = NUL the length of s.
    static int forwardFind(const char* s, char ch);
    static int backFind(const char* s, char ch);

    // Cutting at ch (see file comment for ownership). *len is updated.
    // Keeps the part before the last ch, in place.
    static char* cutTheBegining(char* s, int* len, char ch, int* memoryId);
    // Keeps the part before the first ch, in place.
    static char* seekForwardAndCutTheBegining(char* s, int* len, char ch, int* memoryId);
    // Keeps the part after the last ch, in a new buffer.
    static char* cutTheBack(char* s, int* len, char ch, int* memoryId);
    // Keeps the part after the first ch, in a new buffer; *memoryId = -1 when null is returned.
    static char* seekForwardAndCutTheBack(char* s, int* len, char ch, int* memoryId);

    // Removes s[to..from]; size is the buffer's text length.
    static void moveBack(char* s, int to, int from, int size);
    // 1 when path, with "/../" collapsed and one leading '/' dropped, begins with root.
    static int theFilePathIsNotUnder(const char* path, int lenPath, const char* root, int lenRoot);
};
