// The axis order of a rotation and the swizzles that reorder a
// three-component vector by it and back. 0 = X, Y, Z; 1 = X, Z, Y;
// 2 = Y, X, Z; 3 = Y, Z, X; 4 = Z, X, Y; 5 = Z, Y, X; any other value acts
// as 0.
#pragma once

#include <cstdint>

namespace orrery {

void RotationOrder_Swizzle(int32_t order, const float in[3], float out[3]);
void RotationOrder_Unswizzle(int32_t order, const float in[3], float out[3]);

}  // namespace orrery
