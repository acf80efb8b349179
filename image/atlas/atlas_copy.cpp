#include "image/atlas/atlas_copy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/block_decode.h"
#include "image/dxt_compress.h"
#include "image/image_blit.h"
#include "image/image_size.h"
#include "image/texture_format_table.h"
#include "image/texture_object_format.h"

namespace orrery {

namespace {

constexpr uint32_t kDecodedFormat = 8;  // 8-bit R G B A

// An opaque alpha half for a 16-byte colour-and-alpha block: base 255 with
// a zero multiplier, so every index gives 255.
constexpr uint8_t kOpaqueAlphaBlock[8] = {0xFF, 0, 0, 0, 0, 0, 0, 0};

struct Level {
    const uint8_t* data;
    int32_t width;
    int32_t height;
};

// Level `level` of the source, or false when its bytes are not all there.
bool LevelOf(const AtlasPixels& p, uint32_t table, int32_t level, Level* out) {
    const uint64_t offset = ComputeImageByteSize3D(p.width, p.height, table, level);
    const int32_t w = std::max(p.width >> level, 1), h = std::max(p.height >> level, 1);
    const uint64_t bytes = ComputeImageByteSize(w, h, table);
    if (p.data == nullptr || bytes == 0 || offset > p.size || bytes > p.size - offset) return false;
    *out = Level{p.data + offset, w, h};
    return true;
}

// Block rows of the source placed block for block; `prefix` (8 bytes) goes
// before each source block when the atlas block is 8 bytes larger.
bool CopyBlocks(const Level& src, uint32_t srcTable, AtlasPixels* atlas, uint32_t atlasTable, int32_t x,
                int32_t y) {
    const uint32_t srcBlock = TextureFormatTable_Entry(srcTable).blockBytes;
    const uint32_t dstBlock = TextureFormatTable_Entry(atlasTable).blockBytes;
    const int32_t across = (src.width + 3) / 4, down = (src.height + 3) / 4;
    const int32_t atlasAcross = (atlas->width + 3) / 4;
    const uint64_t dstPitch = uint64_t(atlasAcross) * dstBlock;
    const uint64_t last = (uint64_t(y / 4 + down - 1)) * dstPitch + uint64_t(x / 4 + across) * dstBlock;
    if (last > atlas->size) return false;
    for (int32_t row = 0; row < down; ++row) {
        const uint8_t* from = src.data + uint64_t(row) * across * srcBlock;
        uint8_t* to = atlas->data + uint64_t(y / 4 + row) * dstPitch + uint64_t(x / 4) * dstBlock;
        if (srcBlock == dstBlock) {
            std::memcpy(to, from, uint64_t(across) * srcBlock);
        } else if (srcTable == 96 && atlasTable == 100) {
            Dxt1ToDxt5Blocks(from, across * 4, 4, to, across * 4);
        } else {
            for (int32_t b = 0; b < across; ++b) {
                std::memcpy(to + b * dstBlock, kOpaqueAlphaBlock, 8);
                std::memcpy(to + b * dstBlock + 8, from + b * srcBlock, srcBlock);
            }
        }
    }
    return true;
}

// Whether source blocks of one table code go into an atlas of the other.
bool BlocksFit(uint32_t srcTable, uint32_t atlasTable) {
    if (srcTable == atlasTable) return true;
    if (srcTable == 96 && atlasTable == 100) return true;              // colour into colour-and-alpha
    if (srcTable == 118 && atlasTable == 119) return true;             // a subset of the atlas's blocks
    return (srcTable == 118 || srcTable == 119) && atlasTable == 123;  // behind an opaque alpha half
}

}  // namespace

bool TextureAtlas_CopyPixels(const AtlasPixels& source, AtlasPixels* atlas, int32_t x, int32_t y,
                             int32_t width, int32_t height) {
    if (atlas == nullptr || atlas->data == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        int64_t{x} + width > atlas->width || int64_t{y} + height > atlas->height)
        return false;
    const uint32_t srcTable = TextureObjectFormat_TableCode(source.format);
    const uint32_t atlasTable = TextureObjectFormat_TableCode(atlas->format);
    if (srcTable == 0 || atlasTable == 0) return false;
    if (ComputeImageByteSize(atlas->width, atlas->height, atlasTable) > atlas->size) return false;

    // The level read: the one of exactly the given size, else level 0.
    Level level{};
    bool exact = false;
    for (int32_t l = 0; l < std::max(source.mipCount, 1) && l < 31; ++l) {
        if (std::max(source.width >> l, 1) == width && std::max(source.height >> l, 1) == height) {
            if (!LevelOf(source, srcTable, l, &level)) return false;
            exact = true;
            break;
        }
    }
    if (!exact && !LevelOf(source, srcTable, 0, &level)) return false;

    const bool srcBlocks = TextureFormat_IsCompressed(srcTable);
    if (TextureFormat_IsCompressed(atlasTable)) {
        if (!srcBlocks || !exact || !BlocksFit(srcTable, atlasTable) || x % 4 != 0 || y % 4 != 0)
            return false;
        return CopyBlocks(level, srcTable, atlas, atlasTable, x, y);
    }

    ImageDesc src{srcTable, level.width, level.height,
                  static_cast<int32_t>(ImageRowPitch(level.width, srcTable)),
                  const_cast<uint8_t*>(level.data)};
    std::vector<uint8_t> decoded;
    if (srcBlocks) {
        // Decoded into whole 4 x 4 tiles, then read at the image's own size.
        const int32_t tileW = (level.width + 3) / 4 * 4, tileH = (level.height + 3) / 4 * 4;
        decoded.resize(size_t(tileW) * tileH * 4);
        if (!DecodeBlockImage(srcTable, kDecodedFormat, level.width, level.height, level.data,
                              ComputeImageByteSize(level.width, level.height, srcTable), tileW,
                              decoded.data()))
            return false;
        src = ImageDesc{kDecodedFormat, level.width, level.height, tileW * 4, decoded.data()};
    }
    if (!TextureFormat_AreConvertible(src.format, atlasTable)) return false;
    const int64_t pitch = ImageRowPitch(atlas->width, atlasTable);
    const ImageDesc dst{atlasTable, width, height, static_cast<int32_t>(pitch),
                        atlas->data + y * pitch + int64_t{x} * TextureFormat_PixelBytes(atlasTable)};
    BlitImage(src, dst, kImageScaleBilinear);
    return true;
}

}  // namespace orrery
