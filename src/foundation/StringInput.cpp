/*
 * Splits one owned M::mallocx text (textStart, textSize) into words, moving an integer cursor
 * forwards or backwards and tracking rows from the carriage returns it crosses. Text comes from a
 * file through FileTools or as a copy of given bytes; adoptText frees the old text, takes the new
 * one and rewinds. When binarySource is set, scanWord, scanInt and scanFloat read its records
 * instead, and the scan status comes from it. Words from the text are copied into a word buffer
 * that the next scan overwrites or replaces, so a returned word is valid only until then.
 */
#include "StringInput.h"

#include "M.h"
#include "Parse.h"

namespace {

constexpr char quote = 34;
constexpr char carriageReturn = 13;

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == carriageReturn; }


}  // namespace

StringInput::StringInput() : stringTools(new StringTools()) { textChanged(); }

StringInput::~StringInput()
{
    delete binarySource;
    releaseText();
    M::freex(wordBuffer, wordMemoryId);
    delete stringTools;
    delete[] spareBuffer;
    delete pendingData;
}

// ---- loading -------------------------------------------------------------

void StringInput::textChanged()
{
    // One counter is shared by every StringInput and never reset, so each text any object holds
    // gets a version no earlier text had.
    static unsigned long long versions = 0;
    version = ++versions;
}

void StringInput::restorePosition(ScanPosition const& p)
{
    cursor = p.cursor;
    rowStart = p.rowStart;
    rowNumber = p.rowNumber;
    wordStatus = p.wordStatus;
    rowStatus = p.rowStatus;
}

void StringInput::releaseText()
{
    textChanged();
    M::freex(textStart, textMemoryId);
    textStart = nullptr;
    textSize = 0;
    textMemoryId = -1;
    cursor = 0;
    rowStart = 0;
}

void StringInput::adoptText(char* text, int size, int memoryId)
{
    releaseText();
    textStart = text;
    // A null text, from a failed read or copy, keeps textSize at 0 whatever size was passed, so
    // every scan finds nothing.
    textSize = text == nullptr ? 0 : size;
    textMemoryId = memoryId;
    textChanged();
    rewind();
}

void StringInput::rewind()
{
    cursor = 0;
    // With a shared word buffer, textSize + 1 bytes hold any word of the text plus its NUL, so
    // scans over this text never reallocate it.
    if (perWordBuffer == 0) {
        replaceWordBuffer(textSize + 1);
    }
    wordStatus = 1;
    rowStatus = 0;
    rowNumber = 1;
    rowStart = 0;
}

int StringInput::readFile(String name)
{
    return read(name, nullptr);
}

int StringInput::readWrittenFile(String name, FileTools::Written const& written)
{
    return read(name, &written);
}

int StringInput::read(String const& name, FileTools::Written const* written)
{
    int size = 0;
    int memoryId = -1;
    // Status 1 means success. Either reader leaves its buffer in fileTools.buffer, and ownership
    // is taken here so fileTools cannot free it too.
    int status = written ? fileTools.readWrittenFile(name.getString(), &size, &memoryId, *written)
                         : fileTools.readStringFile(name.getString(), &size, &memoryId);
    char* text = fileTools.buffer;
    fileTools.buffer = nullptr;
    if (status != 1) {
        // A short read may leave a partly filled buffer; it is no text.
        M::freex(text, memoryId);
        text = nullptr;
        size = 0;
    }
    adoptText(text, size < 0 ? 0 : size, memoryId);
    fileStatus = status;
    return status;
}

void StringInput::setInternBuffer(const char* text)
{
    if (text != nullptr) {
        setInternBuffer(text, stringTools->sizeOfStringWithOutEndNULL(text));
    }
}

void StringInput::setInternBuffer(const char* data, int len)
{
    if (data == nullptr) {
        return;
    }
    if (len < 0) {
        len = 0;
    }
    // Copied before the old text goes: data may point into it.
    int memoryId = -1;
    // One extra byte is allocated for the NUL, so a zero-length copy is still a valid empty text.
    char* copy = static_cast<char*>(M::mallocx(static_cast<unsigned int>(len + 1), &memoryId));
    if (copy != nullptr) {
        stringTools->copyString(data, len, copy);
    }
    // If the copy could not be allocated, adoptText receives null and the input becomes empty.
    adoptText(copy, len, memoryId);
}

