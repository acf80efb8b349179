// Row functions that read or write the two packed high-range layouts: RGB9E5
// (three 9-bit mantissas, one shared 5-bit exponent) and R11G11B10F (three
// small unsigned floats). Decoding reads each pixel as three floats; encoding
// goes through PackRGB9E5 and the truncating small-float fields.
#include "image/pixel_layouts.h"

namespace orrery {

namespace {
using namespace pixel;

template <Layout D>
void DecodeRowRGB9E5(const RowScaleJob* job) {
    ConvertRow<kRGB9E5, D>(job);
}
template <Layout S>
void EncodeRowRGB9E5(const RowScaleJob* job) {
    ConvertRow<S, kRGB9E5>(job);
}
template <Layout D>
void UnpackR11G11B10(const RowScaleJob* job) {
    ConvertRow<kR11G11B10F, D>(job);
}
template <Layout S>
void EncodeRowR11G11B10(const RowScaleJob* job) {
    ConvertRow<S, kR11G11B10F>(job);
}

constexpr PixelConverterPair kPairs[] = {
    {kRGB9E5.code, kARGB8.code, &DecodeRowRGB9E5<kARGB8>},
    {kRGB9E5.code, kRGBA32F.code, &DecodeRowRGB9E5<kRGBA32F>},
    {kRGBA32F.code, kRGB9E5.code, &EncodeRowRGB9E5<kRGBA32F>},
    {kARGB8.code, kRGB9E5.code, &EncodeRowRGB9E5<kARGB8>},
    {kR11G11B10F.code, kARGB8.code, &UnpackR11G11B10<kARGB8>},
    {kR11G11B10F.code, kRGBA8.code, &UnpackR11G11B10<kRGBA8>},
    {kR11G11B10F.code, kBGRA8.code, &UnpackR11G11B10<kBGRA8>},
    {kR11G11B10F.code, kRGBA32F.code, &UnpackR11G11B10<kRGBA32F>},
    {kR11G11B10F.code, kARGB32F.code, &UnpackR11G11B10<kARGB32F>},
    {kARGB8.code, kR11G11B10F.code, &EncodeRowR11G11B10<kARGB8>},
    {kRGBA8.code, kR11G11B10F.code, &EncodeRowR11G11B10<kRGBA8>},
    {kBGRA8.code, kR11G11B10F.code, &EncodeRowR11G11B10<kBGRA8>},
};
static_assert(std::size(kPairs) == 12);

}  // namespace

std::span<const PixelConverterPair> PackedFloatRowConverterPairs() { return kPairs; }

}  // namespace orrery
