/*
 * Moves tick counts between rates, makes them from seconds and combines them. A count means
 * nothing without its rate, and the combining function receives no rates, so callers must first
 * rescale both operands to a common one. The conversions saturate at the 64-bit limits, while
 * combining wraps.
 */
#include "core/rational_time.h"

#include <cmath>
#include <limits>

namespace orrery {

RationalTime* RationalTime_Rescale(const RationalTime* source, RationalTime* out, const TickRate* rate) {
    // The source is read in full before out is written, which is what lets both be the same
    // record.
    const int64_t ticks = source->ticks;
    const uint32_t sourceRate = source->rate;
    const uint32_t sourceDenominator = source->denominator;
    int64_t result = 0;
    if (sourceRate != 0 && rate->denominator != 0) {
        // Equal rates keep the count as it is and skip the 128-bit division.
        if (sourceRate == rate->rate && sourceDenominator == rate->denominator) {
            result = ticks;
        } else {
            // |ticks| < 2^63 and both factors < 2^32: the product stays below 2^127.
            const __int128 numerator = static_cast<__int128>(ticks) * sourceDenominator * rate->rate;
            // Both factors were checked against 0 above. Three ticks at 48000 per second become 3
            // * 141120000 / 48000 = 8820 at the default rate.
            const __int128 divisor = static_cast<__int128>(sourceRate) * rate->denominator;
            const __int128 quotient = numerator / divisor;
            constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
            constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
            // The clamp has to come before the narrowing cast, which would otherwise drop the high
            // bits.
            result = quotient > kMax ? kMax : quotient < kMin ? kMin : static_cast<int64_t>(quotient);
        }
    }
    *out = RationalTime{result, rate->rate, rate->denominator};
    return out;
}

RationalTime* RationalTime_FromSecondsAtRate(RationalTime* out, double seconds, const TickRate* rate) {
    int64_t whole = 0;
    if (rate->denominator != 0) {
        const double ticks = seconds * rate->rate / rate->denominator;
        // NaN fails both comparisons below and would reach llround, so it is caught first. The
        // bounds are ±2^63: the positive one is just past the largest int64_t, the negative one is
        // exactly the smallest.
        if (std::isnan(ticks))
            whole = 0;
        else if (ticks >= 9.2233720368547758e18)
            whole = std::numeric_limits<int64_t>::max();
        else if (ticks <= -9.2233720368547758e18)
            whole = std::numeric_limits<int64_t>::min();
        else
            whole = static_cast<int64_t>(std::llround(ticks));
    }
    *out = RationalTime{whole, rate->rate, rate->denominator};
    return out;
}

int64_t RationalTime_CombineTicks(int64_t a, int64_t b, RationalTimeOperation operation) {
    // Unsigned arithmetic wraps where signed overflow would be undefined.
    const auto ua = static_cast<uint64_t>(a);
    const auto ub = static_cast<uint64_t>(b);
    switch (operation) {
        case RationalTimeOperation::Add:
            return static_cast<int64_t>(ua + ub);
        case RationalTimeOperation::Subtract:
            return static_cast<int64_t>(ua - ub);
        case RationalTimeOperation::Multiply:
            return static_cast<int64_t>(ua * ub);
        case RationalTimeOperation::Divide:
            if (b == 0) return 0;
            // The one quotient that does not fit traps on x86-64; it wraps.
            if (b == -1) return static_cast<int64_t>(0 - ua);
            return a / b;
    }
    // Reached only with a value outside the four enumerators.
    return 0;
}

}  // namespace orrery