void StringInput::setInternBuffer(Binary* data)
{
    if (data != nullptr) {
        setInternBuffer(data->getBuffer(), data->getSize());
    }
}

void StringInput::setInternBuffer(Binary& data) { setInternBuffer(data.getBuffer(), data.getSize()); }

void StringInput::reset() { rewind(); }

void StringInput::resetScanWord()
{
    cursor = 0;
    rowStart = 0;
    wordStatus = 1;
    rowStatus = 0;
    rowNumber = 1;
}

void StringInput::resetBackScanWord()
{
    // On an empty text this puts the cursor at -1, where every scan returns null.
    cursor = textSize - 1;
    rowStart = textSize - 1;
    wordStatus = 1;
    rowStatus = 0;
    rowNumber = 1;
}

// ---- word buffer ---------------------------------------------------------

void StringInput::replaceWordBuffer(int size)
{
    M::freex(wordBuffer, wordMemoryId);
    wordMemoryId = -1;
    // The old buffer is freed before the new one is allocated. A failure therefore leaves a null
    // buffer of size 0, never the old one.
    wordBuffer = size > 0 ? static_cast<char*>(M::mallocx(static_cast<unsigned int>(size), &wordMemoryId)) : nullptr;
    wordBufferSize = wordBuffer == nullptr ? 0 : size;
}

void StringInput::dontDefragMemory(int n)
{
    replaceWordBuffer(n);
    perWordBuffer = 0;
}

void StringInput::dontDefragMemory()
{
    if (textStart != nullptr) {
        perWordBuffer = 0;
        replaceWordBuffer(textSize + 1);
    }
}

void StringInput::reserveWordBufferMemory()
{
    if (perWordBuffer == 0) {
        replaceWordBuffer(textSize + 1);
    }
}

// A buffer for a word of length characters. A reused buffer that is too small
// (dontDefragMemory(n) with a small n after a load) is enlarged, never overrun.
char* StringInput::wordBufferFor(int length)
{
    // With perWordBuffer set, every word gets a fresh block and the previous one is freed. A
    // caller holding the earlier word must copy it before scanning again.
    if (perWordBuffer != 0 || wordBufferSize < length + 1) {
        replaceWordBuffer(length + 1);
    }
    return wordBuffer;
}

// ---- scanning ------------------------------------------------------------

// Counts the CRs of [from, to) (forwards) or (to, from] (backwards) into the
// row state as the separator skip does.
int StringInput::countRows(int from, int to, int step)
{
    int rows = 0;
    for (int p = from; p != to; p += step) {
        if (textStart[p] == carriageReturn) {
            ++rows;
            rowStatus = 1;
            rowNumber += step;
            // rowStart is the position just past the CR in the scan direction. A CR at 5 gives
            // rowStart 6 forwards and 4 backwards.
            rowStart = p + step;
        }
    }
    return rows;
}

void StringInput::skip(int step)
{
    rowStatus = 0;
    if (textStart == nullptr) {
        return;
    }
    while (cursor >= 0 && cursor < textSize) {
        char c = textStart[cursor];
        if (!isSeparator(c)) {
            return;
        }
        if (c == carriageReturn) {
            rowStatus = 1;
            // Scanning backwards, each CR lowers rowNumber by one.
            rowNumber += step;
            rowStart = cursor + step;
        }
        cursor += step;
    }
}

void StringInput::skipSpace() { skip(1); }

void StringInput::backSkipSpace() { skip(-1); }

