// Float-to-integer conversions with the results of the processor's
// truncating conversions, for every input: a value the target type cannot
// hold (NaN, infinities, out of range) gives the "integer indefinite" value
// instead of undefined behaviour. Script floats that become sample counts
// and positions go through these.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace orrery {

inline constexpr int64_t kIntegerIndefinite64 = std::numeric_limits<int64_t>::min();
inline constexpr int32_t kIntegerIndefinite32 = std::numeric_limits<int32_t>::min();

// Toward zero; NaN and values outside [-2^63, 2^63) give 0x8000000000000000.
inline int64_t Audio_TruncateToInt64(double value) {
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return kIntegerIndefinite64;
    return static_cast<int64_t>(value);
}

// Toward zero; NaN and values outside [-2^31, 2^31) give 0x80000000.
inline int32_t Audio_TruncateToInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return kIntegerIndefinite32;
    return static_cast<int32_t>(value);
}

// The unsigned 64-bit conversion: below 2^63 the signed one (so a negative
// value wraps), from 2^63 on the signed conversion of value - 2^63 with the
// top bit set, which keeps the top bit of values up to 2^64 and gives 0 past it.
inline uint64_t Audio_TruncateToUint64(double value) {
    constexpr double kTwo63 = 9223372036854775808.0;
    if (value >= kTwo63)
        return static_cast<uint64_t>(Audio_TruncateToInt64(value - kTwo63)) ^ 0x8000000000000000ull;
    return static_cast<uint64_t>(Audio_TruncateToInt64(value));
}

// The low 32 bits of the 64-bit truncation, as sample positions use them.
inline uint32_t Audio_TruncateLow32(double value) {
    return static_cast<uint32_t>(static_cast<uint64_t>(Audio_TruncateToInt64(value)));
}

}  // namespace orrery
