/*
 * Sets up one stream and reads its headers, CRC and main data, and prints diagnostics. setInput
 * and initialise_globals prepare a stream. gethdr slides a four-byte staging window through the
 * in-memory block until it holds a usable frame header. getcrc and stagingBits read from that
 * window, and fillbfr appends main-data bytes to the ring that getbits reads. readPosition is one
 * cursor shared by header, CRC and main-data reads, so these must be called in stream order.
 * printout hands each 576-frame PCM block to the sink.
 */
#include "MpegDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "MpegFormulaTables.h"
#include "MpegTables.h"
#include "PrintableName.h"

// The shared tables are built before the per-stream reset, so a new decoder only needs setInput
// before its first gethdr.
MpegDecoder::MpegDecoder() : t_l(MpegTables::t_b8_l[1][0]), t_s(MpegTables::t_b8_s[1][0]) {
    initialise_decoder();
    initialise_globals();
}

void MpegDecoder::setInput(const uint8_t* bytes, int size) {
    inBuffer = bytes;
    // A null block or a size of zero or less counts as empty, so the first gethdr returns
    // headerEnd.
    filesize = bytes != nullptr && size > 0 ? size : 0;
    readPosition = 0;
    headerShown = false;
}

void MpegDecoder::initialise_globals() {
    data = 0;
    append = 0;
    nch = 0;
    std::memset(s, 0, sizeof s);
    std::memset(res, 0, sizeof res);
    // A second stream must decode exactly like the first: no tail of the
    // previous one in the synthesis history.
    std::memset(history, 0, sizeof history);
    historyStart[0] = historyStart[1] = 0;
    layer2NoTableReported = false;
    f_bdirty = 1;
    bclean_bytes = 0;
}

void MpegDecoder::initialise_decoder() { MpegFormulaTables::get(); }

unsigned MpegDecoder::stagingBits(int n) {
    if (n <= 0) return 0;
    // Bits come from the top of a 32-bit window at _bptr. Clamping the byte to 32 keeps the read
    // of byte + 3 inside the 36 bytes. Example: with _bptr 0 and n 12, the top 12 bits of the
    // first bytes are returned and _bptr becomes 12.
    const int byte = std::clamp(_bptr >> 3, 0, 32);
    uint32_t word = static_cast<uint32_t>(_buffer[byte]) << 24 | static_cast<uint32_t>(_buffer[byte + 1]) << 16 |
                    static_cast<uint32_t>(_buffer[byte + 2]) << 8 | _buffer[byte + 3];
    word <<= _bptr & 7;
    _bptr += n;
    return word >> (32 - n);
}

// Copies n input bytes; what lies past the end of the block reads as zeros.
// Returns false when the block ended first.
bool MpegDecoder::copyInput(uint8_t* to, unsigned n) {
    const unsigned left = readPosition < static_cast<unsigned>(filesize) ? filesize - readPosition : 0;
    const unsigned taken = std::min(n, left);
    if (taken > 0) std::memcpy(to, inBuffer + readPosition, taken);
    // The tail is zeroed, so a short read never leaves stale bytes in the destination.
    std::memset(to + taken, 0, n - taken);
    readPosition += taken;
    return taken == n;
}

int MpegDecoder::fillbfr(unsigned n) {
    // Frames are never longer than the spill area; a larger count cannot come
    // from a valid header and is cut rather than written past the ring.
    n = std::min(n, static_cast<unsigned>(maxFill));
    copyInput(buffer + append, n);
    // Bytes written past the ring go to its front. Example: append 4000 and n 200 give overflow
    // 104, so bytes 4096..4199 move to 0..103 and append becomes 104. The maxFill clamp keeps the
    // write inside the spill area.
    if (append + static_cast<int>(n) >= ringSize) {
        const int overflow = append + static_cast<int>(n) - ringSize;
        std::memcpy(buffer, buffer + ringSize, overflow);
        append = overflow;
    } else {
        append += static_cast<int>(n);
    }
    // Reads across the ring's end take the mirror; a fill that wrapped by
    // fewer than 8 bytes leaves part of the front to the next fill, so it is
    // refreshed after every fill.
    std::memcpy(buffer + ringSize, buffer, 8);
    return 0;
}

void MpegDecoder::parse_header(AUDIO_HEADER* h) {
    h->ID = static_cast<int>(stagingBits(1));
    h->layer = static_cast<int>(stagingBits(2));
    h->protection_bit = static_cast<int>(stagingBits(1));
    h->bitrate_index = static_cast<int>(stagingBits(4));
    h->sampling_frequency = static_cast<int>(stagingBits(2));
    h->padding_bit = static_cast<int>(stagingBits(1));
    h->private_bit = static_cast<int>(stagingBits(1));
    h->mode = static_cast<int>(stagingBits(2));
    h->mode_extension = static_cast<int>(stagingBits(2));
    // mode_extension is kept only for modes other than 0.
    if (h->mode == 0) h->mode_extension = 0;
    h->copyright = static_cast<int>(stagingBits(1));
    h->original = static_cast<int>(stagingBits(1));
    h->emphasis = static_cast<int>(stagingBits(2));
}

