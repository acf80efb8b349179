// A pair of 16-bit settings stored from 32-bit script values: -1 stands for
// "none" (0xFFFF), 0 to 0xFFFF are stored as they are, and anything else is
// reported and stored as none.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr uint16_t kU16PairNone = 0xFFFF;

// Stores the value into pair[which] (which is 0 or 1); true when the stored
// value changed.
bool U16Pair_SetValidated(uint16_t* pair, int32_t which, int32_t value);

}  // namespace orrery
