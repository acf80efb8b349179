#include "gfx/device/vertex_layout_cache.h"

#include <cstring>

namespace orrery {

VertexLayoutCache* VertexLayoutCache_Global() {
    static VertexLayoutCache cache;
    return &cache;
}

namespace {
// The layout is the channels and the strides; where the streams lie in the
// storage depends on the vertex count and is no part of it.
bool SameLayout(const VertexChannelTable& a, const VertexChannelTable& b) {
    return std::memcmp(a.channels, b.channels, sizeof(a.channels)) == 0 &&
           std::memcmp(a.strides, b.strides, sizeof(a.strides)) == 0;
}
}  // namespace

uint32_t VertexLayoutCache_Get(VertexLayoutCache* cache, const VertexChannelTable& table) {
    std::lock_guard<std::mutex> lock(cache->mutex);
    for (size_t i = 0; i < cache->layouts.size(); ++i)
        if (SameLayout(cache->layouts[i], table)) return static_cast<uint32_t>(i + 1);
    cache->layouts.push_back(table);
    return static_cast<uint32_t>(cache->layouts.size());
}

}  // namespace orrery
