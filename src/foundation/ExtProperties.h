#pragma once
// Rows of named elements: the first word of a row names an element, the
// following words of the row are its key/value pairs. A new row starts only
// when the scanner reports a row end (a scan that crossed a CR and found no
// word), so words keep pairing into the current row otherwise. Main thread only.

#include "ExtPropertiesElement.h"
#include "ObjectLinkedList.h"

class StringInput;

class ExtProperties {
public:
    ExtProperties() = default;
    ~ExtProperties();
    ExtProperties(ExtProperties const&) = delete;
    ExtProperties& operator=(ExtProperties const&) = delete;

    // Reads the file into rows; an unreadable file gives no rows.
    void readFile(const char* name);
    // Value text of pair `pair` of row `row`; null when either is out of range.
    char* getData(int row, int pair) const;
    // The next word, or null when the word status is then 0; a reported row
    // end sets the new-row flag.
    char* newRowOrNot();

    unsigned char newRow = 0;
    ObjectLinkedList<ExtPropertiesElement>* rows = nullptr;
    StringInput* input = nullptr;
};
