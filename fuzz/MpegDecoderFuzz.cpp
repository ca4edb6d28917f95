// The MPEG audio decoder over a whole stream: header search, layer II and
// III frames, the main-data ring.
// fuzz-links: audio
#include "FuzzTarget.h"

#include "MpegStreamDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Frames share only the main-data ring, which the largest frames wrap
    // within three (MPEG-2 layer III's within six); past that a longer
    // stream of small frames only repeats the synthesis, 576 samples each.
    return mpegDecoderFuzzOne(data, size, 16);
}

std::vector<std::string> fuzzSeeds()
{
    // Three silent MPEG-1 layer II frames, 160 kbit/s stereo at 44.1 kHz
    // (522 bytes each, every allocation 0), and one layer III header.
    std::string frame("\xFF\xFD\x90\x04", 4);
    frame.resize(522, '\0');
    std::string layer3("\xFF\xFB\x90\x04", 4);
    layer3.resize(417, '\0');
    // 384 kbit/s stereo at 32 kHz with every allocation at its largest: the
    // sample reads run past the frame and wrap the main-data ring.
    std::string largest("\xFF\xFD\xE8\x04", 4);
    largest.resize(1728, '\xFF');
    return {frame + frame + frame, layer3 + layer3, largest + largest};
}
