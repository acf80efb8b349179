/*
 * Converts pixel rows and whole images between format codes. A pair of codes is looked up in a
 * matrix of row functions; when it has no cell, one or two intermediate formats are chosen and the
 * separate lookups are strung into a chain. The chain runs once per row, and its row buffers carry
 * pixels from stage to stage, growing on demand and staying allocated until the image is done. The
 * matrix must be filled first, because choosing the formats consults it too.
 */
#include "image/conversion_chain.h"

#include <algorithm>
#include <initializer_list>

#include "image/image_services.h"
#include "image/pixel_converter_matrix.h"
#include "image/texture_format_descriptor.h"
#include "image/texture_format_table.h"

namespace orrery {

namespace {

constexpr uint32_t kRGBA32F = 52;
constexpr uint32_t kARGB8 = 88;
constexpr uint32_t kRGB9E5 = 73;

bool IsOneOf(uint32_t code, std::initializer_list<uint32_t> set) {
    return std::find(set.begin(), set.end(), code) != set.end();
}

// An average over colour and alpha channels, rounded down: 2 bytes shared by 3 channels give 16 /
// 3 = 5.
uint32_t BitsPerChannel(uint32_t code) {
    const TextureFormatDescriptor& entry = TextureFormatTable_Entry(code);
    const uint32_t channels = static_cast<uint32_t>(entry.colorComponentCount) + entry.alphaComponentCount;
    // A format without channels counts as narrow, so it is routed through ARGB8.
    return channels != 0 ? entry.blockBytes * 8u / channels : 0;
}

// The hub keeps the signedness and width of the code: signed goes to 12 (up to 8 bits per channel)
// or 28, everything else to ARGB8 or 24.
uint32_t HubOf(uint32_t code) {
    const bool narrow = BitsPerChannel(code) <= 8;
    if (TextureFormat_IsSignedClass(code)) return narrow ? 12 : 28;
    return narrow ? kARGB8 : 24;
}

uint8_t DescriptorPixelBytes(uint32_t code) {
    return static_cast<uint8_t>(FormatDescriptor_PixelBytes(code));
}

}  // namespace

void RowConverter_CallDirect(const RowScaleJob* job, const void* rowFn) {
    reinterpret_cast<RowFn>(const_cast<void*>(rowFn))(job);
}

// Gives whole groups to the fast function and the remaining pixels to the plain one. With 10
// pixels, groups of 4, a 4-byte margin, 4 source and 3 destination bytes per pixel, max(1, 2) = 2
// pixels are held back, (10 - 2) / 4 = 2 groups run fast, and the last 2 pixels go to rowFn.
void RowConverter_CallSplit(const RowScaleJob* job, const void* context) {
    const auto* cell = static_cast<const PixelConverterCell*>(context);
    const uint64_t n = job->count;
    const uint64_t g = cell->blockPixels;
    const uint64_t m = cell->marginBytes;
    // The zero test must come first, as it guards the division. A row with fewer than two groups
    // is not split.
    if (g == 0 || n / g < 2) return cell->rowFn(job);
    // Hold back enough pixels that the fast path's margin stays inside the row
    // on both sides.
    uint64_t held = 0;
    if (m != 0) {
        if (job->srcPixelBytes == 0 || job->dstPixelBytes == 0) return cell->rowFn(job);
        // Both divisions round up, so a margin that covers part of a pixel holds back the whole
        // pixel.
        held = std::max((m + job->srcPixelBytes - 1) / job->srcPixelBytes,
                        (m + job->dstPixelBytes - 1) / job->dstPixelBytes);
        // Without this check n - held below would wrap around, since both are unsigned.
        if (held >= n) return cell->rowFn(job);
    }
    const uint64_t k = (n - held) / g;
    if (k < 2) return cell->rowFn(job);
    const uint64_t p = k * g;
    RowScaleJob bulk = *job;
    bulk.count = p;
    cell->fastRowFn(&bulk);
    RowScaleJob tail = *job;
    tail.src += p * job->srcPixelBytes;
    tail.dst += p * job->dstPixelBytes;
    tail.count = n - p;
    // Called even when the groups cover the whole row (8 pixels in groups of 4 with no margin), so
    // rowFn must accept a count of 0.
    cell->rowFn(&tail);
}

RowConverter RowConverter_Direct(RowFn rowFn) {
    if (rowFn == nullptr) return {nullptr, nullptr};
    return {&RowConverter_CallDirect, reinterpret_cast<const void*>(rowFn)};
}

// Ids in the table start at 1 and 0 marks a code without a layout, hence the s - 1 and d - 1 in
// the index. The range check comes first because the codes index the table directly.
RowConverter RowConverterFor(uint32_t srcCode, uint32_t dstCode) {
    if (srcCode < 1 || srcCode > 151 || dstCode < 1 || dstCode > 151) return {nullptr, nullptr};
    const uint32_t s = PixelFormatIdTable[srcCode];
    const uint32_t d = PixelFormatIdTable[dstCode];
    if (s == 0 || s > kPixelFormatIdLimit || d == 0 || d > kPixelFormatIdLimit) return {nullptr, nullptr};
    const PixelConverterCell& cell = PixelConverterMatrix[(s - 1) * kPixelFormatIdLimit + (d - 1)];
    if (cell.rowFn == nullptr) return {nullptr, nullptr};
    if (cell.fastRowFn == nullptr) return RowConverter_Direct(cell.rowFn);
    // The pair keeps the address of the cell itself, not a copy, so it reads the matrix again at
    // call time.
    return {&RowConverter_CallSplit, &cell};
}

// The order of the tests decides the result: 5 to 50 matches the list for 49 before the list for
// 50 is tried, giving {49, 0}.
IntermediateFormats PickIntermediateFormats(uint32_t srcCode, uint32_t dstCode) {
    const bool srcFloat = TextureFormat_IsFloat(srcCode);
    const bool dstFloat = TextureFormat_IsFloat(dstCode);
    if (srcFloat && dstFloat) return {kRGBA32F, 0};
    if (srcFloat != dstFloat) {
        const auto either = [&](std::initializer_list<uint32_t> set) {
            return IsOneOf(srcCode, set) || IsOneOf(dstCode, set);
        };
        // Through the float layout with the same channels (and RGBA32F for the
        // shared-exponent side).
        const auto through = [&](uint32_t floatCode) -> IntermediateFormats {
            // RGB9E5 is always next to RGBA32F in the chain: 73 to 5 gives {52, 49}, while 5 to 73
            // gives {49, 52}.
            if (srcCode == kRGB9E5) return {kRGBA32F, floatCode};
            return {floatCode, dstCode == kRGB9E5 ? kRGBA32F : 0};
        };
        if (either({66, 67, 69})) return {kRGBA32F, 0};
        if (either({5, 9, 21, 25})) return through(49);
        if (either({6, 10, 22, 26})) return through(50);
        if (either({11, 23, 27})) return through(51);
        if (either({12, 24, 28})) return {kRGBA32F, 0};
        // RGBA32F cannot serve as a step when it is already one of the ends, so ARGB8 takes its
        // place.
        if (either({kRGBA32F})) return {kARGB8, 0};
        if (srcFloat) {
            // Only the half of the route on the float side is probed here; whether the other half
            // exists shows up later in ConversionChain_IsComplete.
            if (RowConverter_Exists(RowConverterFor(srcCode, kARGB8))) return {kARGB8, 0};
            if (RowConverter_Exists(RowConverterFor(kRGBA32F, dstCode))) return {kRGBA32F, 0};
            return {kRGBA32F, kARGB8};
        }
        if (RowConverter_Exists(RowConverterFor(srcCode, kRGBA32F))) return {kRGBA32F, 0};
        if (RowConverter_Exists(RowConverterFor(kARGB8, dstCode))) return {kARGB8, 0};
        return {kARGB8, kRGBA32F};
    }
    const bool srcSigned = TextureFormat_IsSignedClass(srcCode);
    const bool dstSigned = TextureFormat_IsSignedClass(dstCode);
    const bool srcNarrow = BitsPerChannel(srcCode) <= 8;
    const bool dstNarrow = BitsPerChannel(dstCode) <= 8;
    if (!(srcSigned && dstSigned) && (srcNarrow || dstNarrow)) return {kARGB8, 0};
    if (srcNarrow == dstNarrow && srcSigned == dstSigned) return {HubOf(srcCode), 0};
    // What is left is two signed formats of different width, or two wide formats of different
    // signedness, so the hubs a and b differ. 27 to 21 gives {28, 24}; 28 to 21 starts at its own
    // hub and needs only {24, 0}.
    const uint32_t a = HubOf(srcCode);
    const uint32_t b = HubOf(dstCode);
    if (a != srcCode) return {a, b == dstCode ? 0 : b};
    return {b, 0};
}

ConversionChain ConverterChainFor(uint32_t srcCode, uint32_t dstCode) {
    // Zeroing leaves null buffers and a capacity of 0, which makes the first multi-stage run
    // allocate.
    ConversionChain chain{};
    const RowConverter direct = RowConverterFor(srcCode, dstCode);
    if (RowConverter_Exists(direct)) {
        chain.stages[0] = direct;
        chain.stageCount = 1;
        return chain;
    }
    const IntermediateFormats via = PickIntermediateFormats(srcCode, dstCode);
    chain.stages[0] = RowConverterFor(srcCode, via.first);
    chain.bufferPixelBytes[0] = DescriptorPixelBytes(via.first);
    if (via.second == 0) {
        chain.stages[1] = RowConverterFor(via.first, dstCode);
        chain.stageCount = 2;
    } else {
        chain.stages[1] = RowConverterFor(via.first, via.second);
        chain.bufferPixelBytes[1] = DescriptorPixelBytes(via.second);
        chain.stages[2] = RowConverterFor(via.second, dstCode);
        chain.stageCount = 3;
    }
    return chain;
}

bool ConversionChain_IsComplete(const ConversionChain& chain) {
    for (uint32_t i = 0; i < chain.stageCount; ++i)
        if (!RowConverter_Exists(chain.stages[i])) return false;
    return true;
}

bool RunConversionJob(ConversionChain* chain, const RowScaleJob* job) {
    const uint32_t stageCount = chain->stageCount;
    if (stageCount == 0) return true;
    if (stageCount == 1) {
        RowConverter_Call(chain->stages[0], job);
        return true;
    }
    const uint32_t bufferCount = stageCount - 1;
    if (chain->bufferPixels < job->count) {
        // The capacity is kept in 32 bits; a larger count would be cut down when stored below.
        if (job->count > UINT32_MAX) return false;
        for (uint32_t i = 0; i < bufferCount; ++i) {
            // Old contents are not copied over, because a buffer only carries pixels within a
            // single call.
            ImageBlock_Free(chain->rowBuffers[i], kImageRowBufferLabel, __FILE__, __LINE__);
            const uint64_t bytes = job->count * chain->bufferPixelBytes[i];
            chain->rowBuffers[i] = static_cast<uint8_t*>(
                ImageBlock_Allocate(bytes != 0 ? bytes : 4, kImageRowBufferLabel, __FILE__, __LINE__));
            if (chain->rowBuffers[i] == nullptr) {
                // Drops both buffers and the capacity, so a later call cannot take a half-grown
                // set for a usable one.
                ConversionChain_FreeBuffers(chain);
                return false;
            }
        }
        chain->bufferPixels = static_cast<uint32_t>(job->count);
    }
    // Each stage starts from a fresh copy of the job, so count and srcWidth carry over and only
    // the buffer ends change.
    RowScaleJob stage = *job;
    stage.dst = chain->rowBuffers[0];
    stage.dstPixelBytes = chain->bufferPixelBytes[0];
    RowConverter_Call(chain->stages[0], &stage);
    // Runs only for three stages, where bufferCount is 2; with two stages the first and last calls
    // do all the work.
    for (uint32_t i = 1; i < bufferCount; ++i) {
        stage = *job;
        stage.src = chain->rowBuffers[i - 1];
        stage.srcPixelBytes = chain->bufferPixelBytes[i - 1];
        stage.dst = chain->rowBuffers[i];
        stage.dstPixelBytes = chain->bufferPixelBytes[i];
        RowConverter_Call(chain->stages[i], &stage);
    }
    stage = *job;
    stage.src = chain->rowBuffers[bufferCount - 1];
    stage.srcPixelBytes = chain->bufferPixelBytes[bufferCount - 1];
    RowConverter_Call(chain->stages[bufferCount], &stage);
    return true;
}

void ConversionChain_FreeBuffers(ConversionChain* chain) {
    for (uint8_t*& buffer : chain->rowBuffers) {
        ImageBlock_Free(buffer, kImageRowBufferLabel, __FILE__, __LINE__);
        buffer = nullptr;
    }
    // The capacity has to fall with the pointers, or the next run would skip allocation and write
    // through null.
    chain->bufferPixels = 0;
}

void ConvertImageOrReport(const ImageDesc& src, const ImageDesc& dst) { (void)ConvertImage(src, dst); }

bool ConvertImage(const ImageDesc& src, const ImageDesc& dst) {
    ConversionChain chain = ConverterChainFor(src.format, dst.format);
    if (!ConversionChain_IsComplete(chain)) {
        Image_LogMissingConverter(src.format, dst.format, __FILE__, __LINE__);
        return false;
    }
    const int32_t width = std::min(src.width, dst.width);
    const int32_t height = std::min(src.height, dst.height);
    // An empty overlap or missing pixels count as success, but only after the chain check, so a
    // missing converter is reported for empty images too.
    if (width <= 0 || height <= 0 || src.pixels == nullptr || dst.pixels == nullptr) return true;
    bool written = true;
    RowScaleJob job{};
    job.dstPixelBytes = static_cast<uint8_t>(TextureFormat_PixelBytes(dst.format));
    job.srcPixelBytes = static_cast<uint8_t>(TextureFormat_PixelBytes(src.format));
    job.count = static_cast<uint64_t>(width);
    job.srcWidth = static_cast<uint64_t>(src.width);
    for (int32_t y = 0; y < height; ++y) {
        job.dst = dst.pixels + static_cast<int64_t>(y) * dst.rowPitch;
        job.src = src.pixels + static_cast<int64_t>(y) * src.rowPitch;
        if (!RunConversionJob(&chain, &job)) {
            // Buffers are had on the first row, so nothing has been written.
            Image_LogError(kRowBufferFailure, __FILE__, __LINE__);
            written = false;
            break;
        }
    }
    // Reached after a failed row as well, since the loop breaks instead of returning.
    ConversionChain_FreeBuffers(&chain);
    return written;
}

}  // namespace orrery
