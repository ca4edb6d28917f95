#include "DataStore.h"

#include <algorithm>
#include <cstring>

#include "Binary.h"
#include "PrintableName.h"
#include "RegularFile.h"

namespace {

constexpr char TagInt = Binary::TagInt;
constexpr char TagString = Binary::TagString;
constexpr char TagCharBuffer = Binary::TagCharBuffer;
constexpr long long Header = 5;  // a full record's tag and 4-byte length

long long le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int>(static_cast<unsigned>(u[0]) | static_cast<unsigned>(u[1]) << 8 |
                            static_cast<unsigned>(u[2]) << 16 | static_cast<unsigned>(u[3]) << 24);
}

// A full record lying wholly inside the bytes at `at`.
bool recordAt(const char* bytes, long long size, long long at, char* tag, long long* length) {
    if (at < 0 || at + Header > size) return false;
    *tag = bytes[at];
    *length = le32(bytes + at + 1);
    return *length >= 0 && at + Header + *length <= size;
}

struct Record {
    long long offset;  // of its payload
    long long size;
};

// Where the blob's records stop and why: at its end, at a record the end of
// the file cuts, or at bytes that are no char-buffer record.
enum class Stop { End, Cut, Broken };

Stop walkBlob(const char* blob, long long size, std::vector<Record>* records, long long* end) {
    long long at = 0;
    while (at < size) {
        if (at + Header > size) break;  // a header the end cuts
        const long long length = le32(blob + at + 1);
        if (blob[at] != TagCharBuffer || length < 0) {
            *end = at;
            return Stop::Broken;
        }
        if (at + Header + length > size) break;
        records->push_back({at + Header, length});
        at += Header + length;
    }
    *end = at;
    return at == size ? Stop::End : Stop::Cut;
}

}  // namespace

void DataStore::judge(const char* index, long long indexSize, const char* blob, long long blobSize) {
    *this = DataStore();
    // The index's entries: a name, an offset and a size record each.
    long long at = 0;
    while (at < indexSize && indexBreak < 0) {
        char tag = 0;
        long long length = 0;
        if (!recordAt(index, indexSize, at, &tag, &length) || tag != TagString || length < 1 ||
            std::memchr(index + at + Header, 0, static_cast<size_t>(length)) != index + at + Header + length - 1) {
            indexBreak = at;
            break;
        }
        Entry entry{std::string(index + at + Header), 0, 0, at};
        long long next = at + Header + length;
        for (long long* value : {&entry.offset, &entry.size}) {
            if (!recordAt(index, indexSize, next, &tag, &length) || tag != TagInt || length != 4) {
                indexBreak = next;
                break;
            }
            *value = le32(index + next + Header);
            next += Header + 4;
        }
        if (indexBreak >= 0) break;
        if (entry.offset >= Header && entry.size >= 0) needed = std::max(needed, entry.offset + entry.size);
        entries.push_back(std::move(entry));
        at = next;
    }
    const std::string breaksOff = "its entries break off at byte " + std::to_string(indexBreak);

    // What the index alone proves wrong: entries that list no bytes, or lie
    // on or before the one before them (the packer lists records in the
    // blob's order, each once).
    std::string indexFault = indexBreak >= 0 ? breaksOff : std::string();
    std::size_t sound = entries.size();  // the entries before that fault
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry const& e = entries[i];
        if (e.offset < Header || e.size < 0) {
            indexFault = "its entry at byte " + std::to_string(e.at) + " lists no bytes of the blob";
        } else if (i > 0 && e.offset - Header < entries[i - 1].offset + entries[i - 1].size) {
            indexFault = "its entries at bytes " + std::to_string(entries[i - 1].at) + " and " +
                         std::to_string(e.at) + " overlap";
        } else {
            continue;
        }
        sound = i;
        break;
    }
    if (blob == nullptr) {
        if (!indexFault.empty()) setVerdict(Fault::IndexDamaged, indexFault);
        return;
    }

    judged = true;
    std::vector<Record> records;
    long long end = 0;
    const Stop stop = walkBlob(blob, blobSize, &records, &end);

    // Each sound entry on the payload of a record after the last one named.
    std::size_t r = 0;
    for (std::size_t i = 0; i < sound; ++i) {
        Entry const& e = entries[i];
        while (r < records.size() && records[r].offset < e.offset) ++r;
        if (r == records.size() || records[r].offset != e.offset || records[r].size != e.size) break;
        ++r;
        ++trusted;
    }
    // A blob that ends where the next entry's record begins, short of what
    // the index needs, is what a cut at a record's edge leaves.
    const bool unmatched = trusted < static_cast<int>(sound);
    const bool endsAtAnEntry =
        stop == Stop::End && unmatched && entries[static_cast<std::size_t>(trusted)].offset - Header == end;

    // Each file blamed only where it proves itself wrong: the blob when its
    // records do not end exactly at its end (or it is a cut one), the index
    // when its own entries do not hold together; where each holds together
    // alone, the pair disagrees and either may be wrong.
    const std::string breaks = "its records break off at byte " + std::to_string(end);
    const std::string truncated =
        "truncated to " + std::to_string(blobSize) + " bytes, its index needs " + std::to_string(needed);
    if (stop == Stop::Broken)
        setVerdict(Fault::BlobDamaged, breaks);
    else if ((stop == Stop::Cut || endsAtAnEntry) && needed > blobSize)
        setVerdict(Fault::BlobShort, truncated);
    else if (stop == Stop::Cut)
        setVerdict(Fault::BlobDamaged, breaks);
    else if (!indexFault.empty())
        setVerdict(Fault::IndexDamaged, indexFault);
    else if (unmatched)
        setVerdict(Fault::Disagree,
                   "its entry at byte " + std::to_string(entries[static_cast<std::size_t>(trusted)].at) +
                       " and its blob disagree");
}

