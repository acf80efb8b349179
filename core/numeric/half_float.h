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

// How FloatToHalf4 converts its blocks, chosen once: the processor's
// conversion where the processor feature table reports it (and the system
// keeps the wide registers it uses), else arithmetic every x86-64 processor
// runs. Both give FloatToHalf's halves.
enum class HalfConversionPath : uint8_t { Software, Processor };
HalfConversionPath FloatToHalf4_Path();
// FloatToHalf4 on the given path; the processor path on a processor without
// the conversion runs the software one.
void FloatToHalf4_WithPath(HalfConversionPath path, uint32_t count, const float* source, uint16_t* destination);

// Per float exponent: bits 16..20 the mantissa shift, bits 0..15 the base of
// the half value shifted left by one (its lowest bit is the rounding bit).
extern const std::array<uint32_t, 256> kFloatToHalfTable;

}  // namespace orrery
