// The C runtime's float power and square root, named as the engine calls them.
#pragma once

#include <cmath>

namespace orrery {

inline float CrtPowf(float base, float exponent) { return std::pow(base, exponent); }
inline float CrtSqrtf(float value) { return std::sqrt(value); }

}  // namespace orrery
