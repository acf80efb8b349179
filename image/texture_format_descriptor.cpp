#include "image/texture_format_descriptor.h"

#include <array>

#include "image/pixel_layouts.h"
#include "image/texture_format_table.h"

namespace orrery {

namespace {

using pixel::Ch;
using pixel::Layout;
using pixel::Storage;

constexpr int kLayoutChannelOf[4] = {3, 0, 1, 2};  // descriptor channel -> R, G, B, A slot

constexpr int ElementBytes(Ch kind) { return pixel::Bits(kind) / 8; }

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
        index = ch.at / static_cast<uint32_t>(ElementBytes(ch.kind));
        if (layout.bytes <= 8) mask = static_cast<uint64_t>(pixel::LowMask(static_cast<int>(bits))) << (8 * ch.at);
        break;
      case Storage::Packed16:
      case Storage::Packed32:
        index = static_cast<uint32_t>(kLayoutChannelOf[k]);
        mask = static_cast<uint64_t>(pixel::LowMask(static_cast<int>(bits))) << ch.at;
        break;
      case Storage::SharedExp9E5:
        index = static_cast<uint32_t>(kLayoutChannelOf[k]);
        bits = 9;
        mask = 0x1FFull << (9 * index);
        break;
      case Storage::Float11_11_10:
        index = static_cast<uint32_t>(kLayoutChannelOf[k]);
        bits = index == 2 ? 10 : 11;
        mask = index == 2 ? 0x3FFull << 22 : 0x7FFull << (11 * index);
        break;
    }
    if (bits > 31) bits = 31;
    d.layoutWord |= bits << (10 + 5 * k);
    d.channelWord |= index << (5 * k);
    d.channelMasks[k] = static_cast<uint32_t>(mask);
    d.channelMasksHigh[k] = static_cast<uint32_t>(mask >> 32);
  }
  if (isSigned) d.layoutWord |= 4u;
  return d;
}

constexpr PixelLayoutDescriptor kDefaultDescriptor{};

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
  return table;
}

constinit const DescriptorTable kDescriptors = BuildDescriptors();

}  // namespace

const PixelLayoutDescriptor* TextureFormatDescriptorFor(uint32_t formatCode) {
  if (formatCode >= kTextureFormatCount || !kDescriptors.present[formatCode]) return &kDefaultDescriptor;
  return &kDescriptors.descriptors[formatCode];
}

}  // namespace orrery
