// The 24-bit cache (".bin"): width, height, B G R 0 per pixel, and the float settings, read through the texture load road.
#include "FuzzTarget.h"

#include "Binary.h"
#include "Engine3dSettings.h"
#include "SGI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    settings->reset();
    settings->frameDepth = 24;
    fuzz::writeFile("data/texturerbin/t.bin", data, size);
    {
        SGI image(String("data/texturer/t.rgb"));
        volatile int w = image.getWidth();
        (void)w;
    }
    fuzz::removeFile("data/texturerbin/t.bin");
    settings->reset();
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    Binary stream;
    stream.addInt(2);
    stream.addInt(2);
    std::string pixels;
    for (int i = 0; i < 4 * 4; ++i)
        pixels += static_cast<char>(i * 37);
    stream.addCharBuffer(pixels.data(), static_cast<int>(pixels.size()));
    stream.addFloat(1.0f);
    return {std::string(stream.getBuffer(), static_cast<size_t>(stream.getSize()))};
}
