// IEEE 754 binary16 <-> binary32. Half to float is exact; float to half goes
// through a 256-entry table indexed by the float's exponent.
#pragma once

#include <array>
#include <cstdint>

namespace orrery {

float HalfToFloat(uint16_t half);
uint16_t FloatToHalf(const float* value);
void FloatToHalf_Out(const float* value, uint16_t* out);
// count floats to halves, four at a time and then the tail one by one; the
// same result as FloatToHalf on each. Ties round away from zero, NaN stays NaN.
void FloatToHalf4(uint32_t count, const float* source, uint16_t* destination);

// Per float exponent: bits 16..20 the mantissa shift, bits 0..15 the base of
// the half value shifted left by one (its lowest bit is the rounding bit).
extern const std::array<uint32_t, 256> kFloatToHalfTable;

}  // namespace orrery
