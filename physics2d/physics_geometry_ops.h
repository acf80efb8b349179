// Value conversions and geometry of the handle-based 2D physics interface.
#pragma once

namespace orrery {

// A script's angular value (radians per second, as the library keeps them)
// in the library's units.
inline float AngularValue_Convert(float value) { return value; }

}  // namespace orrery
