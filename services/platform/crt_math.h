// The C runtime's float functions, named as the engine calls them.
#pragma once

#include <cmath>

namespace orrery {

inline float CrtPowf(float base, float exponent) { return std::pow(base, exponent); }
inline float CrtSqrtf(float value) { return std::sqrt(value); }
inline float CrtCosf(float radians) { return std::cos(radians); }
inline float CrtExpf(float value) { return std::exp(value); }
// Arc cosine in radians; NaN outside [-1, 1].
inline float ArcCosF(float value) { return std::acos(value); }
// Tangent and arc tangent (radians), as the light angle upgrade uses them.
inline float MathLib_UnaryA(float value) { return std::tan(value); }
inline float MathLib_UnaryB(float value) { return std::atan(value); }

}  // namespace orrery
