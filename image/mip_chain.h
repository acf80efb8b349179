#pragma once
// Filling mip levels 1 .. n - 1 of a texture's pixel data in place from level
// 0; volume levels average pairs of slices.
#include <cstdint>

namespace orrery {

// The buffer must hold mipCount levels in the layout of the size rules (each
// level times its depth). Uncompressed formats only; callers refuse
// block-coded formats first. A zero width or height is logged.
void GenerateMipChain(uint8_t* pixels, int32_t width, int32_t height, int32_t depth, int32_t mipCount,
                      uint32_t format);

}  // namespace orrery
