// The nine-term lighting basis behind every 27-float coefficient set
// (9 coefficients per colour channel, red then green then blue): terms in the
// order constant, y, z, x, xy, yz, 3z²-1, xz, x²-y² of a unit direction.
#pragma once

namespace orrery {

inline constexpr int kCoefficientBasisTerms = 9;
inline constexpr int kCoefficientSetSize = 27;
inline constexpr float kCoefficientBasis0 = 0.282095f;
inline constexpr float kCoefficientBasis1 = 0.488603f;
inline constexpr float kCoefficientBasis2 = 1.092548f;
inline constexpr float kCoefficientBasis20 = 0.315392f;
inline constexpr float kCoefficientBasis22 = 0.546274f;

// The nine basis values of the direction (expected unit length).
void CoefficientBasis_Evaluate(const float direction[3], float out[kCoefficientBasisTerms]);

}  // namespace orrery
