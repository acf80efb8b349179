#pragma once
// Memory statistics of render textures: how many have surfaces and the bytes
// those surfaces take. Main thread; plain updates.
#include <cstdint>

namespace orrery {

struct RenderTextureMemoryStats {
    int32_t textureCount = 0;
    uint64_t totalBytes = 0;
};

RenderTextureMemoryStats& RenderTextureMemoryStats_Get();

}  // namespace orrery
