// Device vertex layouts by channel table: equal tables share one layout id.
//
//   uint32_t layout = VertexLayoutCache_Get(VertexLayoutCache_Global(), table);
//
// Safe from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "gfx/device/shared_vertex_data.h"

namespace orrery {

struct VertexLayoutCache {
    std::mutex mutex;
    std::vector<VertexChannelTable> layouts;  // layout id = index + 1
};

VertexLayoutCache* VertexLayoutCache_Global();
// The id of the table's layout (1 and up), made on first request.
uint32_t VertexLayoutCache_Get(VertexLayoutCache* cache, const VertexChannelTable& table);

}  // namespace orrery
