// The 8-bit caches: index pixels ("_8.bin": width, height, one byte per
// pixel) and their palette ("_Palette.bin": count, 0x00RRGGBB words), split
// at "#PAL#", read through the texture load road.
#include "FuzzTarget.h"

#include "Binary.h"
#include "Engine3dSettings.h"
#include "SGI.h"

namespace {

const std::string separator = "#PAL#";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    settings->reset();
    settings->frameDepth = 8;
    std::vector<std::string> parts = fuzz::split(data, size, separator, 2);
    fuzz::writeFile("data/texturerbin8/t_8.bin", parts[0]);
    fuzz::writeFile("data/texturerbin8/t_Palette.bin", parts[1]);
    {
        SGI image(String("data/texturer/t.rgb"));
        volatile int w = image.getWidth();
        (void)w;
    }
    fuzz::removeFile("data/texturerbin8/t_8.bin");
    fuzz::removeFile("data/texturerbin8/t_Palette.bin");
    settings->reset();
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    Binary pixels;
    pixels.addInt(2);
    pixels.addInt(2);
    pixels.addCharBuffer("\0\1\1\2", 4);
    Binary palette;
    palette.addInt(3);
    palette.addCharBuffer("\0\0\xFF\0\0\xFF\0\0\xFF\0\0\0", 12);
    return {std::string(pixels.getBuffer(), static_cast<size_t>(pixels.getSize())) + separator +
            std::string(palette.getBuffer(), static_cast<size_t>(palette.getSize()))};
}
