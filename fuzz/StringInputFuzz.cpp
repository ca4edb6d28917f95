// The word scanner and its token recording: the text scanned forwards with
// both recordings on, backwards, then the recorded records replayed as the
// word source.
#include "FuzzTarget.h"

#include "Binary.h"
#include "String.h"
#include "StringInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    unsigned long long sink = 0;
    StringInput input;
    input.setTempBinary(true);
    input.setTempString(true);
    input.setInternBuffer(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (int i = 0; i < 4096; ++i) {
        char* word = nullptr;
        switch (i % 4) {
        case 0: word = input.scanWord(); break;
        case 1: word = input.scanWordB(); break;
        case 2: sink += input.scanInt(); break;
        case 3: sink += fuzz::bits(input.scanFloat()); break;
        }
        sink += word != nullptr;
        if (input.getScanWordStatus() == 0)
            break;
    }
    sink += input.getRowNumber();
    input.resetBackScanWord();
    for (int i = 0; i < 4096 && input.backScanWord() != nullptr; ++i)
        sink += input.getScanRowStatus();
    input.reset();
    sink += input.findHowManyRows(8);

    // Replay what was recorded, through a file as the scene reader does.
    Binary recorded;
    recorded.setBinary(input.tempBinary.getBuffer(), input.tempBinary.getSize());
    if (recorded.getSize() > 0 && recorded.writeToFile("rec.bin") == 1) {
        StringInput replay;
        if (replay.readBinaryFile(String("rec.bin")) == 1) {
            for (int i = 0; i < 4096; ++i) {
                sink += replay.scanWord() != nullptr;
                sink += replay.scanInt();
                if (replay.getScanWordStatus() == 0)
                    break;
            }
        }
    }
    fuzz::keep(sink);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {"LWSC\n3\n\nLoadObject \"data/objects/a b.lwo\"\r\nShowObject 1 2.5 -3\n",
            "ObjectMotion\n  9\n  1\n  0.0 1.0 2.0 0 0 0 1 1 1\n"};
}