char* StringInput::scanWord(bool backward)
{
    const int step = backward ? -1 : 1;
    wordStatus = 0;
    if (textStart == nullptr || cursor < 0 || cursor >= textSize) {
        return nullptr;
    }
    // Away from both ends, a non-separator under the cursor starts the word in place, and a NUL
    // there stops scanning. At either end or on a separator, separators are skipped first.
    bool inside = cursor != 0 && cursor != textSize - 1;
    if (inside && !isSeparator(textStart[cursor])) {
        if (textStart[cursor] == 0) {
            return nullptr;
        }
    } else {
        skip(step);
    }
    if (cursor < 0 || cursor >= textSize) {
        return nullptr;
    }
    wordStatus = 1;

    // Quotes count only when quoteMode is set. A quoted word may then hold spaces and CRs, and
    // countRows still tallies those CRs.
    bool quoted = quoteMode != 0 && textStart[cursor] == quote;
    int length = 0;
    if (quoted) {
        cursor += step;
        if (cursor < 0 || cursor >= textSize) {
            wordStatus = 0;
            return nullptr;
        }
        int end = cursor;
        while (end >= 0 && end < textSize && textStart[end] != quote) {
            end += step;
        }
        // For the text "ab" x with the cursor at 0, the cursor moves to 1 and end stops at the
        // closing quote at 3, so length = 2 and the word is ab. The cursor ends at 4.
        length = (end - cursor) * step;
        countRows(cursor, end, step);
        // Empty quotes return null but leave wordStatus at 1, so a caller that loops on the status
        // keeps scanning.
        if (length == 0) {
            cursor += step;  // past the closing quote
            return nullptr;
        }
    } else {
        int end = cursor;
        while (end >= 0 && end < textSize && !isSeparator(textStart[end])) {
            end += step;
        }
        length = (end - cursor) * step;
    }

    char* word = wordBufferFor(length);
    if (word == nullptr) {
        wordStatus = 0;
        return nullptr;
    }
    // rowNumber and rowStart keep the CRs crossed, but rowStatus is cleared once a word is found.
    rowStatus = 0;
    // Backwards, the cursor is on the word's last character. In "ab cd" with the cursor at 4, end
    // stops at 2, length = 2 and first = 3, giving cd with the cursor left at 2.
    int first = backward ? cursor - length + 1 : cursor;
    stringTools->copyString(textStart + first, length, word);
    cursor += step * length;
    if (quoted) {
        // Past the closing quote; without one the cursor lies a step beyond
        // the text and the next scan finds nothing.
        cursor += step;
    }
    return word;
}

char* StringInput::backScanWord() { return scanWord(true); }

// The record status becomes the scan status that getScanWordStatus reports while a binary source
// is set.
void StringInput::nextBinaryRecord() { binarySourceStatus = static_cast<unsigned char>(binarySource->internIndexForwardB()); }

char* StringInput::scanNext(bool asB)
{
    if (binarySource != nullptr) {
        char* word = binarySource->getChunkBString();
        nextBinaryRecord();
        return word;
    }
    char* word = scanWord(false);
    // Only text words pass through recordWord; binary records are returned as read.
    recordWord(word, asB);
    return word;
}

char* StringInput::scanWord() { return scanNext(false); }

char* StringInput::scanWordB() { return scanNext(true); }

int StringInput::scanInt()
{
    if (binarySource != nullptr) {
        int value = binarySource->getChunkBInt();
        nextBinaryRecord();
        return value;
    }
    // The word is copied into a String before parsing and recording, and a missing word gives the
    // empty String. wordStatus tells recordInt whether a word was actually read.
    String word(scanWord(false));
    int value = Parse::stringToInt(word.getString());
    recordText(word.getString());
    recordInt(value, wordStatus != 0);
    return value;
}

float StringInput::scanFloat()
{
    if (binarySource != nullptr) {
        float value = binarySource->getChunkBFloat();
        nextBinaryRecord();
        return value;
    }
    String word(scanWord(false));
    float value = Parse::stringToFloat(word.getString());
    recordText(word.getString());
    recordFloat(value, wordStatus != 0);
    return value;
}

int StringInput::getScanWord(String word)
{
    while (getScanWordStatus() != 0) {
        // Text scanning calls scanWord(false) directly, which skips recordWord, so words searched
        // past are not recorded. A binary source goes through scanWord() so that its records
        // advance.
        char* found = binarySource != nullptr ? scanWord() : scanWord(false);
        if (found != nullptr && StringTools::compareString(found, word.getString()) == 1) {
            return 1;
        }
    }
    return 0;
}

// ---- status --------------------------------------------------------------

