// SGI ".rgb" decoding: verbatim files of four one-byte channel planes.
#include <cstring>
#include <string>

#include "BinaryInput.h"
#include "Engine3dSettings.h"
#include "M.h"
#include "SGI.h"

namespace {

// Fixed header of an SGI image file; the planes follow it.
constexpr int headerBytes = 512;
// Big-endian value that the first two header bytes of every accepted file must hold.
constexpr int sgiMagic = 474;

// Unsigned big-endian 16-bit value at offset; the caller must already know that offset + 1 lies
// inside the buffer.
int bigEndian16(const unsigned char* p, int offset)
{
    return (p[offset] << 8) | p[offset + 1];
}

}  // namespace

// Only sets the size from the big-endian shorts at offsets 6 and 8 and returns the height, without
// checking the magic. Fewer than 10 bytes leaves both sizes 0 and returns 0. Masking with 0xFFFF
// keeps sizes above 32767 positive.
int SGI::readHeader(BinaryInput* in)
{
    in->setBigEndian(true);
    width = 0;
    height = 0;
    if (in->getInternBufferSize() < 10)
        return 0;
    in->setInternBufferPosition(6);
    width = in->getShort() & 0xFFFF;
    in->setInternBufferPosition(8);
    height = in->getShort() & 0xFFFF;
    return height;
}

int SGI::isReadableSgi(BinaryInput* in)
{
    return in != nullptr && unreadableReason(in).empty() ? 1 : 0;
}

// Runs the checks in order and returns the first failure as text, or an empty string for a
// readable file. Example: a 2 x 2 image passes the length check only with at least 512 + 4 * 2 * 2
// = 528 bytes.
std::string SGI::unreadableReason(BinaryInput* in)
{
    const auto* p = in ? reinterpret_cast<const unsigned char*>(in->getInternBuffer()) : nullptr;
    const int size = in ? in->getInternBufferSize() : 0;
    if (p == nullptr || size <= 0)
        return "empty";
    if (size < headerBytes)
        return "too short for an SGI header (" + std::to_string(size) + " bytes)";
    if (bigEndian16(p, 0) != sgiMagic)
        return "not an SGI image";
    // Storage 0 = verbatim (1 would be run-length encoded); one byte per
    // channel; the channel count is the z size at offset 10.
    if (p[2] != 0)
        return "run-length encoded, only verbatim images are read";
    if (p[3] != 1)
        return "channel size " + std::to_string(p[3]) + " bytes, only 1 is read";
    if (bigEndian16(p, 10) != 4)
        return "channel count " + std::to_string(bigEndian16(p, 10)) + ", only 4 is read";
    // Held as long long so that 4 * w * h cannot overflow, even at 65535 x 65535.
    const long long w = bigEndian16(p, 6);
    const long long h = bigEndian16(p, 8);
    if (w == 0 || h == 0)
        return "no pixels (" + std::to_string(w) + " x " + std::to_string(h) + ")";
    if (size - headerBytes < 4 * w * h)
        return "truncated (" + std::to_string(size) + " of its " + std::to_string(headerBytes + 4 * w * h) +
               " bytes)";
    return "";
}

