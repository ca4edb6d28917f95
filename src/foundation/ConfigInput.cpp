#include "ConfigInput.h"

#include "FileTools.h"
#include "String.h"
#include "StringInput.h"
#include "StringTools.h"

namespace {

const char* const kOpen = "{";
const char* const kClose = "};";

bool is(const char* word, const char* text)
{
    return word && StringTools::compareString(word, text) == 1;
}

}  // namespace

ConfigInput::ConfigInput() : input(new StringInput()), key(new String()), value(new String()), name(new String())
{
    input->dontDefragMemory(1000);
}

ConfigInput::~ConfigInput()
{
    delete key;
    delete value;
    delete name;
    delete input;
}

void ConfigInput::readFile(String fileName)
{
    pairCounts.removeAllInts();
    blockCount = 0;
    if (input->readFile(fileName) != 1) {
        const char line[] = "Couldnt read config file...\n";
        FileTools().writeToFileEnd("Error/configInData.txt", line, static_cast<int>(sizeof(line) - 1));
        return;
    }
    input->resetScanWord();
    while (input->getScanWordStatus() != 0) {
        // Header: a name and "{"; anything else is dropped two words at a time.
        String first(input->scanWord());
        if (!is(input->scanWord(), kOpen) || !first.getString())
            continue;
        ++blockCount;
        int pairs = 0;
        for (;;) {
            char* word = input->scanWord();
            if (input->getScanWordStatus() == 0)
                return;
            if (is(word, kClose)) {
                pairCounts.addLast(pairs);
                break;
            }
            bool hasKey = word != nullptr;
            char* data = input->scanWord();
            if (input->getScanWordStatus() != 0 && hasKey && data)
                ++pairs;
        }
    }
}

void ConfigInput::rewind()
{
    input->resetScanWord();
    *key = String();
    *value = String();
    *name = String();
}

void ConfigInput::skipBlock()
{
    while (input->getScanWordStatus() != 0) {
        if (is(input->scanWord(), kClose))
            return;
    }
}

int ConfigInput::findBlock(int number)
{
    for (int count = 0; input->getScanWordStatus() != 0; ++count) {
        *name = input->scanWord();
        input->scanWord();  // "{", or whatever stands there
        if (!name->getString() && input->getScanWordStatus() == 0)
            return 0;
        if (count == number)
            return 1;
        skipBlock();
    }
    return 0;
}

int ConfigInput::findBlock(String const& wanted)
{
    blockIndex = 0;
    while (input->getScanWordStatus() != 0) {
        *name = input->scanWord();
        if (is(input->scanWord(), kOpen)) {
            if (StringTools::compareString(name->getString(), wanted.getString()) == 1)
                return 1;
            ++blockIndex;
        }
        skipBlock();
    }
    return 0;
}

int ConfigInput::readPairs(int i, String const* wantedKey)
{
    for (int k = 0;; ++k) {
        char* word = input->scanWord();
        if (!word && input->getScanWordStatus() == 0)
            return -1;
        if (is(word, kClose))
            return 0;
        *key = word;
        char* data = input->scanWord();
        if (!data && input->getScanWordStatus() == 0)
            return -1;
        *value = data;
        bool match = wantedKey ? StringTools::compareString(key->getString(), wantedKey->getString()) == 1 : k == i;
        if (match)
            return 1;
    }
}

String* ConfigInput::getKey(int i)
{
    if (!ready() || i < 0 || i >= blockCount)
        return nullptr;
    rewind();
    return getType(i);
}

String* ConfigInput::getType(int i)
{
    if (!ready())
        return nullptr;
    *name = String();
    return findBlock(i) ? name : nullptr;
}

int ConfigInput::getKeyStructure(int i)
{
    return ready() ? findBlock(i) : 0;
}

int ConfigInput::getKeyStructure(String wanted)
{
    return ready() ? findBlock(wanted) : 0;
}

int ConfigInput::getStructSize(String wanted)
{
    if (!ready())
        return -1;
    rewind();
    return findBlock(wanted) ? pairCounts.getInt(blockIndex) : -1;
}

// A lookup that runs past a block's end carries on into the next block
// that matches, counting pairs from 0 again.
template <class Block>
String* ConfigInput::valueInBlocks(Block const& block, int i, String const* wantedKey)
{
    if (!ready())
        return nullptr;
    rewind();
    while (findBlock(block)) {
        int found = readPairs(i, wantedKey);
        if (found == 1)
            return value;
        if (found < 0)
            return nullptr;
    }
    return nullptr;
}

String* ConfigInput::getData(int block, int i)
{
    return valueInBlocks(block, i, nullptr);
}

String* ConfigInput::getData(String wanted, int i)
{
    return valueInBlocks(wanted, i, nullptr);
}

String* ConfigInput::getData(String wanted, String wantedKey)
{
    return valueInBlocks(wanted, 0, &wantedKey);
}
