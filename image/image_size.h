#pragma once
// Byte sizes of images, mip levels and mip chains for every format family,
// and where one level of one slice lies inside a texture's pixel data. These
// numbers are part of the stored and uploaded data layout.
#include <cstdint>

#include "image/image_desc.h"

namespace orrery {

// Bytes of one row of `width` pixels (one row of blocks for block-coded
// formats); 0 for format 0 and for non-positive widths.
uint64_t ComputeRowPitch(int32_t width, uint32_t format);
// width x blockBytes / blockWidth of the format's entry, integer division;
// 0 for format 0. The pitch image records store.
int64_t ImageRowPitch(int32_t width, uint32_t format);

// Bytes of one level; 0 when width or height is not positive.
uint64_t ComputeImageByteSize(int32_t width, int32_t height, uint32_t format);
// Bytes of the first levelCount levels, which is also the offset of level
// levelCount. Level l is max(1, w >> l) by max(1, h >> l).
uint64_t ComputeImageByteSize3D(int32_t width, int32_t height, uint32_t format, int32_t levelCount);
uint64_t ImageByteSizeOneLevel(int32_t width, int32_t height, uint32_t format);
// One image of the format at that size, by the rule the mip chains use;
// sizes past the signed 32-bit range are 0.
inline uint64_t TextureFormat_ImageByteSize(uint32_t width, uint32_t height, uint32_t format) {
    if (width > INT32_MAX || height > INT32_MAX) return 0;
    return ComputeImageByteSize(static_cast<int32_t>(width), static_cast<int32_t>(height), format);
}
// The one-level size the image code sizes its buffers with.
inline uint64_t ImageByteSize(int32_t width, int32_t height, uint32_t format) {
    return ComputeImageByteSize(width, height, format);
}

// 1 + floor(log2(max(w, h, d))); a dimension of 0 counts as -1, so all
// three 0 gives 0.
int32_t MipLevelCount(int32_t width, int32_t height, int32_t depth);
// Positive sizes of a storage code that images can be allocated in.
bool ImageSizeIsValid(int32_t width, int32_t height, uint32_t storageFormat);

// What the size queries read of a texture's pixel data. `accessCheck`, when
// set, is the texture's own refusal test for one level of one slice.
struct TexturePixelView {
    uint8_t* pixels = nullptr;
    const void* presence = nullptr;  // must be non-null for the data to count as present
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = 0;
    uint64_t sliceStride = 0;
    int32_t mipCount = 1;
    bool (*accessCheck)(const TexturePixelView& texture, ImageDesc* out, int32_t slice,
                        int32_t level) = nullptr;
};

uint64_t Texture_ImageByteSize(const TexturePixelView& texture);
uint64_t Texture_ImageByteSizeFor(const TexturePixelView& texture, int32_t width, int32_t height);
uint64_t Texture_MipChainByteSize(const TexturePixelView& texture, uint32_t format);
// Describes one level of one slice; false (out untouched) without pixel data
// or when the texture's access check refuses.
bool Texture_GetMipLevelData(const TexturePixelView& texture, ImageDesc* out, int32_t slice, int32_t level);

}  // namespace orrery
