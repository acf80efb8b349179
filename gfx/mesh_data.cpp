#include "gfx/mesh_data.h"

#include <cstdio>

#include "gfx/render_settings.h"
#include "services/logging/format_string.h"

namespace orrery {

std::string MeshData_SizeText(uint64_t bytes) {
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1024) return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

bool MeshData_ResizeIndexBuffer(SharedVertexData* block, int32_t count, int32_t format, std::string* error) {
    const int32_t indexSize = format == 1 ? 4 : 2;
    // A negative count reads as a huge unsigned size, so it is refused too.
    const uint64_t bytes = static_cast<uint64_t>(static_cast<int64_t>(count)) * static_cast<uint64_t>(indexSize);
    const uint64_t maximum = g_capabilityRecord.maxBufferBytes;
    if (count < 0 || bytes > maximum) {
        FormatString(*error, kMeshDataIndexBufferTooLargeMessage, MeshData_SizeText(maximum).c_str(),
                     MeshData_SizeText(bytes).c_str(), count, indexSize);
        return false;
    }
    LabeledArray<uint8_t>& buffer = block->indexBuffer.bytes;
    const auto storedFormat = static_cast<uint32_t>(format);
    if (buffer.count == bytes && block->indexBuffer.is32Bit == storedFormat) return true;
    block->indexBuffer.is32Bit = storedFormat;
    if (buffer.Capacity() < bytes) LabeledArray_Reserve(buffer, bytes, true);
    buffer.count = bytes;
    return true;
}

}  // namespace orrery
