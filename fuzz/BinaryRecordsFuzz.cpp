// Record streams: every walk and lookup over a stream of any bytes.
#include "FuzzTarget.h"

#include "Binary.h"

// The input becomes Binary's whole record stream, and every walk, cursor and lookup below runs
// over those same bytes. Each result is folded into sink and passed to fuzz::keep so the reads are
// not optimised away.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Binary stream;
    stream.setBinary(reinterpret_cast<const char*>(data), static_cast<int>(size));
    unsigned long long sink = 0;
    // Each walk is bounded by the stream: a stuck cursor would hang here.
    for (int more = stream.resetInternIndexForFloat(); more; more = stream.internIndexForwardForFloat())
        sink += fuzz::bits(stream.getFloat());
    for (int more = stream.resetInternIndexForInt(); more; more = stream.internIndexForwardForInt())
        sink += stream.getInt();
    for (int more = stream.resetInternIndexForString(); more; more = stream.internIndexForwardForString())
        sink += stream.getString() != nullptr;
    // The chunk walk reads each record as an int, a float and a string in turn, so every typed
    // getter meets every record whatever its kind.
    for (int more = stream.resetInternIndex(); more; more = stream.internIndexForward()) {
        sink += stream.getChunkInt();
        sink += fuzz::bits(stream.getChunkFloat());
        sink += stream.getChunkString() != nullptr;
    }
    // This walk does the same over the short-record form, the form that the addB calls write in
    // the seeds.
    for (int more = stream.resetInternIndexB(); more; more = stream.internIndexForwardB()) {
        sink += stream.getChunkBInt();
        sink += fuzz::bits(stream.getChunkBFloat());
        sink += stream.getChunkBString() != nullptr;
    }
    stream.resetInternIndexNoChunk();
    // No-chunk reads have no end test of their own, so the loop stops after 64 rounds or at the
    // first read error, whichever comes first.
    for (int i = 0; i < 64 && !stream.hasReadError(); ++i) {
        sink += stream.getNoChunkInt();
        sink += stream.getNoChunkString() != nullptr;
        sink += fuzz::bits(stream.getNoChunkFloat());
    }
    // The indexed getters are asked for records 0 to 7, so short streams are asked for records
    // past their end.
    for (int n = 0; n < 8; ++n) {
        int length = 0;
        sink += stream.getInt(n) + fuzz::bits(stream.getFloat(n));
        sink += stream.getString(n) != nullptr;
        sink += stream.getCharBuffer(n, &length) != nullptr;
    }
    int offset = 0, bytes = 0;
    // The string and int cursors are reset, from wherever the walks left them, before the two name
    // lookups.
    stream.resetInternIndexForString();
    stream.resetInternIndexForInt();
    sink += stream.getDataSpecial(String("data/a.txt"), &offset, &bytes);
    sink += stream.getData(String("data/b.txt"), &offset, &bytes);
    fuzz::keep(sink);
    return 0;
}

// Each seed is written with Binary's own add calls and taken back raw through getBuffer and
// getSize, one for each form: plain, short and no-chunk.
std::vector<std::string> fuzzSeeds()
{
    Binary full;
    full.addString("data/a.txt");
    full.addInt(5);
    full.addFloat(1.5f);
    // "pixels" is exactly 6 characters long, so the buffer holds no terminating NUL.
    full.addCharBuffer("pixels", 6);
    Binary shortRecords;
    shortRecords.addBString("LWSC");
    shortRecords.addBInt(3);
    shortRecords.addBFloat(0.25f);
    Binary noChunk;
    noChunk.addNoChunk(2);
    noChunk.addNoChunk(1.0f);
    noChunk.addNoChunk("name");
    std::vector<std::string> seeds;
    for (Binary const* b : {&full, &shortRecords, &noChunk})
        seeds.emplace_back(b->getBuffer(), static_cast<size_t>(b->getSize()));
    return seeds;
}
