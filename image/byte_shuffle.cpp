// The vectorised body of the four-byte 8-bit reorder row functions: AVX2
// when the processor has it, else SSSE3, else none (the scalar loop does all).
#include <immintrin.h>

#include "image/pixel_layouts.h"

namespace orrery::pixel {

namespace {

// Per 16-byte lane: destination byte 4p + b takes source byte 4p + order[b].
void BuildControl(const uint8_t (&order)[4], uint8_t (&control)[16]) {
    // A control byte with its top bit set makes the shuffle write zero, so 0x80 is passed on as it
    // is. Order {2, 1, 0, 0x80} gives the second pixel 6, 5, 4, 0x80.
    for (int p = 0; p < 4; ++p)
        for (int b = 0; b < 4; ++b)
            control[4 * p + b] = order[b] == 0x80 ? 0x80 : static_cast<uint8_t>(4 * p + order[b]);
}

__attribute__((target("avx2"))) uint64_t ShuffleAvx2(const uint8_t* src, uint8_t* dst, uint64_t count,
                                                     const uint8_t (&order)[4], uint32_t fill) {
    uint8_t control[16];
    BuildControl(order, control);
    const __m128i lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(control));
    // The AVX2 shuffle works inside each 16-byte half, so both halves need the same control.
    const __m256i shuffle = _mm256_broadcastsi128_si256(lane);
    // Fill is ORed into every pixel; it should have bits only in bytes that the order zeroes, or
    // it alters copied channels.
    const __m256i filled = _mm256_set1_epi32(static_cast<int>(fill));
    const uint64_t groups = count / 8;
    for (uint64_t g = 0; g < groups; ++g, src += 32, dst += 32) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                            _mm256_or_si256(_mm256_shuffle_epi8(pixels, shuffle), filled));
    }
    // Counts only whole groups: 21 pixels return 16.
    return groups * 8;
}

__attribute__((target("ssse3"))) uint64_t ShuffleSsse3(const uint8_t* src, uint8_t* dst, uint64_t count,
                                                       const uint8_t (&order)[4], uint32_t fill) {
    uint8_t control[16];
    BuildControl(order, control);
    const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(control));
    const __m128i filled = _mm_set1_epi32(static_cast<int>(fill));
    const uint64_t groups = count / 4;
    for (uint64_t g = 0; g < groups; ++g, src += 16, dst += 16) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                         _mm_or_si128(_mm_shuffle_epi8(pixels, shuffle), filled));
    }
    return groups * 4;
}

enum class Isa { None, Ssse3, Avx2 };

Isa DetectIsa() {
    __builtin_cpu_init();
    // AVX2 is asked for first, since processors that have it also report SSSE3.
    if (__builtin_cpu_supports("avx2")) return Isa::Avx2;
    if (__builtin_cpu_supports("ssse3")) return Isa::Ssse3;
    return Isa::None;
}

}  // namespace

// Returns how many pixels from the start are done. The caller must convert the rest, which may be
// all of them: 7 pixels under AVX2 return 0.
uint64_t ShuffleBytePixels(const uint8_t* src, uint8_t* dst, uint64_t count, const uint8_t (&order)[4],
                           uint32_t fill) {
    // Detection runs once, on the first call; later calls reuse the result.
    static const Isa isa = DetectIsa();
    switch (isa) {
        case Isa::Avx2:
            return ShuffleAvx2(src, dst, count, order, fill);
        case Isa::Ssse3:
            return ShuffleSsse3(src, dst, count, order, fill);
        case Isa::None:
            return 0;
    }
    return 0;
}

}  // namespace orrery::pixel
