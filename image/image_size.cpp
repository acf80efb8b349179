/*
 * Computes byte sizes from a width, a height and a format code, and uses them to find a mip level
 * inside a texture's pixel data. Image and chain sizes both end in LevelBytes, which applies block
 * rules to the codes it lists and falls back to the table-driven ComputeRowPitch for the others. A
 * chain is the sum of its levels, so Texture_GetMipLevelData asks for the size of the preceding
 * levels to get an offset. No state is kept between calls.
 */
#include "image/image_size.h"

#include <algorithm>

#include "image/texture_format_table.h"

namespace orrery {

namespace {

// Rounds up, so a partly covered block counts whole: extent 5 with edge 4 gives (5 + 3) / 4 = 2.
uint64_t Blocks(uint64_t extent, uint64_t edge) { return (extent + edge - 1) / edge; }

// One level by the family rules; w and h are already positive.
uint64_t LevelBytes(int32_t width, int32_t height, uint32_t format) {
    const uint64_t w = static_cast<uint64_t>(width);
    const uint64_t h = static_cast<uint64_t>(height);
    switch (format) {
        case 96:
        case 97:
        case 102:
        case 103:
        case 118:
        case 119:
        case 120:
        case 121:
        case 122:
        case 125:
        case 126:
            return Blocks(w, 4) * Blocks(h, 4) * 8;
        case 98:
        case 99:
        case 100:
        case 101:
        case 104:
        case 105:
        case 106:
        case 107:
        case 108:
        case 109:
        case 123:
        case 124:
        case 127:
        case 128:
        case 129:
        case 130:
        case 145:
            return Blocks(w, 4) * Blocks(h, 4) * 16;
        case 110:
        case 111:
        case 114:
        case 115:
            // Small levels are raised to 16 x 8 pixels first, so even 1 x 1 takes 2 blocks across
            // and 2 down: 2 * 8 * 2 = 32 bytes.
            return Blocks(std::max<uint64_t>(w, 16), 8) * 8 * Blocks(std::max<uint64_t>(h, 8), 4);
        case 112:
        case 113:
        case 116:
        case 117:
            return Blocks(std::max<uint64_t>(w, 8), 4) * Blocks(std::max<uint64_t>(h, 8), 4) * 8;
        case 131:
        case 132:
        case 146:
            return Blocks(w, 5) * Blocks(h, 5) * 16;
        case 133:
        case 134:
        case 147:
            return Blocks(w, 6) * Blocks(h, 6) * 16;
        case 135:
        case 136:
        case 148:
            return Blocks(w, 8) * Blocks(h, 8) * 16;
        case 137:
        case 138:
        case 149:
            return Blocks(w, 10) * Blocks(h, 10) * 16;
        case 139:
        case 140:
        case 150:
            return Blocks(w, 12) * Blocks(h, 12) * 16;
        case 141:
            return w * h * 2;
        default:
            // The pitch is multiplied by pixel rows, not block rows, so a format whose blocks are
            // taller than one pixel needs a case of its own above.
            return ComputeRowPitch(width, format) * h;
    }
}

}  // namespace

uint64_t ComputeRowPitch(int32_t width, uint32_t format) {
    if (width <= 0) return 0;
    const TextureFormatDescriptor& entry = TextureFormatTable_Entry(format);
    if (entry.blockWidth == 0) return 0;
    if (entry.blockWidth == 1) return static_cast<uint64_t>(width) * entry.blockBytes;
    return Blocks(static_cast<uint64_t>(width), entry.blockWidth) * entry.blockBytes;
}

// Rounds down where ComputeRowPitch rounds up: with 8-byte blocks 4 pixels wide, width 5 gives 5 *
// 8 / 4 = 10 here and 2 * 8 = 16 there.
int64_t ImageRowPitch(int32_t width, uint32_t format) {
    const TextureFormatDescriptor& entry = TextureFormatTable_Entry(format);
    if (entry.blockWidth == 0) return 0;
    return static_cast<int64_t>(width) * entry.blockBytes / entry.blockWidth;
}

uint64_t ComputeImageByteSize(int32_t width, int32_t height, uint32_t format) {
    if (width <= 0 || height <= 0) return 0;
    return LevelBytes(width, height, format);
}

uint64_t ComputeImageByteSize3D(int32_t width, int32_t height, uint32_t format, int32_t levelCount) {
    // Only a zero size is refused. A negative one passes and is raised to 1 in the loop, so -4 x 4
    // in format 96 gives 8 bytes here but 0 from ComputeImageByteSize.
    if (width == 0 || height == 0 || levelCount <= 0) return 0;
    uint64_t total = 0;
    for (int32_t level = 0; level < levelCount; ++level) {
        // Shifts past the width of the value would be undefined; every such
        // level is 1 pixel (or 0 >> n == 0 for negatives below -1, kept at 1).
        const int32_t shift = std::min(level, 31);
        const int32_t w = std::max(1, width >> shift);
        const int32_t h = std::max(1, height >> shift);
        total += LevelBytes(w, h, format);
    }
    return total;
}

uint64_t ImageByteSizeOneLevel(int32_t width, int32_t height, uint32_t format) {
    return ComputeImageByteSize3D(width, height, format, 1);
}

int32_t MipLevelCount(int32_t width, int32_t height, int32_t depth) {
    const int32_t w = width == 0 ? -1 : width;
    const int32_t h = height == 0 ? -1 : height;
    const int32_t d = depth == 0 ? -1 : depth;
    const int32_t m = std::max({w, h, d});
    if (m <= 0) return 0;
    int32_t levels = 0;
    // Counts the binary digits of the largest dimension: 5 is 101, so there are three levels, of
    // extent 5, 2 and 1.
    for (uint32_t v = static_cast<uint32_t>(m); v != 0; v >>= 1) ++levels;
    return levels;
}

bool ImageSizeIsValid(int32_t width, int32_t height, uint32_t s) {
    if (width <= 0 || height <= 0) return false;
    // Of the codes that LevelBytes lists by number, 141 is the only one accepted here.
    return (s >= 5 && s <= 13) || s == 17 || (s >= 21 && s <= 29) || s == 33 || s == 37 || s == 41 ||
           s == 45 || s == 46 || (s >= 48 && s <= 52) || s == 54 || s == 58 || s == 59 || s == 66 ||
           s == 67 || s == 69 || s == 73 || s == 74 || s == 88 || s == 89 || s == 141;
}

uint64_t Texture_ImageByteSize(const TexturePixelView& texture) {
    return ComputeImageByteSize(texture.width, texture.height, texture.format);
}

uint64_t Texture_ImageByteSizeFor(const TexturePixelView& texture, int32_t width, int32_t height) {
    return ComputeImageByteSize(width, height, texture.format);
}

uint64_t Texture_MipChainByteSize(const TexturePixelView& texture, uint32_t format) {
    // The dimensions and level count come from the texture, but the format is the argument, so
    // this can size the same chain in another format.
    return ComputeImageByteSize3D(texture.width, texture.height, format, texture.mipCount);
}

bool Texture_GetMipLevelData(const TexturePixelView& texture, ImageDesc* out, int32_t slice, int32_t level) {
    if (texture.pixels == nullptr || texture.presence == nullptr) return false;
    // Runs only once pixel data is known to be present, and before this function writes to out.
    if (texture.accessCheck != nullptr && !texture.accessCheck(texture, out, slice, level)) return false;
    const uint64_t offset = ComputeImageByteSize3D(texture.width, texture.height, texture.format, level);
    // A negative level gets shift 0 here and offset 0 above, so it describes level 0.
    const int32_t shift = std::clamp(level, 0, 31);
    const int32_t w = std::max(1, texture.width >> shift);
    out->format = TextureFormat_StorageCode(texture.format);
    out->width = w;
    out->height = std::max(1, texture.height >> shift);
    out->rowPitch = static_cast<int32_t>(ImageRowPitch(w, texture.format));
    // Slices lie sliceStride bytes apart and the level offset is the same within each, so slice 1,
    // level 2 of a 16 x 8 texture with 4-byte pixels starts at sliceStride + 512 + 128.
    out->pixels = texture.pixels + offset + static_cast<uint64_t>(slice) * texture.sliceStride;
    return true;
}

}  // namespace orrery
