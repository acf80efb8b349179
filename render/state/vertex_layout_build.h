// Vertex layouts from channel descriptions and back. A layout packs each
// channel's stream, offset, format and component count into its channel
// word; channels of one stream follow each other in description order, and
// the stream's stride is the sum of their sizes. The descriptions come from
// scripts, so channel and stream numbers are checked against the record.
//
//   const VertexChannelSpec specs[] = {{0, 0, 3, 0}, {1, 0, 3, 0}};
//   VertexLayoutDesc layout;
//   if (VertexLayout_Build(specs, &layout)) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "serialize/catalog/vertex_layout_desc.h"

namespace orrery {

struct VertexChannelSpec {
    int32_t channel;
    int32_t format;
    int32_t componentCount;
    int32_t stream;
};

// False with a report, and the layout all zero, when a channel is outside
// 0..13 or a stream outside 0..7. Strides wrap at 256 as the byte field does.
bool VertexLayout_Build(std::span<const VertexChannelSpec> specs, VertexLayoutDesc* layout);
// Present channels in channel order; returns how many were written (at most 14).
size_t VertexLayout_ReadBack(const VertexLayoutDesc& layout,
                             VertexChannelSpec out[kVertexLayoutChannelCount]);

}  // namespace orrery
