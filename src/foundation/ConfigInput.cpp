/*
 * Parses a text of named word blocks and answers lookups in two ways: a plain forward scan through
 * StringInput, or a jump through an Index that records where each header lies and, per block on
 * first use, where each pair lies. readFile records blockCount and per-block pair counts in
 * pairCounts. Lookups either rewind or start where the scanner stands. findBlock and readPairs
 * jump when the scanner's saved position matches an indexed slot; otherwise they scan. Both paths
 * must leave the scanner and the key, value and name texts the same, so the index copies every
 * stopping rule of the scan. The index is rebuilt on the next query after the text version
 * changes.
 */
#include "ConfigInput.h"

#include "FileTools.h"
#include "String.h"
#include "StringInput.h"
#include "StringTools.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const char* const kOpen = "{";
// The block closer is the single word "};".
const char* const kClose = "};";

bool is(const char* word, const char* text)
{
    // A null word never matches.
    return word && StringTools::compareString(word, text) == 1;
}

// Positions of named things, first occurrence order kept; a null text (an
// empty word) is a name of its own, as the comparison treats it.
class Occurrences {
public:
    // Positions must arrive in ascending order, because next() binary-searches each list.
    void add(String const& text, int at)
    {
        if (text.getString())
            named[text.getString()].push_back(at);
        else
            unnamed.push_back(at);
    }
    // The first position >= from, or -1.
    int next(String const& text, int from) const
    {
        // A null text searches the list of unnamed positions.
        std::vector<int> const* list = &unnamed;
        if (text.getString()) {
            auto found = named.find(text.getString());
            if (found == named.end())
                return -1;
            list = &found->second;
        }
        // Example: "net" added at 1 and 4; next from 2 gives 4, next from 5 gives -1.
        auto it = std::lower_bound(list->begin(), list->end(), from);
        return it == list->end() ? -1 : *it;
    }

private:
    std::unordered_map<std::string, std::vector<int>> named;
    std::vector<int> unnamed;
};

using Position = StringInput::ScanPosition;

// The slot holding a position among ascending ones (cursors only grow along
// one forward scan), or -1.
int slotAt(std::vector<Position> const& positions, Position const& p)
{
    // The search orders by cursor only; the full comparison then decides whether the slot really
    // holds p.
    auto it = std::lower_bound(positions.begin(), positions.end(), p,
                               [](Position const& a, Position const& b) { return a.cursor < b.cursor; });
    return it != positions.end() && *it == p ? static_cast<int>(it - positions.begin()) : -1;
}

}  // namespace

// One forward walk over the blocks as both block searches walk them from the
// text's start: a header of two words, then a skip past "};". Slot t is the
// t-th header of that walk.
struct ConfigInput::Index {
    // Filled by jumpToPair the first time a block's pairs are asked for.
    struct Pairs {
        bool built = false;
        std::vector<Position> after;  // scanner after pair k's value
        std::vector<String> keys;
        std::vector<String> values;
        Occurrences byKey;
        int end = 0;                  // what reading on past the last pair gives: 0 "};", -1 text end
        Position endPosition;
        bool danglingKey = false;     // a key whose value the text's end cut off
        String lastKey;
    };

    // Text version the index was built from; a different version forces a rebuild.
    unsigned long long version = 0;
    std::vector<Position> tops;       // scanner before header t
    std::vector<Position> headers;    // scanner after header t's two words
    std::vector<String> names;
    std::vector<char> endsText;       // header t has no name and ends the text
    // Example: headers "a {", "x y", "b {" give 0, 1, 1, 2.
    std::vector<int> opensBefore;     // "{" headers before slot t (one more entry: all)
    Occurrences openByName;
    Position end;                     // scanner where the walk stops
    std::vector<Pairs> pairs;
};

ConfigInput::ConfigInput() : input(new StringInput()), key(new String()), value(new String()), name(new String())
{
    input->dontDefragMemory(1000);
}

