#pragma once
// Builds MPEG audio bit streams by hand for the decoder tests and the
// layer III writer: fields are appended most significant bit first.
#include <cstdint>
#include <vector>

class MpegBitWriter {
public:
    void put(uint32_t value, int bits) {
        for (int b = bits - 1; b >= 0; --b) {
            if (count % 8 == 0) bytes.push_back(0);
            if ((value >> b) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> (count % 8));
            ++count;
        }
    }
    // Pads with zero bits up to size bytes.
    void padTo(size_t size) {
        while (bytes.size() < size) bytes.push_back(0);
        count = bytes.size() * 8;
    }
    size_t bitCount() const { return count; }

    std::vector<uint8_t> bytes;

private:
    size_t count = 0;
};

struct MpegHeaderFields {
    int ID = 1;
    int layer = 2;              // 2 layer II, 1 layer III
    int protection_bit = 1;
    int bitrate_index = 0;
    int sampling_frequency = 0;
    int padding_bit = 0;
    int mode = 0;
    int mode_extension = 0;
};

// The 32 header bits (12-bit sync 0xFFF) and, when protected, a CRC word.
inline void putHeader(MpegBitWriter& w, const MpegHeaderFields& h) {
    w.put(0xFFF, 12);
    w.put(static_cast<uint32_t>(h.ID), 1);
    w.put(static_cast<uint32_t>(h.layer), 2);
    w.put(static_cast<uint32_t>(h.protection_bit), 1);
    w.put(static_cast<uint32_t>(h.bitrate_index), 4);
    w.put(static_cast<uint32_t>(h.sampling_frequency), 2);
    w.put(static_cast<uint32_t>(h.padding_bit), 1);
    w.put(0, 1);
    w.put(static_cast<uint32_t>(h.mode), 2);
    w.put(static_cast<uint32_t>(h.mode_extension), 2);
    w.put(0, 4);
    if (h.protection_bit == 0) w.put(0xABCD, 16);
}
