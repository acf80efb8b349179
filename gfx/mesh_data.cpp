#include "gfx/mesh_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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

namespace {
template <class Out>
uint32_t CopyIndices(const SharedVertexData* block, void* out, int32_t submesh, bool addBaseVertex, int32_t level) {
    if (out == nullptr || submesh < 0 || static_cast<uint64_t>(submesh) >= block->subMeshes.count) return 0;
    const SubMeshRecord& record = block->subMeshes[static_cast<uint64_t>(submesh)];
    const bool wide = block->indexBuffer.is32Bit == 1;
    const uint64_t indexSize = wide ? 4 : 2;
    uint64_t first = record.firstIndex / indexSize;
    uint64_t count = record.indexCount;
    if (block->lodCount > 1 && level >= 0) {
        if (static_cast<uint64_t>(submesh) >= block->lodRanges.count) return 0;
        const LabeledArray<int32_t>& levels = block->lodRanges[static_cast<uint64_t>(submesh)];
        const uint64_t at = 2 * static_cast<uint64_t>(level);
        if (at + 1 >= levels.count) return 0;
        first += static_cast<uint32_t>(levels.data[at]);
        count = static_cast<uint32_t>(levels.data[at + 1]);
    }
    const uint64_t available = block->indexBuffer.bytes.count / indexSize;
    if (first >= available) return 0;
    count = std::min(count, available - first);
    const uint8_t* source = block->indexBuffer.bytes.data + first * indexSize;
    const uint32_t base = addBaseVertex ? record.baseVertex : 0;
    auto* target = static_cast<uint8_t*>(out);
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t index = 0;
        if (wide) {
            std::memcpy(&index, source + 4 * i, 4);
        } else {
            uint16_t narrow = 0;
            std::memcpy(&narrow, source + 2 * i, 2);
            index = narrow;
        }
        const Out value = static_cast<Out>(index + base);
        std::memcpy(target + sizeof(Out) * i, &value, sizeof(Out));
    }
    return static_cast<uint32_t>(count);
}
}  // namespace

uint32_t MeshData_CopyIndices16(const SharedVertexData* block, void* out, int32_t submesh, bool addBaseVertex,
                                int32_t level) {
    return CopyIndices<uint16_t>(block, out, submesh, addBaseVertex, level);
}
uint32_t MeshData_CopyIndices32(const SharedVertexData* block, void* out, int32_t submesh, bool addBaseVertex,
                                int32_t level) {
    return CopyIndices<uint32_t>(block, out, submesh, addBaseVertex, level);
}

namespace {
// Byte position of vertex v's channel in its layout's buffer.
uint64_t ChannelAt(const VertexChannelTable& layout, const VertexChannel& channel, uint64_t v) {
    const int stream = channel.stream < kVertexStreamCount ? channel.stream : 0;
    return uint64_t{layout.streamOffsets[stream]} + v * layout.strides[stream] + channel.offset;
}
}  // namespace

void MeshData_CopyVertices(uint32_t count, uint32_t mask, const VertexChannelTable& sourceLayout,
                           const uint8_t* source, uint64_t sourceBytes, const VertexChannelTable& targetLayout,
                           uint8_t* target, uint64_t targetBytes) {
    for (int c = 0; c < kVertexChannelCount; ++c) {
        if ((mask >> c & 1u) == 0) continue;
        const VertexChannel& to = targetLayout.channels[c];
        const VertexChannel& from = sourceLayout.channels[c];
        const uint64_t targetSize = VertexChannel_Size(to);
        if (!VertexChannel_IsPresent(to) || targetSize == 0 || target == nullptr) continue;
        const bool same = source != nullptr && VertexChannel_IsPresent(from) && from.format == to.format;
        const uint64_t copied = same ? std::min<uint64_t>(VertexChannel_Size(from), targetSize) : 0;
        for (uint64_t v = 0; v < count; ++v) {
            const uint64_t at = ChannelAt(targetLayout, to, v);
            if (at + targetSize > targetBytes) break;
            uint64_t taken = copied;
            if (taken != 0) {
                const uint64_t sourceAt = ChannelAt(sourceLayout, from, v);
                if (sourceAt + taken > sourceBytes)
                    taken = 0;
                else
                    std::memcpy(target + at, source + sourceAt, taken);
            }
            std::memset(target + at + taken, 0, targetSize - taken);
        }
    }
}

}  // namespace orrery
