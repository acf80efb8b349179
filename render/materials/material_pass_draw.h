// A textured screen rectangle as the overlay images draw it: the draw is
// checked first (a missing material, or a pass the material's shader does
// not have, is reported and nothing is drawn), then the pass is set up with
// the texture as the material's main texture, and the rectangle drawn as an
// immediate-mode quad on the global device: the colour and then four corners
// with their texture coordinates. Nothing is drawn without a device or a
// texture.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"

namespace orrery {

class Material;
class TextureBase;

// destination {x, y, width, height} in pixels (a negative height flips it),
// source {u, v, width, height}; colour packed red, green, blue, alpha.
void MaterialPassDraw_Checked(const TextureBase* texture, const float destination[4], const float source[4],
                              ColorRGBA32 color, Material* material, int32_t pass);

}  // namespace orrery
