/*
 * Resamples an image into one of another size, a destination row at a time, with positions held in
 * 16.16 fixed point. The integer path picks one scale format, checks that the scaler and the
 * converters exist, and then sends each row through up to three steps: convert in, scale, convert
 * out. Converted source rows stay in scratch memory so that neighbouring destination rows can
 * share them. Float formats take a separate path, which scales in the float format and uses a
 * temporary image when one side is not float. Both paths take their positions from the same step
 * calculation.
 */
#include "image/image_scaler.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "image/image_allocate.h"
#include "image/image_services.h"
#include "image/texture_format_descriptor.h"
#include "image/texture_format_table.h"

namespace orrery {

// Position is rank: the first entry equal to either format wins, so 88 is chosen whenever it is on
// one side, and 8 beats 5.
const uint32_t scaleFormatPreference[18] = {88, 8,  59, 7,  58, 5,  6,  69, 67,
                                            66, 21, 22, 23, 24, 25, 26, 27, 28};

namespace {

constexpr uint32_t kARGB8 = 88;
constexpr float kFractionScale = 1.0f / 65536.0f;

// 16.16 start and step along one axis from a source size a to a destination
// size b. Computed in 64 bits: sizes of 32768 and more do not wrap.
struct AxisSteps {
    int64_t start;
    int64_t step;
};

// Both sizes must be at least 1; the callers turn empty images away first. The three cases differ
// in where the first sample lies.
AxisSteps StepsFor(int64_t a, int64_t b, bool bilinear) {
    if (bilinear && b < a) {
        const int64_t step = (a << 16) / b;
        // Half a step less half a pixel puts each sample midway in its span: 4 to 2 gives step
        // 0x20000 and start 0x8000, so positions 0.5 and 2.5 blend columns 0-1 and 2-3. The step
        // is at least 0x10000 here, so the start is never negative.
        return {(step >> 1) - 0x8000, step};
    }
    // First and last samples fall on the first and last source pixels: 2 to 3 gives step 0x8000
    // and positions 0, 0.5, 1. A single destination pixel would divide by zero, hence the 1.
    if (bilinear) return {0, ((a << 16) - 0x10000) / (b > 1 ? b - 1 : 1)};  // corner-aligned
    const int64_t step = (a << 16) / b;
    // 4 to 2 gives positions 1 and 3; 2 to 4 gives 0.25, 0.75, 1.25, 1.75, thus columns 0, 0, 1,
    // 1.
    return {step >> 1, step};  // centre-sampled
}

// The row job carries 32-bit positions; a step that does not fit (a source
// 65536 times wider than its destination) is clamped, which keeps every
// sample inside the row.
void SetColumnSteps(RowScaleJob* job, int64_t a, int64_t b, bool bilinear) {
    AxisSteps x = StepsFor(a, b, bilinear);
    constexpr int64_t kLimit = std::numeric_limits<uint32_t>::max();
    // The start is derived from the step, so both are replaced together. An enlarging bilinear
    // step is at most 0x10000 and never gets here, which leaves the second form to nearest
    // sampling.
    if (x.step > kLimit) x = {bilinear && b < a ? (kLimit >> 1) - 0x8000 : kLimit >> 1, kLimit};
    job->startX = static_cast<uint32_t>(x.start);
    job->stepX = static_cast<uint32_t>(x.step);
}

// The 64-bit row number makes the offset a 64-bit product, so large images do not overflow it.
uint8_t* RowOf(const ImageDesc& image, int64_t y) { return image.pixels + y * image.rowPitch; }

RowFn FindScaler(std::span<const ScalerTableEntry> table, uint32_t code) {
    for (const ScalerTableEntry& entry : table)
        if (entry.formatCode == code) return entry.scaler;
    return nullptr;
}

// A cached converted source row and its row number (-1: none).
struct ScratchRow {
    uint8_t* pixels;
    int64_t row;
};

// Scaling with the float scaler of a float-flagged format; false when it
// wrote nothing (reported).
bool ScaleFloatBilinear(const ImageDesc& src, const ImageDesc& dst) {
    if (src.format != dst.format) {
        Image_LogError("Float image scaling needs the same format on both sides", __FILE__, __LINE__);
        return false;
    }
    // An empty image counts as success. The format check comes first, so a mismatch is reported
    // even then.
    if (ImageDesc_IsEmpty(src) || ImageDesc_IsEmpty(dst)) return true;
    const RowFn scaler = FindScaler(FloatScalerTable(), src.format);
    if (scaler == nullptr) {
        Image_LogMissingConverter(src.format, dst.format, __FILE__, __LINE__);
        return false;
    }
    RowScaleJob job{};
    job.dstPixelBytes = static_cast<uint8_t>(TextureFormat_PixelBytes(dst.format));
    job.srcPixelBytes = static_cast<uint8_t>(TextureFormat_PixelBytes(src.format));
    job.count = static_cast<uint64_t>(dst.width);
    job.srcWidth = static_cast<uint64_t>(src.width);
    SetColumnSteps(&job, src.width, dst.width, true);
    const AxisSteps y = StepsFor(src.height, dst.height, true);
    for (int64_t row = 0; row < dst.height; ++row) {
        const int64_t pos = y.start + row * y.step;
        const int64_t r0 = std::min<int64_t>(pos >> 16, src.height - 1);
        // The last row is its own lower neighbour, so no row past the image is read. Height 2 to 3
        // uses the pairs (0,1), (0,1), (1,1).
        const int64_t r1 = r0 + 1 < src.height ? r0 + 1 : r0;
        job.dst = RowOf(dst, row);
        job.src = RowOf(src, r0);
        job.srcNextRow = RowOf(src, r1);
        // The weight field is an integer, so the float travels as its bits: a fraction of 0x8000
        // is stored as the bits of 0.5f. ConvertImagePixels puts the plain 16-bit fraction in the
        // same field, so the two kinds of scaler cannot be exchanged.
        job.rowWeight = std::bit_cast<uint32_t>(static_cast<float>(pos & 0xFFFF) * kFractionScale);
        scaler(&job);
    }
    return true;
}

}  // namespace

// The second code matters only in mode 0. Nearest looks at the pixel size alone, so formats of
// equal size share a scaler, while bilinear needs an entry for the format itself.
RowConverter ScalerFor(uint32_t code, uint32_t code2, uint32_t mode) {
    switch (mode) {
        case kImageScaleNone:
            return RowConverterFor(code, code2);
        case kImageScaleNearest: {
            const uint32_t bytes = FormatDescriptor_PixelBytes(code);
            // A size of 0 would wrap the unsigned index, and sizes above 8 lie past the table;
            // both give the null pair.
            return RowConverter_Direct(bytes >= 1 && bytes <= 8 ? NearestScalerTable[bytes - 1] : nullptr);
        }
        case kImageScaleBilinear:
            return RowConverter_Direct(FindScaler(BilinearScalerTable(), code));
        default:
            return {nullptr, nullptr};
    }
}

void ConvertImagePixels(const ImageDesc& src, const ImageDesc& dst, uint32_t mode) {
    if (ImageDesc_IsEmpty(src) || ImageDesc_IsEmpty(dst)) return;
    // Only the two scaling modes resample; a plain converter used as a scaler
    // would read dst.width pixels from rows of src.width.
    if (mode != kImageScaleNearest && mode != kImageScaleBilinear) {
        Image_LogMissingConverter(src.format, dst.format, __FILE__, __LINE__);
        return;
    }
    const bool bilinear = mode == kImageScaleBilinear;
    uint32_t g = 0;
    if (src.format == dst.format) {
        g = src.format;
    } else if (!bilinear) {
        g = src.width > dst.width ? src.format : dst.format;  // the smaller image is the one converted
    } else {
        // If neither format is listed, g stays 0 and the ARGB8 fallback below takes over.
        for (uint32_t code : scaleFormatPreference)
            if (code == src.format || code == dst.format) {
                g = code;
                break;
            }
    }
    RowConverter scaler = ScalerFor(g, g, mode);
    if (!RowConverter_Exists(scaler)) {
        // Changing g can add a conversion on both sides, so hasInput and hasOutput must be worked
        // out after this point.
        g = kARGB8;
        scaler = ScalerFor(g, g, mode);
    }
    // A side that needs no conversion keeps its zeroed chain, which passes the completeness check.
    ConversionChain input{};
    ConversionChain output{};
    const bool hasInput = g != src.format;
    const bool hasOutput = g != dst.format;
    if (hasInput) input = ConverterChainFor(src.format, g);
    if (hasOutput) output = ConverterChainFor(g, dst.format);
    // Check every piece before the first row: the destination is either
    // written whole or left untouched.
    if (!RowConverter_Exists(scaler) || !ConversionChain_IsComplete(input) ||
        !ConversionChain_IsComplete(output)) {
        // Names the pair that is broken; a missing scaler is reported as scale format to
        // destination.
        const bool inputBroken = !ConversionChain_IsComplete(input);
        Image_LogMissingConverter(inputBroken ? src.format : g, inputBroken ? g : dst.format, __FILE__,
                                  __LINE__);
        return;
    }

    const uint8_t srcBytes = static_cast<uint8_t>(TextureFormat_PixelBytes(src.format));
    const uint8_t scaleBytes = static_cast<uint8_t>(TextureFormat_PixelBytes(g));
    const uint8_t dstBytes = static_cast<uint8_t>(TextureFormat_PixelBytes(dst.format));

    // Scratch rows, in order: upper, lower (bilinear only), output.
    const uint64_t inputRows = hasInput ? (bilinear ? 2 : 1) : 0;
    // Bilinear with both conversions needs three rows, nearest with both needs two, and equal
    // formats need none, so nothing is allocated.
    const uint64_t rowCount = inputRows + (hasOutput ? 1 : 0);
    // All scratch rows share one size, though input rows hold src.width pixels and the output row
    // dst.width.
    const uint64_t widest = std::max<uint64_t>(hasInput ? src.width : 0, hasOutput ? dst.width : 0);
    uint64_t rowBytes = FormatDescriptor_PixelBytes(g) * widest;
    if (rowBytes == 0) rowBytes = 4;
    // Rounding up to 16 keeps every row at a multiple of 16 from the block's start: 20 bytes
    // become 32.
    rowBytes = (rowBytes + 15) & ~uint64_t{15};
    uint8_t* scratch = nullptr;
    if (rowCount != 0) {
        scratch = static_cast<uint8_t*>(
            ImageBlock_Allocate(rowCount * rowBytes, kImageRowBufferLabel, __FILE__, __LINE__));
        if (scratch == nullptr) {
            Image_LogError(kRowBufferFailure, __FILE__, __LINE__);
            return;
        }
    }
    ScratchRow upper{scratch, -1};
    // Without a lower row this merely repeats the scratch pointer; the loop uses it only for
    // bilinear scaling with an input conversion.
    ScratchRow lower{hasInput && bilinear ? scratch + rowBytes : scratch, -1};
    uint8_t* const outputRow = hasOutput ? scratch + inputRows * rowBytes : nullptr;

    RowScaleJob convertIn{};
    convertIn.dstPixelBytes = scaleBytes;
    convertIn.srcPixelBytes = srcBytes;
    convertIn.count = static_cast<uint64_t>(src.width);
    convertIn.srcWidth = static_cast<uint64_t>(src.width);

    RowScaleJob scale{};
    scale.dstPixelBytes = scaleBytes;
    scale.srcPixelBytes = scaleBytes;
    scale.count = static_cast<uint64_t>(dst.width);
    scale.srcWidth = static_cast<uint64_t>(src.width);
    SetColumnSteps(&scale, src.width, dst.width, bilinear);

    RowScaleJob convertOut{};
    convertOut.dstPixelBytes = dstBytes;
    convertOut.srcPixelBytes = scaleBytes;
    convertOut.count = static_cast<uint64_t>(dst.width);
    convertOut.srcWidth = static_cast<uint64_t>(dst.width);

    const AxisSteps y = StepsFor(src.height, dst.height, bilinear);
    bool ok = true;
    for (int64_t row = 0; ok && row < dst.height; ++row) {
        const int64_t pos = y.start + row * y.step;
        const int64_t r0 = std::min<int64_t>(pos >> 16, src.height - 1);
        const int64_t r1 = r0 + 1 < src.height ? r0 + 1 : r0;
        if (hasInput) {
            // Row numbers tell whether a converted row can be reused. Height 2 to 3 converts rows
            // 0 and 1 for the first output row and nothing for the second; for the third, row 1
            // moves from lower to upper.
            if (r0 != upper.row) {
                if (bilinear && r0 == lower.row) {
                    // Exchanges pointers and row numbers, not pixels. It must come before the
                    // lower row is refilled, which would overwrite the row wanted here.
                    std::swap(upper, lower);
                } else {
                    convertIn.dst = upper.pixels;
                    convertIn.src = RowOf(src, r0);
                    ok = RunConversionJob(&input, &convertIn);
                    upper.row = r0;
                }
            }
            if (ok && bilinear && r1 != lower.row) {
                convertIn.dst = lower.pixels;
                convertIn.src = RowOf(src, r1);
                ok = RunConversionJob(&input, &convertIn);
                lower.row = r1;
            }
            scale.src = upper.pixels;
            scale.srcNextRow = bilinear ? lower.pixels : upper.pixels;
        } else {
            // In the source's own format the scaler reads the image directly, without a copy.
            scale.src = RowOf(src, r0);
            scale.srcNextRow = RowOf(src, r1);
        }
        // Leaves by break rather than return, so that the scratch block and the chain buffers
        // below are freed on failure too.
        if (!ok) break;
        scale.dst = hasOutput ? outputRow : RowOf(dst, row);
        scale.rowWeight = static_cast<uint32_t>(pos & 0xFFFF);
        RowConverter_Call(scaler, &scale);
        if (hasOutput) {
            convertOut.dst = RowOf(dst, row);
            convertOut.src = outputRow;
            ok = RunConversionJob(&output, &convertOut);
        }
    }
    // Row buffers are had on the first row, before anything reaches dst.
    if (!ok) Image_LogError(kRowBufferFailure, __FILE__, __LINE__);
    ImageBlock_Free(scratch, kImageRowBufferLabel, __FILE__, __LINE__);
    ConversionChain_FreeBuffers(&input);
    ConversionChain_FreeBuffers(&output);
}

void ScaleImageFloatBilinear(const ImageDesc& src, const ImageDesc& dst) {
    (void)ScaleFloatBilinear(src, dst);
}

void ScaleFloatFormatImage(const ImageDesc& src, const ImageDesc& dst) {
    if (ImageDesc_IsEmpty(src) || ImageDesc_IsEmpty(dst)) return;
    const bool srcFloat = TextureFormat_IsFloat(src.format);
    const bool dstFloat = TextureFormat_IsFloat(dst.format);
    if (srcFloat && dstFloat) {
        ScaleImageFloatBilinear(src, dst);
        return;
    }
    if (!srcFloat && !dstFloat) return;
    // One side float: scale in the float format through a temporary image of
    // the other side's size.
    OwnedImage temporary{};
    temporary.label = kImageTemporaryLabel;
    // The temporary takes the size of the side that is not float, so the scaling is always between
    // two float images.
    const ImageDesc& sized = srcFloat ? dst : src;
    if (!Image_Allocate(&temporary, sized.width, sized.height, srcFloat ? src.format : dst.format)) {
        Image_LogError("Out of memory for the temporary image of a float image scaling", __FILE__, __LINE__);
        Image_FreePixels(&temporary);
        return;
    }
    if (srcFloat) {
        // Float 4x1 into bytes 2x1 scales into a 2x1 float image, then converts. The conversion
        // runs only if scaling succeeded, so unwritten temporary pixels never reach dst.
        if (ScaleFloatBilinear(src, temporary.desc)) ConvertImageOrReport(temporary.desc, dst);
    } else {
        // Here the order is reversed: bytes become floats at the source's size, and the enlarging
        // or shrinking follows.
        if (ConvertImage(src, temporary.desc)) ScaleImageFloatBilinear(temporary.desc, dst);
    }
    Image_FreePixels(&temporary);
}

}  // namespace orrery
