/*
 * Packs channel descriptions into a fixed layout record and unpacks such a record again. Building
 * is one pass: each channel takes its stream's running byte count as its offset and then adds its
 * own size. A sorted list of the streams seen gives the number of distinct ones.
 */
#include "render/state/vertex_layout_build.h"

#include <algorithm>
#include <cstring>

#include "gfx/device/shared_vertex_data.h"
#include "services/logging/log_report.h"

namespace orrery {

bool VertexLayout_Build(std::span<const VertexChannelSpec> specs, VertexLayoutDesc* layout) {
    std::memset(static_cast<void*>(layout), 0, sizeof *layout);
    uint8_t streams[kVertexLayoutStreamCount];
    size_t streamCount = 0;
    for (const VertexChannelSpec& spec : specs) {
        // Both numbers index arrays of the record below, so they are checked before any use.
        if (spec.channel < 0 || static_cast<uint32_t>(spec.channel) >= kVertexLayoutChannelCount ||
            spec.stream < 0 || static_cast<uint32_t>(spec.stream) >= kVertexLayoutStreamCount) {
            LogReport_Simple("A vertex channel description names a channel or stream outside the layout",
                             __FILE__, __LINE__);
            // Earlier descriptions may already have written channels and strides; clearing again
            // leaves no partial layout.
            std::memset(static_cast<void*>(layout), 0, sizeof *layout);
            return false;
        }
        const auto stream = static_cast<uint8_t>(spec.stream);
        const auto format = static_cast<uint8_t>(spec.format);
        const auto count = static_cast<uint8_t>(spec.componentCount);
        VertexChannelDesc& word = layout->channels[spec.channel];
        word.stream = stream;
        // The offset is read before the stride grows: two channels of three 4-byte floats get
        // offsets 0 and 12, and the stride ends at 24.
        word.offset = layout->streamBytes[stream];
        word.format = format;
        word.dimension = static_cast<uint8_t>((word.dimension & 0xF0u) | (count & 0x0Fu));
        layout->streamBytes[stream] =
            static_cast<uint8_t>(layout->streamBytes[stream] + count * VertexFormat_ComponentSize(format));
        uint8_t* end = streams + streamCount;
        // Streams 7, 2, 7, 0 make the list 7, then 2 7, then no change, then 0 2 7, so the count
        // is 3. Holding each stream once keeps the list within its array.
        uint8_t* at = std::lower_bound(streams, end, stream);
        if (at == end || *at != stream) {
            std::memmove(at + 1, at, static_cast<size_t>(end - at));
            *at = stream;
            ++streamCount;
        }
    }
    layout->layoutValue = static_cast<int32_t>(streamCount);
    return true;
}

size_t VertexLayout_ReadBack(const VertexLayoutDesc& layout,
                             VertexChannelSpec out[kVertexLayoutChannelCount]) {
    size_t n = 0;
    for (uint32_t c = 0; c < kVertexLayoutChannelCount; ++c) {
        const VertexChannelDesc& word = layout.channels[c];
        uint32_t bits;
        std::memcpy(&bits, &word, sizeof bits);
        // A word of all zero bits means the channel is absent. A float3 at offset 0 of stream 0
        // still counts, because its component count is not zero.
        if (bits == 0) continue;
        out[n++] = {static_cast<int32_t>(c), word.format, word.dimension & 0x0F, word.stream};
    }
    return n;
}

}  // namespace orrery
