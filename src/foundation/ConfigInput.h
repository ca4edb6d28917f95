#pragma once
// Configuration file of named blocks of key/value word pairs:
//     name {
//         key value
//     };
// Queries answer as a scan from the text's start (or from where the scanner
// stands) would, and leave the scanner where that scan would: callers go on
// scanning from there. So that n queries on a large file are not n full scans,
// the first query indexes where every block and, per block on first use, every
// pair lies, and later queries jump there when the scanner stands at a place
// the index knows. Results come back in the object's own work texts (key,
// value, name), valid until the next query.
// Names and keys compare exactly and case-sensitively. A file that cannot be
// read appends one line to "Error/configInData.txt". Main thread only.

#include "IntLinkedList.h"

#include <memory>

class String;
class StringInput;

class ConfigInput {
public:
    ConfigInput();
    ~ConfigInput();
    ConfigInput(ConfigInput const&) = delete;
    ConfigInput& operator=(ConfigInput const&) = delete;

    void readFile(String name);
    int getSize() const { return blockCount; }
    // Name of block i from the start; null outside 0..getSize()-1.
    String* getKey(int i);
    // Name of the i-th block counted from the scanner's current position.
    String* getType(int i);
    // 1 with the scanner just after the "{" of the block; 0 when none.
    int getKeyStructure(int i);  // i-th block from the current position
    int getKeyStructure(String name);  // next block so named; sets blockIndex
    // Recorded pair count of the first block so named; -1 when none.
    int getStructSize(String name);
    // Value of pair i of a block, or of the first pair keyed key in the blocks
    // so named; null when none. Past a block's "};" the search goes on in the
    // next block found the same way, counting pairs from 0 again.
    String* getData(int block, int i);
    String* getData(String name, int i);
    String* getData(String name, String key);

    StringInput* input;
    int blockCount = 0;
    String* key;
    String* value;
    String* name;
    int blockIndex = 0;
    IntLinkedList pairCounts;

private:
    struct Index;
    std::unique_ptr<Index> index;
    // The index for the scanner's current text; null when the scanner keeps
    // state a jump would lose (recording, binary source).
    Index* currentIndex();
    int jumpToBlock(Index& at, int slot, int number);
    int jumpToBlock(Index& at, int slot, String const& wanted);
    int jumpToPair(Index& at, int slot, int i, String const* wantedKey);

    bool ready() const { return input && key && value && name; }
    void rewind();
    void skipBlock();
    int findBlock(int number);
    int findBlock(String const& wanted);
    // Reads the pairs of the block the scanner stands in: 1 with value set at
    // pair i (or at the first pair keyed wantedKey when given), 0 at the
    // block's end, -1 at the end of the text.
    int readPairs(int i, String const* wantedKey);
    // Pair i (or the pair keyed wantedKey) of the first matching block that has it.
    template <class Block>
    String* valueInBlocks(Block const& block, int i, String const* wantedKey);
};