int StringInput::getScanWordStatus()
{
    if (binarySource != nullptr) {
        return binarySourceStatus;
    }
    if (textStart == nullptr) {
        return 0;
    }
    // At the end, wordStatus tells whether the last scan found a word there.
    if (cursor == textSize) {
        // Reaching the end counts as no more words unless lastWordCounts is set. In "a b", after b
        // is scanned the cursor is 3 == textSize, so the status is 0 even though b was found.
        return lastWordCounts && textSize > 0 ? wordStatus : 0;
    }
    return wordStatus;
}

int StringInput::getScanRowStatus()
{
    // A pending row change moves the cursor to the start of the new row and clears the flag, so a
    // second call returns 0.
    if (rowStatus == 1 && rowStart != 0) {
        cursor = rowStart;
        rowStatus = 0;
    }
    return rowStatus;
}

// ---- single steps --------------------------------------------------------

int StringInput::nextSpace()
{
    int n = 0;
    // Counts the non-separators from the cursor onwards without moving it. The count is 0 when the
    // cursor sits on a separator.
    while (textStart != nullptr && cursor >= 0 && cursor + n < textSize && !isSeparator(textStart[cursor + n])) {
        ++n;
    }
    return n;
}

int StringInput::previosSpace()
{
    int n = 0;
    // Backwards the count includes the cursor's own character, and the cursor does not move.
    while (textStart != nullptr && cursor < textSize && cursor - n >= 0 && !isSeparator(textStart[cursor - n])) {
        ++n;
    }
    return n;
}

int StringInput::nextFnutt()
{
    if (textStart == nullptr || cursor < 0 || cursor >= textSize) {
        return 0;
    }
    int end = cursor;
    // A quote under the cursor gives 0, and with no quote ahead the result is textSize - cursor.
    // CRs on the way update the row state, but the cursor stays put.
    while (end < textSize && textStart[end] != quote) {
        ++end;
    }
    countRows(cursor, end, 1);
    return end - cursor;
}

int StringInput::previosFnutt()
{
    if (textStart == nullptr || cursor < 0 || cursor >= textSize) {
        return 0;
    }
    int end = cursor;
    // With no quote behind, end reaches -1 and the result is cursor + 1.
    while (end >= 0 && textStart[end] != quote) {
        --end;
    }
    countRows(cursor, end, -1);
    return cursor - end;
}

void StringInput::readToNextSpace(char* dst, int n)
{
    rowStatus = 0;
    if (textStart == nullptr || dst == nullptr || cursor < 0 || cursor >= textSize) {
        return;
    }
    // Copies min(n, bytes left) bytes with no NUL, whether or not they are separators. With
    // textSize 10, cursor 7 and n 5, three bytes are copied and the cursor ends at 10.
    int count = n < textSize - cursor ? n : textSize - cursor;
    for (int i = 0; i < count; ++i) {
        dst[i] = textStart[cursor++];
    }
}

void StringInput::readToPreviosSpace(char* dst, int n)
{
    rowStatus = 0;
    if (textStart == nullptr || dst == nullptr || cursor < 0 || cursor >= textSize) {
        return;
    }
    // dst is filled from its end. With cursor 2 and n 5, dst[4], dst[3] and dst[2] get text[2],
    // text[1] and text[0], dst[0..1] are untouched, and the cursor ends at -1.
    int count = n < cursor + 1 ? n : cursor + 1;
    for (int i = 0; i < count; ++i) {
        dst[n - 1 - i] = textStart[cursor--];
    }
}

int StringInput::findHowManyRows(int n)
{
    int run = 0;
    while (textStart != nullptr && cursor >= 0 && cursor < textSize) {
        char c = textStart[cursor];
        // LFs between CRs keep the run going and any other character resets it. For n = 2 in
        // "a\r\n\r\nb", the result is 1 with the cursor on the second CR, at index 3.
        if (c == carriageReturn) {
            if (++run >= n) {
                return 1;
            }
        } else if (c != '\n') {
            run = 0;
        }
        ++cursor;
    }
    // When no run is found the cursor is left at the end and wordStatus is cleared, so the scan
    // status reads 0.
    cursor = textSize;
    wordStatus = 0;
    return 0;
}
