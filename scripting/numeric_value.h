// Reading a stored numeric value of a given type code as a 64-bit integer.
#pragma once

#include <cstdint>

namespace orrery {

// 1, 2: int32; 3: uint32; 4, 5: 64-bit integer; 6: float; 7: double.
using NumericTypeCode = uint8_t;

// Other codes answer 0 without reading the value. Floats truncate toward
// zero; NaN answers 0 and values beyond the 64-bit range saturate.
int64_t NumericValue_ToInt64(const void* value, NumericTypeCode code);

}  // namespace orrery
