/*
 * Packs colours by channel masks, fills rows or whole images with a prepared pixel, and swaps
 * rows. The four packing functions share PackChannels and differ only in word width and in whether
 * the byte sits one bit lower. Their packed pixel can serve as the colour of a masked row fill,
 * with the complement of the mask union as the bits to keep. Row functions are templates on the
 * pixel size, and the selectors return null for sizes without an instance, so callers must check
 * before calling.
 */
#include "image/pixel_fill.h"

#include <bit>
#include <cstring>

#include "image/format_queries.h"

namespace orrery {

namespace {

constexpr int kByteOfMask[4] = {3, 0, 1, 2};

// Computed in 64 bits for both widths: the shifts reach 32 for signed masks.
template <class Word>
Word PackChannels(const ColorBytes& color, const Word (&masks)[4], bool placeBelowSign, Word* maskUnion) {
    // Byte k of the colour lands at bits 8k to 8k + 7, so one shift can move it to any mask.
    uint64_t colorWord = 0;
    for (int k = 0; k < 4; ++k) colorWord |= uint64_t{color.byte[k]} << (8 * k);
    uint64_t packed = 0;
    uint64_t all = 0;
    for (int j = 0; j < 4; ++j) {
        const uint64_t m = masks[j];
        all |= m;
        // An empty mask has no top bit to align to: countl_zero gives 64 and top would be -1.
        if (m == 0) continue;
        const int k = kByteOfMask[j];
        const int top = 63 - std::countl_zero(m);
        // Distance from the top bit of the byte to the top bit of the mask. For mask 0xF800 paired
        // with byte 0, top is 15 and d = 15 - 7 = 8, so 200 becomes 0xC800, which is 25 in the
        // five-bit field. Signed placement shifts by 7 instead. A negative d shifts right.
        const int d = top - (8 * k + 7) - (placeBelowSign ? 1 : 0);
        const uint64_t byteMask = uint64_t{0xFF} << (8 * k);
        const uint64_t shiftedColor = d > 0 ? colorWord << d : colorWord >> -d;
        const uint64_t shiftedMask = d > 0 ? byteMask << d : byteMask >> -d;
        // The shifted byte mask keeps neighbouring colour bytes out when the channel is wider than
        // eight bits. The bits below the byte then stay 0: 255 in a ten-bit mask at bit 0 gives
        // 0x3FC, not 0x3FF.
        packed |= shiftedColor & shiftedMask & m;
    }
    *maskUnion = static_cast<Word>(all);
    return static_cast<Word>(packed & all);
}

template <int Size>
uint64_t LoadPixel(const uint8_t* p) {
    uint64_t v = 0;
    std::memcpy(&v, p, Size);  // little-endian: 3 bytes or three 16-bit words read as one value
    return v;
}
template <int Size>
void StorePixel(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, Size);
}

template <int Size>
void FillRowMasked(uint8_t* row, uint64_t count, uint64_t color, uint64_t keepMask) {
    // The colour is ORed in, so it should have no bits inside keepMask; they would mix with the
    // old pixel.
    for (uint64_t i = 0; i < count; ++i, row += Size)
        StorePixel<Size>(row, color | (LoadPixel<Size>(row) & keepMask));
}

// Exchanges through a local of one element and needs no row buffer. The two rows must not overlap,
// as memcpy requires.
template <int Size>
void SwapRowElements(uint8_t* rowA, uint8_t* rowB, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i, rowA += Size, rowB += Size) {
        uint8_t t[Size];
        std::memcpy(t, rowA, Size);
        std::memcpy(rowA, rowB, Size);
        std::memcpy(rowB, t, Size);
    }
}

