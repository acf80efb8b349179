#pragma once
// Records the image code passes between its stages: an image descriptor,
// the scaling mode of a blit, and the per-row job every row converter and
// scaler takes.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace orrery {

// One image; the caller owns the pixel memory.
struct ImageDesc {
    uint32_t format;  // texture format code
    int32_t width;
    int32_t height;
    int32_t rowPitch;  // bytes from one row start to the next; each image has its own
    uint8_t* pixels;   // first byte of row 0
};
static_assert(sizeof(ImageDesc) == 24);
static_assert(offsetof(ImageDesc, format) == 0);
static_assert(offsetof(ImageDesc, width) == 4);
static_assert(offsetof(ImageDesc, height) == 8);
static_assert(offsetof(ImageDesc, rowPitch) == 12);
static_assert(offsetof(ImageDesc, pixels) == 16);

// Non-positive sizes count as empty too: nothing can be read from or written
// to an image without rows or columns.
inline bool ImageDesc_IsEmpty(const ImageDesc& image) {
    return image.width <= 0 || image.height <= 0 || image.pixels == nullptr;
}

// Scaling mode of a blit; values of 3 and above behave as kNone.
enum ImageScaleMode : uint32_t {
    kImageScaleNone = 0,
    kImageScaleNearest = 1,
    kImageScaleBilinear = 2,
};

// Built on the caller's stack for each row (or part of a row).
struct RowScaleJob {
    uint8_t* dst;               // first destination pixel
    const uint8_t* src;         // first source pixel; for scalers the upper row
    const uint8_t* srcNextRow;  // lower source row, bilinear scalers only
    uint8_t dstPixelBytes;
    uint8_t srcPixelBytes;
    uint64_t count;     // pixels to produce
    uint64_t srcWidth;  // pixels in a source row (scalers clamp to it)
    uint32_t startX;    // 16.16 source x of the first destination pixel
    uint32_t stepX;     // 16.16 source step per destination pixel
    // Integer scalers: 16-bit fraction of the lower row in the low bits.
    // Float scalers: the bits of a float weight of the lower row.
    uint32_t rowWeight;
};
static_assert(offsetof(RowScaleJob, dst) == 0);
static_assert(offsetof(RowScaleJob, src) == 8);
static_assert(offsetof(RowScaleJob, srcNextRow) == 16);
static_assert(offsetof(RowScaleJob, dstPixelBytes) == 24);
static_assert(offsetof(RowScaleJob, srcPixelBytes) == 25);
static_assert(offsetof(RowScaleJob, count) == 32);
static_assert(offsetof(RowScaleJob, srcWidth) == 40);
static_assert(offsetof(RowScaleJob, startX) == 48);
static_assert(offsetof(RowScaleJob, stepX) == 52);
static_assert(offsetof(RowScaleJob, rowWeight) == 56);
static_assert(sizeof(RowScaleJob) == 64);

inline float RowScaleJob_FloatWeight(const RowScaleJob& job) { return std::bit_cast<float>(job.rowWeight); }

using RowFn = void (*)(const RowScaleJob* job);

}  // namespace orrery
