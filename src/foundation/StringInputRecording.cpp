// Word recording into a String or a Binary of short records, and replay of
// such a Binary as the scanner's word source.
#include "StringInput.h"

namespace {

// A short string record's length byte counts the NUL.
constexpr int longestRecordedWord = 254;

}  // namespace

void StringInput::recordText(const char* text)
{
    if (stringRecording == 0) {
        return;
    }
    tempString += text;
    tempString += "\n";
    ++tempStringCount;
}

// A word too long for a short record cannot be replayed in step with the
// reader's calls, so the whole recording is dropped and stays off: the caller
// then has no token cache to write (it writes only when records were counted)
// and reads the text again next time instead of a corrupt stream.
void StringInput::abandonBinaryRecording()
{
    clearTempBinary();
    binaryRecording = 0;
}

void StringInput::recordWord(const char* word, bool asB)
{
    recordText(asB ? "B" : word);
    if (binaryRecording == 0) {
        return;
    }
    // A scan that ran off the words stands for "B" no more than for a word.
    const char* text = asB && (word != nullptr || wordStatus != 0) ? "B" : word;
    if (text != nullptr && StringTools::sizeOfStringWithOutEndNull(text) > longestRecordedWord) {
        abandonBinaryRecording();
        return;
    }
    if (text != nullptr) {
        tempBinary.addBString(text);
    }
    ++tempBinaryCount;
}

// A number scan that ran off the words (found is false) records nothing, as
// a word scan does: the replay then meets the stream's end where the text's
// words ended, rather than a 0 the text never held.
void StringInput::recordInt(int value, bool found)
{
    if (binaryRecording != 0) {
        if (found) {
            tempBinary.addBInt(value);
        }
        ++tempBinaryCount;
    }
}

void StringInput::recordFloat(float value, bool found)
{
    if (binaryRecording != 0) {
        if (found) {
            tempBinary.addBFloat(value);
        }
        ++tempBinaryCount;
    }
}

void StringInput::clearTempBinary()
{
    tempBinary.setBinary(nullptr, 0);
    tempBinaryCount = 0;
}

void StringInput::clearTempString()
{
    tempString.setString(nullptr, 0);
    tempStringCount = 0;
}

int StringInput::readBinaryFile(String name)
{
    Binary* source = new Binary();
    if (source->readFile(name) != 1) {
        delete source;
        useBinarySource(nullptr);
        return 0;
    }
    useBinarySource(source);
    return 1;
}

void StringInput::useBinarySource(Binary* source)
{
    delete binarySource;
    binarySource = source;
    binarySourceStatus = source != nullptr ? static_cast<unsigned char>(source->resetInternIndexB()) : 0;
}
