// The eight-lane texel fetches: every lane the texel its u and v name, from
// textures whose last byte ends a readable page with an unreadable one after
// it, so a read past the texture's end faults (the sanitizer does not see
// inside a gather).
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "MapperTestKit.h"
#include "PixelOcts.h"

#if defined(__x86_64__) || defined(__i386__)
namespace {

// A texel list at the very end of its mapping, an inaccessible page after.
template <class Texel>
class TextureAtPageEnd {
public:
    explicit TextureAtPageEnd(const std::vector<Texel>& texels)
    {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t bytes = texels.size() * sizeof(Texel);
        size_ = (bytes + page_ - 1) / page_ * page_ + page_;
        void* m = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = m == MAP_FAILED ? nullptr : static_cast<char*>(m);
        if (!base_)
            return;
        char* guard = base_ + size_ - page_;
        mprotect(guard, page_, PROT_NONE);
        texels_ = reinterpret_cast<Texel*>(guard - bytes);
        std::memcpy(texels_, texels.data(), bytes);
    }
    ~TextureAtPageEnd()
    {
        if (base_)
            munmap(base_, size_);
    }
    TextureAtPageEnd(const TextureAtPageEnd&) = delete;
    TextureAtPageEnd& operator=(const TextureAtPageEnd&) = delete;
    const Texel* texels() const { return texels_; }

private:
    char* base_ = nullptr;
    size_t size_ = 0, page_ = 0;
    Texel* texels_ = nullptr;
};

using Lanes = std::array<uint32_t, 8>;

struct Fetched {
    std::array<uint32_t, 8> wide32;   // fetch8 (16-bit texels zero-extended)
    std::array<uint32_t, 8> inline32; // fetch8Inline (32-bit texels)
    std::array<uint16_t, 8> words;    // fetchWords8 (16-bit texels)
};

[[gnu::target("avx2,bmi2")]] void fetchAll(const uint32_t* texels, uint32_t shift, uint32_t mask, const Lanes& u,
                                           const Lanes& v, Fetched& out)
{
    const __m256i uu = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u.data()));
    const __m256i vv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v.data()));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.wide32.data()), oct::fetch8(texels, shift, mask, uu, vv));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.inline32.data()),
                        oct::fetch8Inline(texels, shift, mask, uu, vv));
}

[[gnu::target("avx2,bmi2")]] void fetchAll(const uint16_t* texels, uint32_t shift, uint32_t mask, const Lanes& u,
                                           const Lanes& v, Fetched& out)
{
    const __m256i uu = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u.data()));
    const __m256i vv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v.data()));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.wide32.data()), oct::fetch8(texels, shift, mask, uu, vv));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.words.data()), oct::fetchWords8(texels, shift, mask, uu, vv));
}

struct Shape {
    uint32_t width, height;
};
// Even and odd texel counts, one texel, one row, one column; 3 x 5 is not a
// power of two (the mask still bounds every index).
const Shape kShapes[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {4, 4}, {1, 8}, {64, 32}, {3, 5}};

template <class Texel>
void expectFetchesNameTheirTexels(unsigned seed)
{
    std::mt19937 rng(seed);
    for (const Shape& shape : kShapes) {
        const uint32_t count = shape.width * shape.height, mask = count - 1u;
        const uint32_t shift = static_cast<uint32_t>(std::countr_zero(shape.width));  // as texelLookup
        std::vector<Texel> list(count);
        for (Texel& t : list)
            t = static_cast<Texel>(rng());
        const TextureAtPageEnd<Texel> texture(list);
        ASSERT_NE(texture.texels(), nullptr);
        for (int round = 0; round < 300; ++round) {
            Lanes u, v;
            for (int i = 0; i < 8; ++i) {
                // Every lane somewhere, the last texel and its neighbours often.
                const bool last = rng() % 3 == 0;
                u[i] = ((last ? shape.width - 1u - rng() % 2 : static_cast<uint32_t>(rng())) << 16) |
                       static_cast<uint32_t>(rng() & 0xFFFF);
                v[i] = ((last ? shape.height - 1u : static_cast<uint32_t>(rng())) << 16) |
                       static_cast<uint32_t>(rng() & 0xFFFF);
            }
            Fetched got{};
            fetchAll(texture.texels(), shift, mask, u, v, got);
            for (int i = 0; i < 8; ++i) {
                const uint32_t index = (((v[i] >> 16) << shift) + (u[i] >> 16)) & mask;
                const uint32_t want = list[index];
                if (sizeof(Texel) == 4) {
                    ASSERT_EQ(got.wide32[i], want) << shape.width << "x" << shape.height << " lane " << i;
                    ASSERT_EQ(got.inline32[i], want) << shape.width << "x" << shape.height << " lane " << i;
                } else {
                    ASSERT_EQ(got.wide32[i], want) << shape.width << "x" << shape.height << " lane " << i;
                    ASSERT_EQ(got.words[i], want) << shape.width << "x" << shape.height << " lane " << i;
                }
            }
        }
    }
}

TEST(TexelFetchOcts, SixteenBitTexelsNoReadPastTheEnd)
{
    REQUIRE_WIDE_FORMS();
    expectFetchesNameTheirTexels<uint16_t>(11);
}

TEST(TexelFetchOcts, ThirtyTwoBitTexelsNoReadPastTheEnd)
{
    REQUIRE_WIDE_FORMS();
    expectFetchesNameTheirTexels<uint32_t>(12);
}

}  // namespace
#endif