int MpegDecoder::gethdr(AUDIO_HEADER* header) {
    _bptr = 0;
    if (!copyInput(_buffer, 4)) return headerEnd;
    for (;;) {
        // The 12 sync bits and the 20 header bits fill exactly the 32 bits of the window, which
        // restarts at bit 0 for each candidate offset.
        _bptr = 0;
        const unsigned sync = stagingBits(12);
        AUDIO_HEADER candidate;
        parse_header(&candidate);
        if (sync == 0xFFF || sync == 0xFFE) {
            const bool reserved = candidate.layer == 0 || candidate.bitrate_index == 15 || candidate.sampling_frequency == 3;
            // A run of 0xFF bytes reads as an unprotected MPEG-1 layer I header.
            const bool fillBytes = candidate.ID == 1 && candidate.layer == 3 && candidate.protection_bit == 1;
            if (!reserved && !fillBytes) {
                // MPEG 2.5 is checked first, then layer I, then free format. The caller's header
                // is written only for headerOk.
                if (sync == 0xFFE) return headerMpeg25;
                if (candidate.layer == 3) return headerLayer1;
                if (candidate.bitrate_index == 0) return headerFreeFormat;
                *header = candidate;
                return headerOk;
            }
        }
        // When there is no match, the window slides one byte. If the input is used up before a
        // header is found, the result is headerEnd.
        if (readPosition >= static_cast<unsigned>(filesize)) return headerEnd;
        std::memmove(_buffer, _buffer + 1, 3);
        _buffer[3] = inBuffer[readPosition++];
    }
}

void MpegDecoder::getcrc() {
    // The copyInput result is not checked. With _bptr at 16, the next stagingBits read starts
    // after the two CRC bytes.
    copyInput(_buffer, 2);
    _bptr = 16;
}

void MpegDecoder::report_header_error(int code) const {
    // Even with output off, one line is printed.
    if (!output) {
        std::puts("no output");
        return;
    }
    switch (code) {
    case 1: std::puts("error reading mpeg bitstream. exiting."); break;
    case 2:
        std::puts("this is a file in MPEG 2.5 format, which is not defined");
        std::puts("by ISO/MPEG. It is \"a special Fraunhofer format\".");
        std::puts("amp does not support this format. sorry.");
        break;
    case 4: std::puts("ISO/MPEG layer 1 is not supported by amp (yet)."); break;
    case 16: std::puts("free format bitstreams are not supported. sorry."); break;
    case 32: std::puts("oops, we're out of sync."); break;
    default: break;
    }
}

void MpegDecoder::show_header(const AUDIO_HEADER* h) {
    if (A_QUIET || !output) return;
    const char* channels = h->mode == 3 ? "mono" : "stereo";
    const int id = h->ID & 1, sf = std::clamp(h->sampling_frequency, 0, 2);
    // The clamps keep every table read in range for any field value. The layer field counts down:
    // 3 is layer I, which is printed as 4 - layer.
    const int layerIndex = std::clamp(3 - h->layer, 0, 2), rateIndex = std::clamp(h->bitrate_index, 0, 14);
    const int rate = MpegTables::t_sampling_frequency[id][sf];
    const int kbits = MpegTables::t_bitrate[id][layerIndex][rateIndex];
    if (!headerShown) {
        std::printf("\nFilename:      %s %i Bytes\nProperties:    %s %dHz\nCoding Method: MPEG%1d.0 layer%1d\nBitrate:       %dkbit/s\n",
                    PrintableName::of(infile).c_str(), filesize, channels, rate, id == 1 ? 1 : 2, 4 - h->layer, kbits);
        headerShown = true;
    } else {
        std::printf("\nFilename:      %s\nProperties:    %s %dHz\nCoding Method: MPEG%1d.0 layer%1d\nBitrate:       %dkbit/s\n",
                    PrintableName::of(infile).c_str(), channels, rate, id == 1 ? 1 : 2, 4 - h->layer, kbits);
    }
}

void MpegDecoder::dump(const int* lengths) const {
    if (!output) return;
    std::puts(" *********** binary dump");
    int column = 0;
    // Reading starts at the current main-data bit and wraps at 32768 bits, as data does. column
    // carries over between blocks, so each block is indented to where the previous one stopped.
    int position = data;
    for (int block = 0; block < 4; ++block) {
        for (int i = 0; i < column; ++i) std::putchar(' ');
        for (int n = 0; n < lengths[block]; ++n) {
            const int bit = (buffer[(position >> 3) & (ringSize - 1)] >> (7 - (position & 7))) & 1;
            std::printf("%1d", bit);
            ++column;
            position = (position + 1) & 32767;
            if ((position & 7) == 0) {
                std::putchar(' ');
                ++column;
            }
            if (column > 70) {
                std::putchar('\n');
                column = 0;
            }
        }
        std::puts("~");
    }
}

void MpegDecoder::printout() {
    // A block is always 576 frames, and without a sink nothing happens.
    if (pcmSink) pcmSink(sample_buffer, 576, nch);
}
