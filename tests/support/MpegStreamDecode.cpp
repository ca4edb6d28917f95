/*
 * Decodes an in-memory MPEG audio stream with one MpegDecoder. decodeMpegStream sets downmix, the
 * input and the globals, then installs a sink that appends every PCM block to the result. Both
 * entries then run the same header, CRC and frame loop; the fuzz entry sets output to 0 and may
 * cap the frame count.
 */
#include "MpegStreamDecode.h"

#include <climits>

#include "MpegDecoder.h"

namespace {

// Ends at the first header search that is not headerOk and keeps its code; if maxFrames is reached
// first, endCode stays 0. Layer 2 goes to the layer II decoder and any other layer to layer III.
void run(MpegDecoder& decoder, DecodedMpeg& result, int maxFrames = INT_MAX) {
    while (result.frames < maxFrames) {
        AUDIO_HEADER header;
        const int code = decoder.gethdr(&header);
        if (code != MpegDecoder::headerOk) {
            result.endCode = code;
            return;
        }
        // A protected frame (protection_bit 0) carries a CRC word that is read before the frame
        // body.
        if (header.protection_bit == 0) decoder.getcrc();
        if (header.layer == 2) decoder.layer2_frame(&header, 0);
        else decoder.layer3_frame(&header, 0);
        ++result.frames;
    }
}

}  // namespace

DecodedMpeg decodeMpegStream(const uint8_t* bytes, size_t size, bool downmix) {
    DecodedMpeg result;
    MpegDecoder decoder;
    decoder.A_DOWNMIX = downmix ? 1 : 0;
    // The decoder takes an int length, so sizes past INT_MAX are cut to INT_MAX.
    decoder.setInput(bytes, size > INT_MAX ? INT_MAX : static_cast<int>(size));
    decoder.initialise_globals();
    decoder.setPcmSink([&result](const int16_t* samples, int frames, int nch) {
        // The first block only sets channels; after that, any block whose count differs from the
        // one before sets channelsChanged.
        if (result.blocks > 0 && nch != result.channels) result.channelsChanged = true;
        result.channels = nch;
        ++result.blocks;
        result.pcm.insert(result.pcm.end(), samples, samples + frames * nch);
    });
    run(decoder, result);
    return result;
}

int mpegDecoderFuzzOne(const uint8_t* bytes, size_t size, int maxFrames) {
    MpegDecoder decoder;
    decoder.output = 0;
    decoder.setInput(bytes, size > INT_MAX ? INT_MAX : static_cast<int>(size));
    decoder.initialise_globals();
    DecodedMpeg ignored;
    run(decoder, ignored, maxFrames);
    return 0;
}