// out must hold width * height * 4 bytes. width and height must already equal the header's size,
// as readHeader leaves them; otherwise nothing is written and 0 is returned.
int SGI::convertSgiToRaw32(BinaryInput* in, char* out)
{
    if (out == nullptr || !isReadableSgi(in))
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(in->getInternBuffer());
    if (bigEndian16(p, 6) != width || bigEndian16(p, 8) != height)
        return 0;
    // Plane k fills a quarter of what follows the header; each plane is read
    // backwards from its end, which turns SGI's bottom-up rows into top-down
    // rows while keeping the column order.
    const long long quarter = (in->getInternBufferSize() - headerBytes) / 4;
    const unsigned char* planeEnd[4];
    for (int k = 0; k < 4; ++k)
        planeEnd[k] = p + headerBytes + (k + 1) * quarter - 1;
    const bool alphaName = isAlphaName();
    const bool openGL = Engine3dSettings::getInstance()->openGLMode == 1;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    for (int row = 0; row < height; ++row) {
        for (int x = width - 1; x >= 0; --x) {
            // Distance back from each plane's last byte. For a 2 x 2 image, row 0 with x 1 gives
            // back 0, and x 0 gives back 1.
            const long long back = static_cast<long long>(row) * width + (width - 1 - x);
            unsigned int r = planeEnd[0][-back];
            const unsigned int g = planeEnd[1][-back];
            unsigned int b = planeEnd[2][-back];
            unsigned int a = 0;
            // With an alpha name, red and blue both take the alpha byte and green keeps its own.
            // Otherwise alpha stays 0, which applyAlpha can later replace in OpenGL mode.
            if (alphaName) {
                a = planeEnd[3][-back];
                r = a;
                b = a;
            }
            unsigned char* pixel = bytes + 4 * (static_cast<long long>(row) * width + x);
            // OpenGL mode writes the bytes R, G, B, A in memory order. The other mode writes one
            // host-order word A R G B, so its byte order depends on the machine.
            if (openGL) {
                pixel[0] = static_cast<unsigned char>(r);
                pixel[1] = static_cast<unsigned char>(g);
                pixel[2] = static_cast<unsigned char>(b);
                pixel[3] = static_cast<unsigned char>(a);
            } else {
                const uint32_t word = (a << 24) | (r << 16) | (g << 8) | b;
                std::memcpy(pixel, &word, sizeof word);
            }
        }
    }
    return 1;
}

// Every failed check zeroes the size and returns 0 with pixels32 untouched. A failed allocation
// instead comes after releasePixels32, which leaves pixels32 null.
int SGI::convertSgiToRaw32(BinaryInput* in)
{
    readHeader(in);
    int bytes = 0;
    if (!isReadableSgi(in) || !byteCount(width, height, 4, &bytes)) {
        width = 0;
        height = 0;
        return 0;
    }
    releasePixels32();
    pixels32 = static_cast<uint32_t*>(M::mallocx(static_cast<unsigned>(bytes), &memoryId32));
    if (pixels32 == nullptr)
        return 0;
    return convertSgiToRaw32(in, reinterpret_cast<char*>(pixels32));
}

// Reads pixel i in whichever of the two layouts the conversion wrote for the current mode; i must
// be below width * height.
void SGI::channels(int i, int* r, int* g, int* b) const
{
    if (Engine3dSettings::getInstance()->openGLMode == 1) {
        const auto* pixel = reinterpret_cast<const unsigned char*>(pixels32) + 4 * static_cast<long long>(i);
        *r = pixel[0];
        *g = pixel[1];
        *b = pixel[2];
    } else {
        const uint32_t word = pixels32[i];
        *r = (word >> 16) & 0xFF;
        *g = (word >> 8) & 0xFF;
        *b = word & 0xFF;
    }
}

// Packs each pixel with rgb565 into width * height words allocated under *memoryId. Returns null
// when there is no 32-bit buffer, when byteCount refuses the size, or when no memory is left.
uint16_t* SGI::make16From32(int* memoryId)
{
    int bytes = 0;
    if (pixels32 == nullptr || !byteCount(width, height, 2, &bytes))
        return nullptr;
    auto* words = static_cast<uint16_t*>(M::mallocx(static_cast<unsigned>(bytes), memoryId));
    if (words == nullptr)
        return nullptr;
    const int n = width * height;
    for (int i = 0; i < n; ++i) {
        int r = 0, g = 0, b = 0;
        channels(i, &r, &g, &b);
        words[i] = rgb565(r, g, b);
    }
    return words;
}

uint16_t* SGI::convertFrom32to16()
{
    // The caller owns the result; it is allocated with the 32-bit buffer's id.
    return make16From32(&memoryId32);
}
