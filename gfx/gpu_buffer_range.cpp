/*
 * Checks a byte range against a buffer's size without letting the arithmetic wrap.
 */
#include "gfx/gpu_buffer_range.h"

#include <string>

#include "gfx/device/gpu_buffer_block.h"
#include "gfx/gfx_report.h"
#include "services/logging/log_report.h"

namespace orrery {

bool CheckDataRange(const GpuBuffer* buffer, uint64_t byteOffset, uint64_t count, uint64_t elementSize) {
    if (buffer == nullptr || buffer->handle.IsNull()) {
        Gfx_Report(kLogKindError, 0, "the argument buffer is null");
        return false;
    }
    const uint64_t bytes = count * elementSize;
    // Dividing back exposes a wrapped product: 2^60 elements of 16 bytes multiply to 0, and 0 / 16
    // is not 2^60.
    if (elementSize != 0 && bytes / elementSize != count) {
        Gfx_Report(kLogKindError, 0, "the argument range overflows");
        return false;
    }
    // Testing the offset first keeps the subtraction from going below zero, and offset plus bytes
    // is never formed.
    if (byteOffset > buffer->ByteSize() || bytes > buffer->ByteSize() - byteOffset) {
        Gfx_Report(kLogKindError, 0,
                   "the argument range (offset " + std::to_string(byteOffset) + ", " + std::to_string(bytes) +
                       " bytes) passes the end of the buffer (" + std::to_string(buffer->ByteSize()) + " bytes)");
        return false;
    }
    return true;
}

}  // namespace orrery
