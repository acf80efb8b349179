// The six-face filter of cube mip levels: texels on a face's border are
// averaged with the texels across the edge on the neighbouring faces (two
// neighbours at a cube corner), so that a filtered level shows no seams
// where its faces meet. Faces are in the cube map order +X, -X, +Y, -Y, +Z,
// -Z, each `size` x `size` linear colours, rows in order; texels off the
// border stay as they are.
#pragma once

#include <cstdint>

#include "image/pixel_codec.h"

namespace orrery {

// Processes the six buffers in place; nothing happens for a size below 1.
void CubeFaces_FilterSeams(ColorF* const faces[6], int32_t size);

}  // namespace orrery
