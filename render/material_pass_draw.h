// A textured screen rectangle drawn with a material pass: the least form the
// overlay images need, an immediate-mode quad on the device.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"

namespace orrery {

class TextureBase;

// destination {x, y, width, height} in pixels (a negative height flips it),
// source {u, v, width, height}; colour packed red, green, blue, alpha.
void MaterialPassDraw_Checked(const TextureBase* texture, const float destination[4], const float source[4],
                              ColorRGBA32 color);

}  // namespace orrery
