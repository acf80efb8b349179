/*
 * Fills the smaller mip levels of a pixel buffer in order, each computed from the level written
 * just before it. GenerateMipChain steps through the buffer and has Scale shrink one slice at a
 * time with a bilinear blit. For volumes, the second slice of each pair goes to a scratch block,
 * and AverageInto merges it into the first. Classify picks beforehand whether that merge works on
 * bytes, half floats or floats.
 */
#include "image/mip_chain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/numeric/half_float.h"
#include "image/image_blit.h"
#include "image/image_services.h"
#include "image/image_size.h"
#include "image/texture_format_table.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr uint16_t kScratchLabel = 1;
constexpr float kAverage = 0.5f;

enum class ComponentClass { Integer, Half, Float };

// Derives the component width from the block size: four components in a 1 x 1 block make 4 units,
// so 8 bytes means Half and 16 means Float. Float formats that fit neither, and compressed ones,
// are averaged as bytes. A block depth of 0 counts as 1, or units would be 0.
ComponentClass Classify(uint32_t format) {
    const TextureFormatDescriptor& e = TextureFormatTable_Entry(format);
    if ((e.flags & kFormatFlagFloat) == 0 || (e.flags & kFormatFlagCompressed) != 0)
        return ComponentClass::Integer;
    const uint32_t units = static_cast<uint32_t>(e.colorComponentCount + e.alphaComponentCount) *
                           e.blockWidth * e.blockHeight * std::max<uint32_t>(e.blockDepth, 1);
    if (e.blockBytes == 2 * units) return ComponentClass::Half;
    if (e.blockBytes == 4 * units) return ComponentClass::Float;
    return ComponentClass::Integer;
}

void Scale(uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t nw, int32_t nh, uint32_t storage) {
    // On refusal nothing is written, and the target keeps the bytes it had.
    if (src == nullptr || dst == nullptr || !TextureFormat_AreConvertible(storage, storage)) return;
    const ImageDesc from{storage, w, h, static_cast<int32_t>(ImageRowPitch(w, storage)), src};
    const ImageDesc to{storage, nw, nh, static_cast<int32_t>(ImageRowPitch(nw, storage)), dst};
    BlitImage(from, to, kImageScaleBilinear);
}

// dst = average of dst and other, per component of the class.
void AverageInto(uint8_t* dst, const uint8_t* other, uint64_t bytes, ComponentClass kind) {
    switch (kind) {
        case ComponentClass::Integer:
            // The sum is formed as int, so 255 + 255 does not wrap.
            for (uint64_t i = 0; i < bytes; ++i) dst[i] = static_cast<uint8_t>((dst[i] + other[i]) >> 1);
            return;
        case ComponentClass::Half:
            for (uint64_t i = 0; i + 2 <= bytes; i += 2) {
                uint16_t a, b;
                // Copied through memcpy because a byte pointer promises no alignment for wider
                // types.
                std::memcpy(&a, dst + i, 2);
                std::memcpy(&b, other + i, 2);
                const float sum = (HalfToFloat(a) + HalfToFloat(b)) * kAverage;
                const uint16_t half = FloatToHalf(&sum);
                std::memcpy(dst + i, &half, 2);
            }
            return;
        case ComponentClass::Float:
            for (uint64_t i = 0; i + 4 <= bytes; i += 4) {
                float a, b;
                std::memcpy(&a, dst + i, 4);
                std::memcpy(&b, other + i, 4);
                a = (a + b) * kAverage;
                std::memcpy(dst + i, &a, 4);
            }
            return;
    }
}

}  // namespace

void GenerateMipChain(uint8_t* pixels, int32_t width, int32_t height, int32_t depth, int32_t mipCount,
                      uint32_t format) {
    if (width == 0 || height == 0) {
        std::string text;
        FormatString(text, "Cannot generate mip maps of an image %d pixels wide and %d high", width, height);
        LogReport_Simple(text.c_str(), __FILE__, __LINE__);
        return;
    }
    const ComponentClass kind = Classify(format);
    const uint32_t storage = TextureFormat_StorageCode(format);
    int32_t w = width, h = height, d = std::max(depth, 1);
    uint8_t* s = pixels;
    uint8_t* scratch = nullptr;
    for (int32_t level = 1; level < mipCount; ++level) {
        // Repeated halving gives the same positive sizes as the shifts in the size code: 5, 2, 1,
        // 1.
        const int32_t nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        const uint64_t sliceBytes = ImageByteSize(w, h, format);
        // The next level starts after all d slices of this one: 4 x 4 x 4 with 4-byte pixels puts
        // level 1 at 64 * 4 = 256.
        uint8_t* t = s + sliceBytes * static_cast<uint64_t>(d);
        if (d < 2) {
            Scale(s, w, h, t, nw, nh, storage);
        } else {
            const uint64_t newSlice = ImageByteSize(nw, nh, format);
            // The first volume level written has the largest slices, so one block serves all later
            // levels. After a failed allocation, the next volume level tries again with its
            // smaller size.
            if (scratch == nullptr)
                scratch =
                    static_cast<uint8_t*>(ImageBlock_Allocate(newSlice, kScratchLabel, __FILE__, __LINE__));
            // With an odd depth the last slice is never read: d = 3 gives nd = 1, which uses
            // slices 0 and 1.
            for (int32_t k = 0; k < nd; ++k) {
                uint8_t* dst = t + newSlice * static_cast<uint64_t>(k);
                Scale(s + sliceBytes * static_cast<uint64_t>(2 * k), w, h, dst, nw, nh, storage);
                if (scratch == nullptr) continue;  // out of memory: the slice keeps its first half only
                Scale(s + sliceBytes * static_cast<uint64_t>(2 * k + 1), w, h, scratch, nw, nh, storage);
                AverageInto(dst, scratch, newSlice, kind);
            }
        }
        w = nw;
        h = nh;
        d = nd;
        s = t;
    }
    if (scratch != nullptr) ImageBlock_Free(scratch, kScratchLabel, __FILE__, __LINE__);
}

}  // namespace orrery