template <class Channel>
void FillChannels(const ImageDesc& dst, const ImageDesc& onePixel, uint32_t mask) {
    constexpr uint32_t kWidth = sizeof(Channel);
    // The channel count follows from the pixel size. A format that does not give one to four
    // channels of this width is left unwritten.
    const uint32_t channels = FormatTable_UnitBytes(static_cast<int32_t>(dst.format)) / kWidth;
    if (channels < 1 || channels > 4 || mask == 0) return;
    if (ImageDesc_IsEmpty(dst) || onePixel.pixels == nullptr) return;
    // Mask bits above the channel count are ignored: with two channels, mask 0x7 counts as a full
    // write.
    const uint32_t all = (1u << channels) - 1u;
    // A copy taken up front keeps the value fixed even if onePixel points into dst.
    Channel value[4] = {};
    std::memcpy(value, onePixel.pixels, channels * kWidth);
    const uint32_t pixelBytes = channels * kWidth;
    // A 64-bit y keeps the row offset from overflowing 32 bits in large images.
    for (int64_t y = 0; y < dst.height; ++y) {
        uint8_t* p = dst.pixels + y * dst.rowPitch;
        if ((mask & all) == all) {
            for (int32_t x = 0; x < dst.width; ++x, p += pixelBytes) std::memcpy(p, value, pixelBytes);
        } else if (std::has_single_bit(mask & all)) {
            const uint32_t k = static_cast<uint32_t>(std::countr_zero(mask & all));
            for (int32_t x = 0; x < dst.width; ++x, p += pixelBytes)
                std::memcpy(p + k * kWidth, &value[k], kWidth);
        } else {
            for (int32_t x = 0; x < dst.width; ++x, p += pixelBytes)
                for (uint32_t k = 0; k < channels; ++k)
                    if (mask & (1u << k)) std::memcpy(p + k * kWidth, &value[k], kWidth);
        }
    }
}

}  // namespace

PackedColor32 PackColorByMasks(const ColorBytes& color, const uint32_t (&masks)[4]) {
    PackedColor32 r{};
    r.pixel = PackChannels<uint32_t>(color, masks, false, &r.maskUnion);
    return r;
}
PackedColor32 PackColorByMasksSigned(const ColorBytes& color, const uint32_t (&masks)[4]) {
    PackedColor32 r{};
    r.pixel = PackChannels<uint32_t>(color, masks, true, &r.maskUnion);
    return r;
}
PackedColor64 PackColorByMasks64(const ColorBytes& color, const uint64_t (&masks)[4]) {
    PackedColor64 r{};
    r.pixel = PackChannels<uint64_t>(color, masks, false, &r.maskUnion);
    return r;
}
PackedColor64 PackColorByMasks64Signed(const ColorBytes& color, const uint64_t (&masks)[4]) {
    PackedColor64 r{};
    r.pixel = PackChannels<uint64_t>(color, masks, true, &r.maskUnion);
    return r;
}

FillRowFn FillRowMaskedFor(uint32_t pixelBytes) {
    switch (pixelBytes) {
        case 1:
            return &FillRowMasked<1>;
        case 2:
            return &FillRowMasked<2>;
        case 3:
            return &FillRowMasked<3>;
        case 4:
            return &FillRowMasked<4>;
        case 6:
            return &FillRowMasked<6>;
        case 8:
            return &FillRowMasked<8>;
        default:
            return nullptr;
    }
}

void FillChannels16(const ImageDesc& dst, const ImageDesc& onePixel, uint32_t mask) {
    FillChannels<uint16_t>(dst, onePixel, mask);
}
void FillChannels32(const ImageDesc& dst, const ImageDesc& onePixel, uint32_t mask) {
    FillChannels<uint32_t>(dst, onePixel, mask);
}

SwapRowFn SwapRowElementsFor(uint32_t elementBytes) {
    switch (elementBytes) {
        case 1:
            return &SwapRowElements<1>;
        case 2:
            return &SwapRowElements<2>;
        case 3:
            return &SwapRowElements<3>;
        case 4:
            return &SwapRowElements<4>;
        case 6:
            return &SwapRowElements<6>;
        case 8:
            return &SwapRowElements<8>;
        default:
            return nullptr;
    }
}

}  // namespace orrery
