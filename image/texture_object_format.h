#pragma once
// The format codes texture objects name their pixels by (and the atlas
// builder chooses among: 4 is its uncompressed fallback), and the texture
// format table code whose layout those pixels use. Block formats of the
// table are 4 x 4 blocks throughout.
#include <cstdint>

namespace orrery {

// The table code of a texture-object format; 0 for a code without one.
uint32_t TextureObjectFormat_TableCode(int32_t code);
// Pixels per block edge: 4 for block formats, 1 for pixel formats and for
// codes without a table code.
int32_t TextureObjectFormat_BlockEdge(int32_t code);

}  // namespace orrery