ConfigInput::~ConfigInput()
{
    index.reset();
    delete key;
    delete value;
    delete name;
    delete input;
}

void ConfigInput::readFile(String fileName)
{
    // Reset first, so a failed read leaves zero blocks.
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
        // A header such as "x y", or "{" after a null first word, is dropped and the next two
        // words are tried.
        if (!is(input->scanWord(), kOpen) || !first.getString())
            continue;
        ++blockCount;
        int pairs = 0;
        for (;;) {
            char* word = input->scanWord();
            // The text ends inside the block: blockCount already includes it, but no pair count is
            // appended.
            if (input->getScanWordStatus() == 0)
                return;
            if (is(word, kClose)) {
                pairCounts.addLast(pairs);
                break;
            }
            bool hasKey = word != nullptr;
            char* data = input->scanWord();
            // A pair counts only when both words are present and the scan did not end on the
            // value.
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

// Consumes words up to and including the next "};", or to the end of the text; a nested "{" is not
// treated specially.
void ConfigInput::skipBlock()
{
    while (input->getScanWordStatus() != 0) {
        if (is(input->scanWord(), kClose))
            return;
    }
}

ConfigInput::Index* ConfigInput::currentIndex()
{
    if (!input->scansTextOnly())
        return nullptr;
    if (index && index->version == input->textVersion())
        return index.get();
    auto built = std::make_unique<Index>();
    built->version = input->textVersion();
    // The scanner's position is saved here and restored after the walk, so building the index does
    // not move it.
    Position resume = input->savePosition();
    input->resetScanWord();
    int opens = 0;
    while (input->getScanWordStatus() != 0) {
        // Every header is recorded, including ones whose second word is not "{", because
        // findBlock(int) counts those too.
        built->tops.push_back(input->savePosition());
        String first(input->scanWord());
        bool open = is(input->scanWord(), kOpen);
        built->headers.push_back(input->savePosition());
        // Matches the point where findBlock(int) returns 0 early.
        built->endsText.push_back(!first.getString() && input->getScanWordStatus() == 0);
        built->opensBefore.push_back(opens);
        if (open) {
            // Only "{" headers can be found by name, keyed by their slot number.
            built->openByName.add(first, static_cast<int>(built->names.size()));
            ++opens;
        }
        built->names.push_back(first);
        // The block is skipped after every header, as both scans do.
        skipBlock();
    }
    built->opensBefore.push_back(opens);
    built->end = input->savePosition();
    built->pairs.resize(built->names.size());
    input->restorePosition(resume);
    index = std::move(built);
    return index.get();
}

// The walk from slot onwards ends without a find: the scanner goes where the
// walk stops and the name text holds the walk's last name, if it read one.
static int notFound(ConfigInput& config, std::vector<String> const& names, int slot, Position const& end)
{
    // The name text changes only when the walk from slot read a header, and the last header read
    // is names.back(). At slot == size no header was read.
    if (slot < static_cast<int>(names.size()))
        *config.name = names.back();
    config.input->restorePosition(end);
    return 0;
}

int ConfigInput::jumpToBlock(Index& at, int slot, int number)
{
    int count = static_cast<int>(at.names.size()) - slot;
    // Example: slot 2 and number 1 target slot 3, unless fewer headers remain or that header ends
    // the text.
    if (number < 0 || number >= count || at.endsText[slot + number])
        return notFound(*this, at.names, slot, at.end);
    *name = at.names[slot + number];
    input->restorePosition(at.headers[slot + number]);
    return 1;
}

int ConfigInput::jumpToBlock(Index& at, int slot, String const& wanted)
{
    int found = at.openByName.next(wanted, slot);
    if (found < 0) {
        // Counts every "{" header from slot to the end, as the scan's counter would.
        blockIndex = at.opensBefore.back() - at.opensBefore[slot];
        return notFound(*this, at.names, slot, at.end);
    }
    // Example: opensBefore 0, 1, 1, 2 with slot 0 and found 3 gives blockIndex 2.
    blockIndex = at.opensBefore[found] - at.opensBefore[slot];
    *name = at.names[found];
    input->restorePosition(at.headers[found]);
    return 1;
}

int ConfigInput::jumpToPair(Index& at, int slot, int i, String const* wantedKey)
{
    Index::Pairs& p = at.pairs[slot];
    // The block's pairs are scanned once from its header position and cached; the scanner then
    // returns to where it stood.
    if (!p.built) {
        Position resume = input->savePosition();
        input->restorePosition(at.headers[slot]);
        for (;;) {
            char* word = input->scanWord();
            if (!word && input->getScanWordStatus() == 0) {
                p.end = -1;
                break;
            }
            if (is(word, kClose)) {
                p.end = 0;
                break;
            }
            String pairKey(word);
            char* data = input->scanWord();
            // A key with no value before the text ends is kept, because the scan would have left
            // it in key.
            if (!data && input->getScanWordStatus() == 0) {
                p.end = -1;
                p.danglingKey = true;
                p.lastKey = pairKey;
                break;
            }
            p.byKey.add(pairKey, static_cast<int>(p.keys.size()));
            p.keys.push_back(pairKey);
            p.values.push_back(String(data));
            p.after.push_back(input->savePosition());
        }
        p.endPosition = input->savePosition();
        p.built = true;
        input->restorePosition(resume);
    }
    int count = static_cast<int>(p.keys.size());
    // A wanted key takes its first pair from the block's start; otherwise i must lie inside the
    // block's pair count.
    int found = wantedKey ? p.byKey.next(*wantedKey, 0) : (i >= 0 && i < count ? i : -1);
    if (found >= 0) {
        *key = p.keys[found];
        *value = p.values[found];
        input->restorePosition(p.after[found]);
        return 1;
    }
    // On a miss, the texts hold what the scan would have left: the last pair's key and value, or
    // the dangling key.
    if (count > 0) {
        *key = p.keys.back();
        *value = p.values.back();
    }
    if (p.danglingKey)
        *key = p.lastKey;
    input->restorePosition(p.endPosition);
    return p.end;
}

int ConfigInput::findBlock(int number)
{
    if (Index* at = currentIndex()) {
        // The index is used only when the scanner stands exactly before a recorded header; any
        // other place falls back to scanning.
        int slot = slotAt(at->tops, input->savePosition());
        if (slot >= 0)
            return jumpToBlock(*at, slot, number);
    }
    // count includes headers whose second word is not "{", matching the index slots.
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
    if (Index* at = currentIndex()) {
        int slot = slotAt(at->tops, input->savePosition());
        if (slot >= 0)
            return jumpToBlock(*at, slot, wanted);
    }
    // Only "{" headers passed on the way increase blockIndex.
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
    if (Index* at = currentIndex()) {
        // The scanner must stand just after a recorded header's two words.
        int slot = slotAt(at->headers, input->savePosition());
        if (slot >= 0)
            return jumpToPair(*at, slot, i, wantedKey);
    }
    // k counts pairs from 0 at the scanner's position.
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
    // The range comes from readFile's blockCount; rewind makes i count from the text's start.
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
    // blockIndex counts the "{" blocks before the found one, which matches the order of readFile's
    // pairCounts. For example, the third such block reads entry 2.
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
    // Example: in getData("net", "port"), a first "net" block without "port" makes readPairs
    // return 0 at "};"; findBlock then goes on to the next "net" block.
    while (findBlock(block)) {
        int found = readPairs(i, wantedKey);
        if (found == 1)
            return value;
        // The text ended inside a block, so no later block can be reached.
        if (found < 0)
            return nullptr;
    }
    return nullptr;
}

String* ConfigInput::getData(int block, int i)
{
    // With a number, each retry finds the block that many headers after the last block read.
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
