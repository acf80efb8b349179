/*
 * Turns a CRN file into a newly allocated buffer of GPU blocks. LoadCrnTexture opens a decoder
 * context, checks the header, sizes the buffer from the caller's dimensions and unpacks the kept
 * levels one at a time into every face's slice. Each exit ends the context, and failures after the
 * allocation also release the buffer.
 */
#include "image/crn/crn_texture.h"

#include <algorithm>
#include <cstring>

#include "core/memory/memory_label.h"
#include "image/crn/crn_unpack.h"
#include "image/image_size.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr const char* kMessageNotCrn = "Texture data is not a valid CRN file";
constexpr const char* kMessageUserData =
    "CRN file was not written for this engine (its user data word is not 1)";
constexpr const char* kMessageLevel = "A mip level of a CRN file could not be decoded";
constexpr const char* kMessageContext = "The CRN decoder context was not valid after decoding";

uint32_t EngineFormat(uint32_t formatId, uint32_t callers) {
    switch (formatId) {
        case 0:
            return 97;
        case 1:
            return 99;
        case 2:
            return 101;
        case 10:
            return 118;
        case 12:
            return 124;
        default:
            return callers;
    }
}

// Gives 3 for 8, 0 for 1 and -1 for 0. Adding one gives the length of a full mip chain: 8, 4, 2, 1
// is four levels.
int32_t FloorLog2(int32_t v) {
    int32_t bits = -1;
    for (uint32_t u = static_cast<uint32_t>(v); u != 0; u >>= 1) ++bits;
    return bits;
}

}  // namespace

uint8_t* LoadCrnTexture(const uint8_t* data, uint64_t* size, uint32_t* format, int32_t mipCount,
                        int32_t width, int32_t height, int32_t faceCount, uint16_t label,
                        int32_t firstLevel) {
    const uint32_t length = static_cast<uint32_t>(*size);
    // May be null for a bad file. The header and user data checks run first so that their more
    // exact messages are logged; a null context is caught later.
    CrnUnpackContext* context = CrnDecoder_BeginUnpack(data, length);
    CrnHeader header{nullptr};
    if (data == nullptr || length < kCrnMinHeaderBytes || !CrnDecoder_GetHeader(data, length, &header)) {
        CrnDecoder_EndUnpack(context);
        LogReport_Simple(kMessageNotCrn, __FILE__, __LINE__);
        return nullptr;
    }
    if (header.UserData0() != 1) {
        CrnDecoder_EndUnpack(context);
        LogReport_Simple(kMessageUserData, __FILE__, __LINE__);
        return nullptr;
    }
    const uint32_t formatId = header.FormatId();
    *format = EngineFormat(formatId, *format);

    const int32_t faces = std::max(faceCount, 1);
    const int32_t skip = std::max(0, std::min(mipCount - 1, firstLevel));
    // The shift is capped at 31 because a wider one is undefined for a 32-bit int. A 16x8 texture
    // with 5 levels and firstLevel 1 gives j = 8, k = 4 and kept = min(3 + 1, 5 - 1) = 4.
    const int32_t j = std::max(width >> std::min(skip, 31), 1), k = std::max(height >> std::min(skip, 31), 1);
    const int32_t kept = std::max(0, std::min(FloorLog2(std::max(j, k)) + 1, mipCount - skip));
    const uint64_t faceBytes =
        std::max<uint64_t>(ComputeImageByteSize3D(j, k, *format, kept), ComputeImageByteSize(1, 1, *format));
    const uint64_t total = faceBytes * static_cast<uint64_t>(faces);
    auto* buffer = static_cast<uint8_t*>(MemoryLabel_Allocate(total, 16, label, __FILE__, __LINE__));
    if (buffer == nullptr) {
        CrnDecoder_EndUnpack(context);
        LogReport_Simple(kMessageLevel, __FILE__, __LINE__);
        return nullptr;
    }
    // Levels that are not decoded must not hand heap garbage to the device.
    std::memset(buffer, 0, total);
    auto fail = [&](const char* message) -> uint8_t* {
        MemoryLabel_Release(buffer, label, __FILE__, __LINE__);
        CrnDecoder_EndUnpack(context);
        LogReport_Simple(message, __FILE__, __LINE__);
        return nullptr;
    };
    // A file with fewer faces than the caller asked for is accepted, and the extra slices stay
    // zero.
    if (header.FaceCount() > static_cast<uint32_t>(faces) || header.FaceCount() > kCrnMaxFaces)
        return fail(kMessageLevel);

    const uint32_t blockBytes = CrnFormatBlockBytes(formatId);
    uint64_t position = 0;
    int32_t w = j, h = k;
    for (int32_t level = firstLevel; level < mipCount && level - firstLevel < kept; ++level) {
        if (context == nullptr || level < 0 || level >= static_cast<int32_t>(kCrnMaxLevels) ||
            static_cast<uint32_t>(level) >= header.LevelCount())
            return fail(kMessageLevel);
        void* destinations[kCrnMaxFaces] = {};
        for (int32_t f = 0; f < std::min<int32_t>(faces, kCrnMaxFaces); ++f)
            destinations[f] = buffer + static_cast<uint64_t>(f) * faceBytes + position;
        // A 10-pixel row is (10 + 3) / 4 = 3 blocks. The decoder takes the level's size from the
        // file header and refuses a pitch too small for it, so a file with wider rows than the
        // caller's texture fails.
        const uint32_t pitch = static_cast<uint32_t>((w + 3) / 4) * blockBytes;
        const uint64_t left = faceBytes - position;
        if (!CrnDecoder_UnpackLevelAt(context, destinations,
                                      static_cast<uint32_t>(std::min<int32_t>(faces, kCrnMaxFaces)),
                                      static_cast<uint32_t>(std::min<uint64_t>(left, 0xFFFFFFFFu)), pitch,
                                      static_cast<uint32_t>(level)))
            return fail(kMessageLevel);
        position += ComputeImageByteSize(w, h, *format);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    // Also reached without a context when the loop never ran, as with mipCount 0. *size is written
    // after this check, so a null return leaves it alone, though *format may have changed.
    if (context == nullptr || context->magic != kCrnContextMagic) return fail(kMessageContext);
    CrnDecoder_EndUnpack(context);
    *size = total;
    return buffer;
}

}  // namespace orrery
