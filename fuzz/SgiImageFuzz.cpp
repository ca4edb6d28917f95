// SGI ".rgb" images through the texture load road: no caches, so the source
// is decoded and the caches of the frame depth written from it. The first
// byte picks the frame depth and the drawing mode.
#include "FuzzTarget.h"

#include "Engine3dSettings.h"
#include "SGI.h"
#include "SgiWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    if (size < 1)
        return 0;
    static const int depths[4] = {24, 16, 8, 32};
    static const char* const sources[4] = {"data/texturer/t.rgb", "data/texturer16/t.rgb", "data/texturer8/t.rgb",
                                           "data/texturer/t.rgb"};
    const int pick = data[0] & 3;
    Engine3dSettings* settings = Engine3dSettings::getInstance();
    settings->reset();
    settings->frameDepth = depths[pick];
    settings->openGLMode = (data[0] >> 2) & 1;
    for (const char* folder : {"data/texturerbin", "data/texturerbin16", "data/texturerbin8"})
        fuzz::makeDir(folder);
    fuzz::writeFile(sources[pick], data + 1, size - 1);
    {
        SGI image(String("data/texturer/t.rgb"));
        volatile int w = image.getWidth();
        (void)w;
    }
    for (const char* cache : {"data/texturerbin/t.bin", "data/texturerbin16/t_16.bin", "data/texturerbin8/t_8.bin",
                              "data/texturerbin8/t_Palette.bin", sources[pick]})
        fuzz::removeFile(cache);
    settings->reset();
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    std::vector<SgiPixel> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.push_back({static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i), 7, 255});
    const std::string image = SgiWriter::encode(4, 4, pixels);
    std::string rle = image;
    rle[SgiWriter::storageOffset] = 1;
    return {std::string(1, '\0') + image, std::string(1, '\1') + image, std::string(1, '\2') + image,
            std::string(1, '\4') + image, std::string(1, '\0') + rle};
}
