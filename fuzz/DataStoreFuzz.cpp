// The packed data store judged from memory: an index and a blob (split at
// "#BLOB#"), then every name the index lists looked up, in order and out of
// order. Whatever the bytes, an entry said to be served lies on the payload
// of a char-buffer record wholly inside the blob, and a file is blamed alone
// only for what it shows when judged alone.
#include "FuzzTarget.h"

#include "DataStore.h"
#include "DataStorePacker.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

const std::string separator = "#BLOB#";

long long le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int>(static_cast<unsigned>(u[0]) | static_cast<unsigned>(u[1]) << 8 |
                            static_cast<unsigned>(u[2]) << 16 | static_cast<unsigned>(u[3]) << 24);
}

void checkServed(DataStore const& store, int ordinal, std::string const& blob)
{
    if (!store.serves(ordinal))
        return;
    DataStore::Entry const& e = store.entry(ordinal);
    const auto size = static_cast<long long>(blob.size());
    if (e.offset < 5 || e.size < 0 || e.offset + e.size > size || blob[static_cast<size_t>(e.offset - 5)] != 3 ||
        le32(blob.data() + e.offset - 4) != e.size)
        std::abort();
    if (e.size > 0)
        fuzz::keep(static_cast<unsigned char>(blob[static_cast<size_t>(e.offset + e.size - 1)]));
}

std::string slurp(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts = fuzz::split(data, size, separator, 2);
    std::string const& index = parts[0];
    std::string const& blob = parts[1];
    DataStore store;
    store.judge(index.data(), static_cast<long long>(index.size()), blob.data(), static_cast<long long>(blob.size()));
    const DataStore::Fault verdict = store.verdict();
    if ((verdict == DataStore::Fault::None) != store.line(verdict, nullptr).empty())
        std::abort();
    for (int i = 0; i < store.entryCount(); ++i)
        checkServed(store, i, blob);
    for (int i = 0; i < store.entryCount(); ++i)
        checkServed(store, store.find(store.entry(i).name.c_str()), blob);
    for (int i = store.entryCount() - 1; i >= 0; --i)
        fuzz::keep(static_cast<unsigned long long>(store.find(store.entry(i).name.c_str()) + 1));
    fuzz::keep(store.holds("data/not-listed") ? 1 : 0);

    // Without the blob: the index's own form.
    DataStore alone;
    alone.judge(index.data(), static_cast<long long>(index.size()), nullptr, 0);
    if (alone.serves(0) || alone.entryCount() != store.entryCount())
        std::abort();

    // Each file is blamed alone only for what it shows alone, and what it
    // shows alone is never put on the other or on the pair.
    using F = DataStore::Fault;
    const bool indexWrong = alone.verdict() == F::IndexDamaged;
    DataStore blobAlone;
    blobAlone.judge("", 0, blob.data(), static_cast<long long>(blob.size()));
    const bool blobWrong = blobAlone.verdict() == F::BlobDamaged;
    if ((verdict == F::IndexDamaged && !indexWrong) || (verdict == F::BlobDamaged && !blobWrong))
        std::abort();
    if ((indexWrong || blobWrong) && (verdict == F::None || verdict == F::Disagree))
        std::abort();
    if (blobWrong && verdict != F::BlobDamaged && verdict != F::BlobShort)
        std::abort();
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    fuzz::enterScratch();
    fuzz::writeFile("data/a.txt", "alpha");
    fuzz::writeFile("data/b.txt", "bravo!");
    fuzz::writeFile("data/c.bin", std::string("\0\1\2\3", 4));
    packDataStore({"data/a.txt", "data/b.txt", "data/c.bin"});
    std::string seed = slurp("data/bIndex.bin") + separator + slurp("data/data.bin");
    fuzz::removeFile("data/bIndex.bin");
    fuzz::removeFile("data/data.bin");
    return {seed};
}
