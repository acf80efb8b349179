// A compact description of where a group of vertex channels sits, used by
// render code that feeds only some attributes of a vertex to a pass.
#pragma once

#include <cstdint>

#include "gfx/device/shared_vertex_data.h"

namespace orrery {

struct VertexLayoutSummary {
    uint32_t firstOffset;   // stream data offset + channel offset of the first selected channel
    uint8_t elementBytes;   // sum of dimension x component size over the selected channels
    uint8_t firstStride;    // stride of the first selected channel's stream
    uint8_t stream0Stride;  // stride of stream 0
    uint8_t pad;
};
static_assert(sizeof(VertexLayoutSummary) == 8);

// Only channels 3 to 11 of the mask count; other bits are ignored.
inline constexpr uint32_t kVertexLayoutSummaryChannels = 0x0FF8;

VertexLayoutSummary VertexLayout_Summarize(const VertexChannelTable* layout, uint32_t channelMask);

}  // namespace orrery
