/*
 * Walks the selected channels in ascending order, adds up their sizes and takes offset and stride
 * from the lowest one; stream 0's stride is filled in whatever the mask.
 */
#include "gfx/vertex_layout_summary.h"

namespace orrery {

VertexLayoutSummary VertexLayout_Summarize(const VertexChannelTable* layout, uint32_t channelMask) {
    VertexLayoutSummary out{};
    const uint32_t mask = channelMask & kVertexLayoutSummaryChannels;
    bool first = true;
    uint32_t sum = 0;
    for (int c = 3; c <= 11; ++c) {
        if ((mask & (1u << c)) == 0) continue;
        const VertexChannel& channel = layout->channels[c];
        if (first) {
            // A channel naming a stream the table does not have has no place.
            if (channel.stream < kVertexStreamCount) {
                out.firstOffset = layout->streamOffsets[channel.stream] + channel.offset;
                out.firstStride = static_cast<uint8_t>(layout->strides[channel.stream]);
            }
            // Cleared even when the stream was out of range, so a later channel does not lend its
            // place to the first.
            first = false;
        }
        sum += VertexChannel_Size(channel);
    }
    out.elementBytes = static_cast<uint8_t>(sum);
    out.stream0Stride = static_cast<uint8_t>(layout->strides[0]);
    return out;
}

}  // namespace orrery
