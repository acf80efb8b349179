// Powers of two around a value.
#pragma once

#include <cstdint>

namespace orrery {

// The nearer of the two powers of two around v, the upper one on a tie; 1 for
// v ≤ 1. Values above 2^31 give 2^31.
uint32_t ClosestPowerOfTwo(uint32_t v);

}  // namespace orrery
