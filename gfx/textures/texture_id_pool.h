#pragma once
// Device texture ids handed out to engine textures: values from an allocator
// plus the pool's base, taken and given back under the pool's lock. Ids
// given back are handed out again before new ones.
#include <cstdint>

namespace orrery {

inline constexpr uint32_t kTextureIdPoolBase = 0x100000;

// Any thread.
uint32_t TextureIdPool_Take();
void TextureIdPool_Return(uint32_t id);
// Ids taken and not given back.
uint32_t TextureIdPool_LiveCount();

}  // namespace orrery
