#include "serialize/float_to_half.h"

namespace orrery {

uint16_t FloatToHalf(float value) { return FloatToHalfInline(value); }

}  // namespace orrery
