/*
 * Reads records of one key and two integers in two passes over the scanned text. The first pass
 * counts complete triples. The second pass allocates three lists of that size and fills them slot
 * by slot. getData searches the key list linearly.
 */
#include "PropertiesR.h"

#include "IntArrayList.h"
#include "Parse.h"
#include "String.h"
#include "StringArrayList.h"
#include "StringInput.h"
#include "StringTools.h"
#include "System.h"

PropertiesR::PropertiesR() : input(new StringInput())
{
    input->dontDefragMemory(1000);
}

PropertiesR::~PropertiesR()
{
    delete input;
    releaseLists();
}

void PropertiesR::releaseLists()
{
    delete keys;
    delete firstNumbers;
    delete secondNumbers;
    keys = nullptr;
    firstNumbers = nullptr;
    secondNumbers = nullptr;
}

int PropertiesR::readFile(String name)
{
    // Earlier lists are freed and the count is reset first, so a failed read leaves no lists.
    releaseLists();
    count = 0;
    int status = input->readFile(name);
    if (status != 1) {
        System::println("File does not exist");
        return status;
    }
    // Both passes skip incomplete triples in the same way, so the second pass fills exactly count
    // slots.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            keys = new StringArrayList(count);
            firstNumbers = new IntArrayList(count);
            secondNumbers = new IntArrayList(count);
        }
        int slot = 0;
        input->resetScanWord();
        while (input->getScanWordStatus() != 0) {
            // Copies at once: the scanner reuses one buffer for every word.
            String key(input->scanWord());
            String first(input->scanWord());
            String second(input->scanWord());
            // A triple missing a word is dropped; the scanner has already moved past it.
            if (!key.getString() || !first.getString() || !second.getString())
                continue;
            if (pass == 0) {
                ++count;
            } else {
                keys->setString(key, slot);
                // stringToInt gives 0 for anything that is not an integer in range, so
                // "3000000000" is stored as 0.
                firstNumbers->setInt(Parse::stringToInt(first.getString()), slot);
                secondNumbers->setInt(Parse::stringToInt(second.getString()), slot);
                ++slot;
            }
        }
    }
    return 1;
}

void PropertiesR::getData(String key, int* first, int* second)
{
    if (!keys)
        return;
    // The first matching key wins; either output pointer may be null and is then skipped.
    for (int i = 0; i < keys->size; ++i) {
        if (StringTools::compareString(keys->getString(i), key.getString()) == 1) {
            if (first)
                *first = firstNumbers->getInt(i);
            if (second)
                *second = secondNumbers->getInt(i);
            return;
        }
    }
}
