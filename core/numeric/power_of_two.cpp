/*
 * Compares v's distances to the power below and the one above: 5 gives 4, while 6 ties and gives
 * 8.
 */
#include "core/numeric/power_of_two.h"

#include <bit>

namespace orrery {

uint32_t ClosestPowerOfTwo(uint32_t v) {
    if (v <= 1) return 1;
    const uint32_t lower = std::bit_floor(v);
    // Doubling 2^31 would wrap to 0, so it is returned here.
    if (lower == v || lower == 0x80000000u) return lower;
    const uint32_t upper = lower << 1;
    return v - lower < upper - v ? lower : upper;
}

}  // namespace orrery
