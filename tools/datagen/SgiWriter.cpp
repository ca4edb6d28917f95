/*
 * Turns an RGBA image into an uncompressed SGI file: a 512-byte header followed by four planes, R,
 * G, B then A. Each plane is width × height bytes, bottom row first. encode builds the whole file
 * in memory, and write hands it to DataFileWriter. For a 2 × 2 image the file is 512 + 16 = 528
 * bytes.
 */
#include "SgiWriter.h"

#include "DataFileWriter.h"


void SgiWriter::put16(std::string& bytes, int offset, int value)
{
    // High byte first, so 474 becomes 0x01, 0xDA.
    bytes[static_cast<size_t>(offset)] = static_cast<char>((value >> 8) & 0xFF);
    bytes[static_cast<size_t>(offset) + 1] = static_cast<char>(value & 0xFF);
}

std::string SgiWriter::encode(int width, int height, std::vector<SgiPixel> const& pixels)
{
    const size_t planeSize = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The zero fill leaves every header field not set below at 0, including the high bytes of
    // pixmin and pixmax.
    std::string bytes(headerSize + 4 * planeSize, '\0');
    put16(bytes, magicOffset, 474);
    bytes[storageOffset] = 0;
    bytes[bytesPerChannelOffset] = 1;
    put16(bytes, 4, 3);  // dimension: a stack of channel planes
    put16(bytes, widthOffset, width);
    put16(bytes, heightOffset, height);
    put16(bytes, channelsOffset, 4);
    bytes[15] = 0;  // pixmin 0 (32-bit at 12)
    bytes[19] = static_cast<char>(255);  // pixmax 255 (32-bit at 16)

    for (int channel = 0; channel < 4; ++channel) {
        size_t out = headerSize + channel * planeSize;
        for (int scanline = 0; scanline < height; ++scanline) {
            // Scanline 0 of the file is the last row of pixels, so row height − 1 goes first.
            const int row = height - 1 - scanline;
            for (int x = 0; x < width; ++x) {
                const size_t index = static_cast<size_t>(row) * width + x;
                // If the pixel vector is short, the rest is padded with zero pixels, which are
                // transparent black.
                const SgiPixel p = index < pixels.size() ? pixels[index] : SgiPixel{};
                const uint8_t value = channel == 0 ? p.r : channel == 1 ? p.g : channel == 2 ? p.b : p.a;
                bytes[out++] = static_cast<char>(value);
            }
        }
    }
    return bytes;
}

bool SgiWriter::write(std::string const& path, int width, int height, std::vector<SgiPixel> const& pixels)
{
    return DataFileWriter::write(path, encode(width, height, pixels));
}
