/*
 * Answers key/value lookups over text held in a StringInput word scanner. Each lookup rewinds the
 * scanner and reads pairs into the key and value work Strings through scanPair. Lookups by index
 * rescan from the start up to the wanted pair. readFile counts complete pairs once. addKey
 * replaces the scanner's text with a longer copy.
 */
#include "Properties.h"

#include "String.h"
#include "StringInput.h"
#include "StringTools.h"

Properties::Properties() : input(new StringInput()), key(new String()), value(new String())
{
    input->dontDefragMemory(1000);
}

Properties::~Properties()
{
    delete input;
    delete key;
    delete value;
}

void Properties::rewind()
{
    // Clearing the work Strings keeps a lookup that matches nothing from handing back the previous
    // pair.
    input->resetScanWord();
    *key = String();
    *value = String();
}

// Copies at once: the scanner reuses one buffer for every word.
void Properties::scanPair()
{
    *key = input->scanWord();
    *value = input->scanWord();
}

int Properties::readFile(String name)
{
    if (!input)
        return 0;
    int status = input->readFile(name);
    input->resetScanWord();
    pairCount = 0;
    // A pair counts only when both words are present, so "a 1 b" gives pairCount 1.
    while (input->getScanWordStatus() != 0) {
        scanPair();
        if (key->getString() && value->getString()) {
            ++pairCount;
            if (input->getScanWordStatus() == 0)
                break;
        }
    }
    return status;
}

char* Properties::getData(String wanted)
{
    if (!ready())
        return nullptr;
    rewind();
    while (input->getScanWordStatus() != 0) {
        scanPair();
        // compareString is taken as a match when it returns 1; the first matching key wins.
        if (StringTools::compareString(key->getString(), wanted.getString()) == 1)
            return value->getString();
    }
    return nullptr;
}

// Takes i + 1 pairs; pairs beyond the text are missing words, so a pair
// past the last one leaves both Strings empty.
void Properties::scanPairs(int i)
{
    rewind();
    int taken = 0;
    // This takes pairs 0..i, so i = 2 scans three pairs. For a negative i nothing is taken, and
    // the Strings stay empty from rewind.
    for (; taken <= i && input->getScanWordStatus() != 0; ++taken)
        scanPair();
    if (taken <= i) {
        *key = String();
        *value = String();
    }
}

String* Properties::getData(int i)
{
    if (!ready())
        return nullptr;
    scanPairs(i);
    // The returned pointer is the work String, which the next lookup overwrites.
    return value;
}

String* Properties::getKey(int i)
{
    if (!ready())
        return nullptr;
    scanPairs(i);
    return key;
}

int Properties::getDataIndex(String wanted)
{
    if (!ready())
        return -1;
    rewind();
    // The index counts every pair scanned, including an incomplete last one.
    for (int index = 0; input->getScanWordStatus() != 0; ++index) {
        scanPair();
        if (StringTools::compareString(key->getString(), wanted.getString()) == 1)
            return index;
    }
    return -1;
}

void Properties::addKey(String newKey, String newValue)
{
    if (!input)
        return;
    String text;
    // A text served by the packed store has no NUL: copy it by its size.
    text.copyBuffer(input->getInternBuffer(), input->getInternBufferSize());
    text += "\n";
    text.copyBuffer(newKey.getString(), newKey.getLength());
    text += " \"";
    text.copyBuffer(newValue.getString(), newValue.getLength());
    text += "\"";
    // The whole text is replaced; pairCount stays as readFile left it.
    input->setInternBuffer(text.getString());
}

void Properties::removeAllKeys()
{
    if (!input)
        return;
    String empty;
    input->setInternBuffer(empty.getString());
}

int Properties::writeToFile(String)
{
    return 0;
}
