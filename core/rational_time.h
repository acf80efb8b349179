// Exact media times: ticks at a rate given as a fraction of ticks per
// second (services/frame/time_service.h holds the record). Times at
// different rates are brought to one rate by an exact 128-bit rescale, so
// frame and sample times add and compare without rounding.
//
//   RationalTime frame{1, 30, 1};  // one frame at 30 per second
//   RationalTime atDefault;
//   RationalTime_Rescale(&frame, &atDefault, &kDefaultTickRate);  // 4704000 ticks
#pragma once

#include <cstdint>

#include "services/frame/time_service.h"

namespace orrery {

// A rate: `rate` ticks per `denominator` seconds; denominator 0 is invalid.
struct TickRate {
    uint32_t rate;
    uint32_t denominator;
};
static_assert(sizeof(TickRate) == 8);

inline constexpr TickRate kDefaultTickRate{kRationalTimeRate, 1};
// 0 ticks at the default rate: what a refused operation answers.
inline constexpr RationalTime kDefaultTime{0, kRationalTimeRate, 1};
// The largest magnitude of seconds whose tick count fits 64 bits at the
// default rate; conversions of more are refused.
inline constexpr double kRationalTimeMaxSeconds = 9223372036854775808.0 / kRationalTimeRate;

inline bool TickRate_IsValidRate(const TickRate& rate) { return rate.denominator != 0; }
inline bool RationalTime_IsValidTime(const RationalTime& time) { return time.denominator != 0; }
inline TickRate RationalTime_RateOf(const RationalTime& time) { return {time.rate, time.denominator}; }

// The source time at the target rate: ticks × denominator × target rate ÷
// (rate × target denominator), exact in 128 bits and truncated toward zero,
// saturated at the 64-bit limits. A source rate of 0 (a time of 0 seconds)
// or an invalid target gives 0 ticks. Returns out, which may be the source.
RationalTime* RationalTime_Rescale(const RationalTime* source, RationalTime* out, const TickRate* rate);

// Seconds as ticks at the rate, rounded to nearest and saturated at the
// 64-bit limits; NaN and an invalid rate give 0 ticks (the rate kept).
RationalTime* RationalTime_FromSecondsAtRate(RationalTime* out, double seconds, const TickRate* rate);

// The four operations on tick counts at one rate, wrapping on overflow; the
// quotient truncates, and INT64_MIN ÷ −1 answers INT64_MIN.
enum class RationalTimeOperation : uint8_t { Add, Subtract, Multiply, Divide };
int64_t RationalTime_CombineTicks(int64_t a, int64_t b, RationalTimeOperation operation);

}  // namespace orrery
