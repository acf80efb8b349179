#pragma once
// One BlitImage case decoded from arbitrary bytes: format codes (mostly the
// 35 layouts, sometimes codes without one), sizes (including empty and
// negative), row pitches of either sign and a mode. Each image lives in its
// own heap block with guard bytes on both sides; the case fails when a guard
// byte changed. Shared by the fuzz target and the seeded random test.
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/image_blit.h"
#include "image/pixel_layouts.h"
#include "image/texture_format_table.h"

namespace orrery::blit_fuzz {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint32_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

inline constexpr uint8_t kGuardByte = 0xA5;
inline constexpr size_t kGuardBytes = 64;

struct GuardedImage {
    std::vector<uint8_t> block;
    ImageDesc desc{};
    size_t begin = 0;  // first byte of the image area
    size_t bytes = 0;

    // rowSign < 0: rows run backwards, pixels points at the last row's area.
    void Make(uint32_t format, int32_t width, int32_t height, uint32_t padding, bool backwards,
              bool nullPixels) {
        const uint32_t pixelBytes =
            TextureFormat_PixelBytes(format) != 0 ? TextureFormat_PixelBytes(format) : 4;
        const int64_t rowBytes = int64_t(width > 0 ? width : 0) * pixelBytes + padding;
        const int64_t rows = height > 0 ? height : 0;
        bytes = size_t(rowBytes * rows);
        block.assign(bytes + 2 * kGuardBytes, kGuardByte);
        begin = kGuardBytes;
        for (size_t i = 0; i < bytes; ++i) block[begin + i] = uint8_t(i * 131 + 7);
        desc.format = format;
        desc.width = width;
        desc.height = height;
        desc.rowPitch = int32_t(backwards ? -rowBytes : rowBytes);
        uint8_t* first = block.data() + begin;
        desc.pixels = nullPixels ? nullptr : (backwards && rows > 0 ? first + (rows - 1) * rowBytes : first);
    }
    bool GuardsIntact() const {
        for (size_t i = 0; i < kGuardBytes; ++i)
            if (block[i] != kGuardByte || block[begin + bytes + i] != kGuardByte) return false;
        return true;
    }
};

inline uint32_t PickFormat(ByteReader& in) {
    const uint32_t pick = in.Next();
    if (pick < 224) return pixel::kAllLayouts[pick % 35].code;
    static constexpr uint32_t kOthers[] = {0, 1, 3, 47, 96, 141, 151, 152, 255, 0xFFFFFFFFu};
    return kOthers[pick % std::size(kOthers)];
}

inline int32_t PickSize(ByteReader& in) {
    const uint32_t v = in.Next();
    if (v >= 250) return -int32_t(v - 249);
    return int32_t(v % 13);
}

// Returns false when a blit wrote outside the destination or the source.
inline bool RunBlitCase(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    GuardedImage src, dst;
    const uint32_t srcFormat = PickFormat(in);
    const uint32_t dstFormat = PickFormat(in);
    const int32_t sw = PickSize(in), sh = PickSize(in), dw = PickSize(in), dh = PickSize(in);
    const uint32_t flags = in.Next();
    src.Make(srcFormat, sw, sh, in.Next() % 9, flags & 1, (flags & 0x30) == 0x30);
    dst.Make(dstFormat, dw, dh, in.Next() % 9, flags & 2, (flags & 0xC0) == 0xC0);
    const uint32_t mode = in.Next() % 5;
    if (flags & 4) {
        const int32_t x = int32_t(in.Next()) - 128, y = int32_t(in.Next()) - 128;
        // near the top of the int32 range: x + width would wrap in 32 bits
        const int32_t nearTop = static_cast<int32_t>(static_cast<uint32_t>(x) + 0x7FFFFFF0u);
        BlitImageRect(src.desc, dst.desc, (flags & 8) ? nearTop : x, y);
    } else {
        BlitImage(src.desc, dst.desc, mode);
    }
    return src.GuardsIntact() && dst.GuardsIntact();
}

}  // namespace orrery::blit_fuzz
