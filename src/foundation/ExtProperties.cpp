/*
 * Reads a word-scanned file into rows. readFile drives the scanner: each row's first word opens a
 * new element, and the following words are taken in twos as key and value through newRowOrNot,
 * which flags row ends. Each read replaces any earlier rows and scanner. getData then looks values
 * up by row and pair index.
 */
#include "ExtProperties.h"

#include "String.h"
#include "StringInput.h"

ExtProperties::~ExtProperties()
{
    delete rows;
    delete input;
}

char* ExtProperties::newRowOrNot()
{
    char* word = input->scanWord();
    if (input->getScanWordStatus() == 0)
        return nullptr;
    if (input->getScanRowStatus())
        newRow = 1;
    return word;
}

void ExtProperties::readFile(const char* name)
{
    delete rows;
    delete input;
    rows = new ObjectLinkedList<ExtPropertiesElement>();
    input = new StringInput();
    input->readFile(String(name));
    newRow = 1;
    ExtPropertiesElement* row = nullptr;
    while (input->getScanWordStatus() != 0) {
        if (newRow) {
            row = rows->addLast(new ExtPropertiesElement(input->scanWord(), "info"));
            newRow = 0;
        }
        // Copied at once: the scanner releases a word at the next scan.
        String key(newRowOrNot());
        if (newRow)
            continue;  // a key followed by a row end is dropped
        // A value that ends a row is still stored; the next pass of the loop then opens the new
        // row.
        String value(newRowOrNot());
        if (key.getString() && value.getString())
            row->addLast(key.getString(), value.getString());
    }
    input->resetScanWord();
}

char* ExtProperties::getData(int row, int pair) const
{
    ExtPropertiesElement* element = rows ? rows->getObject(row) : nullptr;
    return element ? element->getData(pair) : nullptr;
}
