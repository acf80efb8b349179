// Row functions for the pairs with a float or half layout on at least one
// side, and the four-pixel SSE path of R32F -> ARGB8.
#include <immintrin.h>

#include "image/pixel_layouts.h"

namespace orrery {

namespace {
using namespace pixel;

constexpr auto kPairs = Concat(
    // integer -> float and 8-bit -> half
    PairsFrom<kARGB8, kR32F, kRG32F, kRGB32F, kRGBA32F, kARGB32F, kR16F, kRG16F, kRGBA16F>(),
    PairsFrom<kA8, kRGBA32F>(), PairsFrom<kRGB565, kRGBA32F>(), PairsFrom<kARGB4444, kRGBA32F>(),
    PairsFrom<kRGBA4444, kRGBA32F>(), PairsFrom<kR8, kR32F>(), PairsFrom<kRG8, kRG32F>(),
    PairsFrom<kR16, kR32F>(), PairsFrom<kRG16, kRG32F>(), PairsFrom<kRGB16, kRGB32F>(),
    PairsFrom<kRGBA16, kRGBA32F>(), PairsFrom<kR16S, kR32F>(), PairsFrom<kRG16S, kRG32F>(),
    PairsFrom<kRGB16S, kRGB32F>(), PairsFrom<kRGBA16S, kRGBA32F>(), PairsFrom<kR8S, kR32F>(),
    PairsFrom<kRG8S, kRG32F>(), PairsFrom<kRGB8S, kRGB32F>(), PairsFrom<kRGBA8S, kRGBA32F>(),
    // float sources
    PairsFrom<kR32F, kARGB8, kR8, kR16, kRG32F, kRGB32F, kRGBA32F, kARGB32F, kR16F, kRG16F, kRGBA16F, kR16S,
              kR8S>(),
    PairsFrom<kRG32F, kARGB8, kRG8, kR32F, kRGB32F, kRGBA32F, kARGB32F, kR16F, kRG16F, kRGBA16F, kRG16,
              kRG16S, kRG8S>(),
    PairsFrom<kRGB32F, kARGB8, kR32F, kRG32F, kRGBA32F, kARGB32F, kR16F, kRG16F, kRGBA16F, kRGB16, kRGB16S,
              kRGB8S>(),
    PairsFrom<kRGBA32F, kARGB8, kA8, kRGB565, kARGB4444, kRGBA4444, kR32F, kRG32F, kRGB32F, kARGB32F, kR16F,
              kRG16F, kRGBA16F, kRGBA16, kRGBA16S, kRGBA8S>(),
    PairsFrom<kARGB32F, kARGB8, kR32F, kRG32F, kRGB32F, kRGBA32F, kR16F, kRG16F, kRGBA16F>(),
    // half sources
    PairsFrom<kR16F, kARGB8, kR32F, kRG32F, kRGB32F, kRGBA32F, kARGB32F, kRG16F, kRGBA16F>(),
    PairsFrom<kRG16F, kARGB8, kR32F, kRG32F, kRGB32F, kRGBA32F, kARGB32F, kR16F, kRGBA16F>(),
    PairsFrom<kRGBA16F, kARGB8, kR32F, kRG32F, kRGB32F, kRGBA32F, kARGB32F, kR16F, kRG16F>());
static_assert(kPairs.size() == 108);

}  // namespace

std::span<const PixelConverterPair> FloatRowConverterPairs() { return kPairs; }

void ConvertRowR32FToARGB8Fast(const RowScaleJob* job) {
    // Four-lane copies of unitMax, scaleU8 and roundHalf; the OR supplies the
    // A, G and B bytes (255 each) around R in byte 1.
    const __m128 upper = _mm_set1_ps(kPixel.unitMax);
    const __m128 scale = _mm_set1_ps(kPixel.scaleU8);
    const __m128 addend = _mm_set1_ps(kPixel.roundHalf);
    const __m128 zero = _mm_setzero_ps();
    const __m128i otherBytes = _mm_set1_epi32(static_cast<int>(0xFFFF00FFu));
    const uint8_t* src = job->src;
    uint8_t* dst = job->dst;
    for (uint64_t g = 0, groups = job->count / 4; g < groups; ++g, src += 16, dst += 16) {
        const __m128 x = _mm_loadu_ps(reinterpret_cast<const float*>(src));
        // max(x, 0) answers 0 for a NaN lane, as the scalar path's truncation does.
        const __m128 clamped = _mm_min_ps(upper, _mm_max_ps(x, zero));
        const __m128i r = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, scale), addend));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_slli_epi32(r, 8), otherBytes));
    }
}

}  // namespace orrery
