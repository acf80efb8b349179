// CRN files from arbitrary bytes: the whole-texture loader and every level
// of a context, each into destinations sized from the header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memory/memory_label.h"
#include "image/crn/crn_texture.h"
#include "image/crn/crn_unpack.h"
#include "services/logging/log_report.h"

namespace {
// Drops log records, since damaged input is the normal case here and would flood the output.
void Quiet(const orrery::LogRecord&, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    // A static local, so the handler is installed on the first input only and stays for the whole
    // run.
    static const LogHandlerSlot previous = LogReport_SetHandler(&Quiet, nullptr);
    (void)previous;
    // Inputs above 1 MiB are skipped, which also keeps the cast to 32 bits lossless.
    if (size > 1u << 20) return 0;
    std::vector<uint8_t> copy(data, data + size);  // exact bounds for the sanitizer
    const uint32_t length = static_cast<uint32_t>(size);

    CrnHeader header{nullptr};
    if (CrnDecoder_GetHeader(copy.data(), length, &header)) {
        const int32_t levels = static_cast<int32_t>(header.LevelCount() > 16 ? 16 : header.LevelCount());
        // Loads from the first level and again with the top level skipped.
        for (int32_t first : {0, 1}) {
            uint64_t bytes = length;
            uint32_t format = 97;
            uint8_t* texture = LoadCrnTexture(copy.data(), &bytes, &format, levels,
                                              static_cast<int32_t>(header.Width() & 1023),
                                              static_cast<int32_t>(header.Height() & 1023), 6, 1, first);
            if (texture != nullptr) MemoryLabel_Release(texture, 1, __FILE__, __LINE__);
        }
    }

    CrnUnpackContext* context = CrnDecoder_BeginUnpack(copy.data(), length);
    if (context != nullptr) {
        const uint32_t w = context->header.Width() > 256 ? 256 : context->header.Width();
        const uint32_t h = context->header.Height() > 256 ? 256 : context->header.Height();
        // Sizes are rounded up to 4x4 blocks of 16 bytes; the largest case, 256 by 256, needs 64 *
        // 64 * 16 = 65536 bytes per face.
        const uint32_t bytes = ((w + 3) / 4) * ((h + 3) / 4) * 16;
        // A zero width or height gives 0 bytes; 16 are then allocated so that data() is still a
        // real pointer.
        std::vector<std::vector<uint8_t>> faces(6, std::vector<uint8_t>(bytes == 0 ? 16 : bytes));
        void* destinations[6];
        for (int i = 0; i < 6; ++i) destinations[i] = faces[i].data();
        // Goes through levels 0 to 16 whatever the header's level count says, so levels it does
        // not have are requested too.
        for (uint32_t level = 0; level < 17; ++level)
            CrnDecoder_UnpackLevelAt(context, destinations, 6, bytes, 0, level);
        CrnDecoder_EndUnpack(context);
    }
    return 0;
}
