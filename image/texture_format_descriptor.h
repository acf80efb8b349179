#pragma once
// Static per-format pixel layout descriptors, as the image fills and the
// blits read them.
#include <cstdint>

namespace orrery {

// The four descriptor channels are, in order, A, R, G and B.
struct PixelLayoutDescriptor {
    // bit 1: the pixel is one 64-bit word; bit 2: signed channels; bit 3:
    // 32-bit components; bit 4: 16-bit components;
    // bits 5-9: pixelBytes; bits 10-14, 15-19, 20-24, 25-29: channelBits of the
    // four channels (0 = absent; 32-bit channels record 31, the field's limit).
    uint32_t layoutWord;
    // channelIndex of the four channels (its element position in the pixel) in
    // bits 0-4, 5-9, 10-14 and 15-19.
    uint32_t channelWord;
    uint32_t channelMasks[4];
    uint32_t channelMasksHigh[4];  // high halves for 64-bit pixels
};
static_assert(sizeof(PixelLayoutDescriptor) == 40);

// Never null: codes without a descriptor of their own get a default one
// (all zero).
const PixelLayoutDescriptor* TextureFormatDescriptorFor(uint32_t formatCode);

inline uint32_t PixelLayout_PixelBytes(const PixelLayoutDescriptor& d) { return (d.layoutWord >> 5) & 31u; }
inline bool PixelLayout_Is64Bit(const PixelLayoutDescriptor& d) { return (d.layoutWord & 2u) != 0; }
inline bool PixelLayout_Has32BitComponents(const PixelLayoutDescriptor& d) {
    return (d.layoutWord & 8u) != 0;
}
inline bool PixelLayout_Has16BitComponents(const PixelLayoutDescriptor& d) {
    return (d.layoutWord & 16u) != 0;
}
inline bool PixelLayout_IsSigned(const PixelLayoutDescriptor& d) { return (d.layoutWord & 4u) != 0; }
inline uint32_t PixelLayout_ChannelBits(const PixelLayoutDescriptor& d, int channel) {
    return (d.layoutWord >> (10 + 5 * channel)) & 31u;
}
inline uint32_t PixelLayout_ChannelIndex(const PixelLayoutDescriptor& d, int channel) {
    return (d.channelWord >> (5 * channel)) & 31u;
}
inline uint32_t FormatDescriptor_PixelBytes(uint32_t formatCode) {
    return PixelLayout_PixelBytes(*TextureFormatDescriptorFor(formatCode));
}

}  // namespace orrery