void DataStore::setVerdict(Fault kind, std::string detail) {
    if (fault == Fault::None) fault = kind;
    std::string& said = details[static_cast<int>(kind)];
    if (said.empty()) said = std::move(detail);
}

void DataStore::blobUnreadable(int error) {
    // Nothing of the store can be served: this is what the run must hear.
    fault = Fault::BlobUnreadable;
    details[static_cast<int>(fault)] = RegularFile::reason(error);
}

void DataStore::blobFoundShort(long long length) {
    setVerdict(Fault::BlobShort, "truncated to " + std::to_string(length) + " bytes, its index needs " +
                                     std::to_string(needed));
}

void DataStore::bytesRefused(std::string const& shown) {
    setVerdict(Fault::BlobDamaged, "the bytes it gave for " + shown + " were refused");
}

int DataStore::find(const char* name) {
    // From the last hit itself: the same name twice in a row is found.
    for (int i = hit; i < static_cast<int>(entries.size()); ++i)
        if (entries[static_cast<std::size_t>(i)].name == name) {
            hit = i;
            return i;
        }
    return -1;
}

bool DataStore::holds(const char* name) const {
    return std::any_of(entries.begin(), entries.end(), [name](Entry const& e) { return e.name == name; });
}

std::string DataStore::line(Fault kind, const char* name) const {
    const std::string& detail = details[static_cast<int>(kind)];
    switch (kind) {
    case Fault::BlobUnreadable:
        return "Packed store unreadable (" + detail + "): " + BlobFile;
    case Fault::BlobShort:
    case Fault::BlobDamaged:
        return "Packed store damaged (" + detail + "): " + BlobFile;
    case Fault::IndexDamaged:
        return "Packed store damaged (" + detail + "): " + IndexFile;
    case Fault::Disagree:
        return "Packed store damaged (" + detail + "): " + IndexFile + " and " + BlobFile;
    case Fault::NotHeld:
        return std::string("Not in the packed store ") + IndexFile +
               ", which serves every read while it is there: " + PrintableName::of(name);
    case Fault::OutOfOrder:
        return std::string("Out of packing order in the packed store ") + IndexFile +
               ", which serves every read while it is there: " + PrintableName::of(name);
    default:
        return {};
    }
}

std::string DataStore::reason(Fault kind) {
    switch (kind) {
    case Fault::BlobUnreadable:
        return std::string("the packed store ") + BlobFile + " cannot be read";
    case Fault::BlobShort:
        return std::string("the packed store ") + BlobFile + " is truncated";
    case Fault::BlobDamaged:
        return std::string("the packed store ") + BlobFile + " is damaged";
    case Fault::IndexDamaged:
        return std::string("the packed store ") + IndexFile + " is damaged";
    case Fault::Disagree:
        return std::string("the packed store ") + IndexFile + " and " + BlobFile + " disagree";
    case Fault::NotHeld:
        return std::string("not in the packed store ") + IndexFile;
    case Fault::OutOfOrder:
        return std::string("out of packing order in the packed store ") + IndexFile;
    default:
        return {};
    }
}
