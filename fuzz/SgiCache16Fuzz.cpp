// The 16-bit cache ("_16.bin"): width, height, RGB565 words, read through the texture load road.
#include "FuzzTarget.h"

#include "Binary.h"
#include "Engine3dSettings.h"
#include "SGI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    settings->reset();
    settings->frameDepth = 16;
    fuzz::writeFile("data/texturerbin16/t_16.bin", data, size);
    {
        SGI image(String("data/texturer/t.rgb"));
        volatile int w = image.getWidth();
        (void)w;
    }
    fuzz::removeFile("data/texturerbin16/t_16.bin");
    settings->reset();
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    Binary stream;
    stream.addInt(2);
    stream.addInt(2);
    std::string pixels;
    for (int i = 0; i < 4 * 2; ++i)
        pixels += static_cast<char>(i * 37);
    stream.addCharBuffer(pixels.data(), static_cast<int>(pixels.size()));
    stream.addFloat(1.0f);
    return {std::string(stream.getBuffer(), static_cast<size_t>(stream.getSize()))};
}
