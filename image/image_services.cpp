/*
 * Forwards the image code's requests for memory, error reports and process exit to the engine
 * services, adding a fixed 16-byte alignment, a null check on release and the wording of one
 * error.
 */
#include "image/image_services.h"

#include <string>

#include "core/memory/memory_label.h"
#include "services/memory/allocator_hub.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "services/logging/process_exit.h"

namespace orrery {

void* ImageBlock_Allocate(size_t bytes, uint16_t label, const char* file, int line) {
    return AllocLabeled(LabelledAllocator_Instance(), bytes, 16, label, 0, file, line);
}

void ImageBlock_Free(void* block, uint16_t label, const char* file, int line) {
    // A null block is skipped, so a caller may hand back the result of a failed allocation.
    if (block != nullptr) MemoryLabel_Release(block, label, file, line);
}

void Image_LogError(const char* message, const char* file, int line) {
    LogReport_Simple(message, file, line);
}

void Image_LogMissingConverter(uint32_t srcCode, uint32_t dstCode, const char* file, int line) {
    std::string text;
    FormatString(text, "No pixel conversion from texture format %u to texture format %u", srcCode, dstCode);
    LogReport_Simple(text.c_str(), file, line);
}

void Image_FatalExit() { Process_FatalExit(); }

}  // namespace orrery
