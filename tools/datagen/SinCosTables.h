#pragma once
// Writer of the rotation tables "sin.bin" and "cos.bin" (shared by the tests
// and tools/). Each file is a record stream holding one char-buffer record of
// 36000 big-endian floats: entry k of cos.bin is cos(k/100 degrees), of
// sin.bin -sin(k/100 degrees).
#include <string>

constexpr int SinCosTableEntries = 36000;

// Writes dataDir + "/sin.bin" and "/cos.bin", creating dataDir when missing.
// True when both files were written; else it stops at the first that was
// not, and DataFileWriter::lastFailure() says why.
bool writeSinCosTables(const std::string& dataDir);

// The payload of one table: 4 * SinCosTableEntries bytes.
std::string sinCosTablePayload(bool sine);
