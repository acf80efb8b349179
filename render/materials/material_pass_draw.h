// A textured screen rectangle as the overlay images draw it: an
// immediate-mode quad on the global device, the colour and then four corners
// with their texture coordinates. Nothing is drawn without a device or a
// texture; no material pass is looked up.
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
