/*
 * Builds one packed pixel layout descriptor per format code at compile time and hands out pointers
 * into that constant table. General layouts are described first, then the integer ones, then the
 * single 16-bit code, and a last pass adds the component width bits to whatever is present.
 * Lookups share one all-zero default for the codes that were not filled, and since nothing is
 * written after the build, the pointers stay valid for the whole run.
 */
#include "image/texture_format_descriptor.h"

#include <array>

#include "image/format_channel_width.h"
#include "image/pixel_layouts.h"
#include "image/texture_format_table.h"

namespace orrery {

namespace {

using pixel::Ch;
using pixel::Layout;
using pixel::Storage;

constexpr int kLayoutChannelOf[4] = {3, 0, 1, 2};  // descriptor channel -> R, G, B, A slot

constexpr int ElementBytes(Ch kind) { return pixel::Bits(kind) / 8; }

// Packs size, widths, positions and masks, channel by channel. A 4-byte layout with four 8-bit
// channels gives layoutWord 0x10842080: 4 << 5 for the size, then 8 at bits 10, 15, 20 and 25.
constexpr PixelLayoutDescriptor Describe(const Layout& layout) {
    PixelLayoutDescriptor d{};
    bool isSigned = false;
    d.layoutWord = (layout.bytes == 8 ? 2u : 0u) | (static_cast<uint32_t>(layout.bytes) << 5);
    for (int k = 0; k < 4; ++k) {
        const pixel::Channel ch = layout.ch[kLayoutChannelOf[k]];
        if (ch.kind == Ch::None) continue;
        isSigned = isSigned || pixel::IsSignedInt(ch.kind);
        uint32_t bits = static_cast<uint32_t>(pixel::Bits(ch.kind));
        uint32_t index = 0;
        uint64_t mask = 0;
        switch (layout.storage) {
            case Storage::Bytes:
                // For this storage ch.at is a byte offset, so a 16-bit channel at byte 4 is
                // element 2. For the packed storages below it is a bit shift.
                index = ch.at / static_cast<uint32_t>(ElementBytes(ch.kind));
                // Wider pixels keep zero masks: a channel at byte 8 would need a shift by 64,
                // which a 64-bit value does not allow.
                if (layout.bytes <= 8)
                    mask = static_cast<uint64_t>(pixel::LowMask(static_cast<int>(bits))) << (8 * ch.at);
                break;
            case Storage::Packed16:
            case Storage::Packed32:
                index = static_cast<uint32_t>(kLayoutChannelOf[k]);
                mask = static_cast<uint64_t>(pixel::LowMask(static_cast<int>(bits))) << ch.at;
                break;
            case Storage::SharedExp9E5:
                index = static_cast<uint32_t>(kLayoutChannelOf[k]);
                bits = 9;
                // Nine bits each, so slot 1 gets bits 9 to 17, mask 0x3FE00.
                mask = 0x1FFull << (9 * index);
                break;
            case Storage::Float11_11_10:
                index = static_cast<uint32_t>(kLayoutChannelOf[k]);
                // Slots 0 and 1 take 11 bits at 0 and 11, and slot 2 the remaining 10 at bit 22.
                bits = index == 2 ? 10 : 11;
                mask = index == 2 ? 0x3FFull << 22 : 0x7FFull << (11 * index);
                break;
        }
        // A width of 32 would spill out of the 5-bit field into the next channel's. The mask is
        // already computed from the full width.
        if (bits > 31) bits = 31;
        d.layoutWord |= bits << (10 + 5 * k);
        d.channelWord |= index << (5 * k);
        d.channelMasks[k] = static_cast<uint32_t>(mask);
        d.channelMasksHigh[k] = static_cast<uint32_t>(mask >> 32);
    }
    if (isSigned) d.layoutWord |= 4u;
    return d;
}

// Integer layouts that are only ever copied whole: four components of one
// width, in R, G, B, A element order.
struct IntegerLayout {
    uint32_t code;
    uint32_t componentBits;
    bool isSigned;
};

constexpr IntegerLayout kIntegerLayouts[] = {
    {13, 8, false}, {17, 8, true}, {29, 16, false}, {33, 16, true}, {37, 32, false}, {41, 32, true},
};

constexpr PixelLayoutDescriptor DescribeInteger(const IntegerLayout& layout) {
    PixelLayoutDescriptor d{};
    // Four components of n bits are 4n / 8 bytes, so 8, 16 and 32 bits give 4, 8 and 16.
    const uint32_t bytes = layout.componentBits / 2;  // four components
    d.layoutWord = (bytes == 8 ? 2u : 0u) | (layout.isSigned ? 4u : 0u) | (bytes << 5);
    for (int k = 0; k < 4; ++k) {
        const uint32_t index = static_cast<uint32_t>(kLayoutChannelOf[k]);
        d.layoutWord |= (layout.componentBits > 31 ? 31u : layout.componentBits) << (10 + 5 * k);
        d.channelWord |= index << (5 * k);
        // Also keeps the shifts in range, since only 8-bit and 16-bit components get here.
        if (bytes <= 8) {
            const uint64_t mask = ((uint64_t{1} << layout.componentBits) - 1)
                                  << (layout.componentBits * index);
            d.channelMasks[k] = static_cast<uint32_t>(mask);
            d.channelMasksHigh[k] = static_cast<uint32_t>(mask >> 32);
        }
    }
    return d;
}

// One 16-bit component.
constexpr PixelLayoutDescriptor DescribeSingle16() {
    PixelLayoutDescriptor d{};
    d.layoutWord = (2u << 5) | (16u << (10 + 5 * 1));  // the R channel
    d.channelMasks[1] = 0xFFFFu;
    return d;
}

constexpr uint32_t kLayoutWord32BitComponents = 1u << 3;
constexpr uint32_t kLayoutWord16BitComponents = 1u << 4;

constexpr PixelLayoutDescriptor kDefaultDescriptor{};

// The present flags tell a filled slot from one that was never described.
struct DescriptorTable {
    std::array<PixelLayoutDescriptor, kTextureFormatCount> descriptors{};
    std::array<bool, kTextureFormatCount> present{};
};

constexpr DescriptorTable BuildDescriptors() {
    DescriptorTable table;
    for (const Layout& layout : pixel::kAllLayouts) {
        // The alpha-only layout has no descriptor of its own.
        if (layout.code == pixel::kA8.code) continue;
        table.descriptors[layout.code] = Describe(layout);
        table.present[layout.code] = true;
    }
    for (const IntegerLayout& layout : kIntegerLayouts) {
        table.descriptors[layout.code] = DescribeInteger(layout);
        table.present[layout.code] = true;
    }
    table.descriptors[141] = DescribeSingle16();
    table.present[141] = true;
    // Runs after every descriptor is assigned, because an assignment would wipe bits set earlier.
    for (uint32_t code = 0; code < kTextureFormatCount; ++code) {
        if (!table.present[code]) continue;
        const bool wide = FormatHas32BitChannels(code) || code == 37 || code == 41;
        const bool half = FormatHas16BitChannels(code) || code == 29 || code == 33 || code == 141;
        if (wide) table.descriptors[code].layoutWord |= kLayoutWord32BitComponents;
        if (half) table.descriptors[code].layoutWord |= kLayoutWord16BitComponents;
    }
    return table;
}

// Constant initialisation also checks the build: a layout code past the end of the table would
// fail to compile.
constinit const DescriptorTable kDescriptors = BuildDescriptors();

}  // namespace

const PixelLayoutDescriptor* TextureFormatDescriptorFor(uint32_t formatCode) {
    // The range test comes first, so present is not read past its end.
    if (formatCode >= kTextureFormatCount || !kDescriptors.present[formatCode]) return &kDefaultDescriptor;
    return &kDescriptors.descriptors[formatCode];
}

}  // namespace orrery
