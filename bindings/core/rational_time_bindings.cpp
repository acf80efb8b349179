/*
 * Converts times between seconds, ticks and rates for scripts, and does arithmetic on them. A time
 * is a tick count with a rate and a denominator, and one tick lasts denominator / rate seconds.
 * The fallible entry points hand ValidatedCall a check that reports an argument error, a body that
 * computes the result, and a fallback value. The bodies rely on their check having passed, so a
 * new precondition belongs in the check.
 */
#include "bindings/core/rational_time_bindings.h"

#include <cmath>

#include "core/rational_time.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

constexpr const char kSecondsNaNMessage[] = "The number of seconds is not a number";
constexpr const char kSecondsRangeMessage[] = "The number of seconds is too large to convert to a time";
constexpr const char kInvalidTimeMessage[] = "The time is not valid (its rate denominator is 0)";
constexpr const char kInvalidConversionMessage[] = "The time or the rate to convert to is not valid";
constexpr const char kRateMismatchMessage[] = "The times have different rates";
constexpr const char kDivisionMessage[] = "Division by a zero time or by a time at rate 0";

// Its denominator of 0 makes it a time that the conversions below reject as invalid.
constexpr RationalTime kAllZeroTime{0, 0, 0};

// Returns the outcome of ValidatedCall_Fail so that a check can report and return in one
// expression. The message goes through "%s" and is never read as a format itself.
bool Fail(ScriptError* slot, const char* message) {
    ScriptError built{};
    return ValidatedCall_Fail(slot, *Script_MakeArgumentError(&built, "%s", message));
}

// Compares the fields as they stand, without reducing them: 24/1 and 48/2 count as different
// rates.
bool SameRate(const RationalTime& a, const RationalTime& b) {
    return a.rate == b.rate && a.denominator == b.denominator;
}

bool TickRate_IsValid(const TickRate* rate) { return TickRate_IsValidRate(*rate); }
bool RationalTime_IsValid(const RationalTime* time) { return RationalTime_IsValidTime(*time); }

void RationalTime_FromSeconds(double seconds, const TickRate* rate, RationalTime* out) {
    ValidatedCall(
        out,
        [&](ScriptError* error) {
            // NaN needs its own test, since every comparison with it is false and it would slip
            // past the range check. Infinity is caught by the range check, which also refuses the
            // limit itself.
            if (std::isnan(seconds)) return Fail(error, kSecondsNaNMessage);
            if (std::fabs(seconds) >= kRationalTimeMaxSeconds) return Fail(error, kSecondsRangeMessage);
            return false;
        },
        [&] {
            RationalTime result{};
            return *RationalTime_FromSecondsAtRate(&result, seconds, rate);
        },
        kAllZeroTime);
}

double RationalTime_ToSeconds(const RationalTime* time) {
    const RationalTime value = *time;
    return ValidatedCall(
        [&](ScriptError* error) { return value.denominator == 0 && Fail(error, kInvalidTimeMessage); },
        [&] {
            // The division first, the product last.
            const double factor = value.rate == 0 ? 0.0
                                                  : static_cast<double>(value.denominator) /
                                                        static_cast<double>(value.rate);
            return static_cast<double>(value.ticks) * factor;
        },
        0.0);
}

void RationalTime_ConvertToRate(const RationalTime* time, const TickRate* rate, RationalTime* out) {
    // Both inputs are copied before anything is written, so out may point at the time being
    // converted.
    const RationalTime value = *time;
    const TickRate target = *rate;
    ValidatedCall(
        out,
        [&](ScriptError* error) {
            return (value.denominator == 0 || target.denominator == 0) && Fail(error, kInvalidConversionMessage);
        },
        [&] {
            RationalTime result{};
            return *RationalTime_Rescale(&value, &result, &target);
        },
        kDefaultTime);
}

// Both times at a's rate, then the ticks combined; the quotient of a zero
// divisor is the all-zero time.
RationalTime Combine(const RationalTime& a, const RationalTime& b, RationalTimeOperation operation) {
    const TickRate rate = RationalTime_RateOf(a);
    RationalTime first{}, second{};
    RationalTime_Rescale(&a, &first, &rate);
    RationalTime_Rescale(&b, &second, &rate);
    // Tested after rescaling, on the tick count that would actually be the divisor.
    if (operation == RationalTimeOperation::Divide && second.ticks == 0) return kAllZeroTime;
    // The operation works on tick counts, not seconds, and the result keeps a's rate: adding 10
    // and 4 ticks at 25/1 gives 14 ticks at 25/1.
    return {RationalTime_CombineTicks(first.ticks, second.ticks, operation), a.rate, a.denominator};
}

template <RationalTimeOperation Operation>
void Arithmetic(const RationalTime* a, const RationalTime* b, RationalTime* out) {
    // Copied first so that out may be the same object as either operand.
    const RationalTime first = *a;
    const RationalTime second = *b;
    ValidatedCall(
        out,
        [&](ScriptError* error) {
            // Comes before the rate comparison, so a zero divisor at another rate is reported as a
            // division error. A divisor with ticks but with both rate and denominator 0 is left to
            // the rate comparison.
            if (Operation == RationalTimeOperation::Divide &&
                (second.ticks == 0 || (second.denominator != 0 && second.rate == 0)))
                return Fail(error, kDivisionMessage);
            return !SameRate(first, second) && Fail(error, kRateMismatchMessage);
        },
        [&] { return Combine(first, second, Operation); }, kDefaultTime);
}

// Gives each instantiation a plain name that the table can list; taking the address of the
// reference yields the function itself.
inline constexpr auto& RationalTime_Add = Arithmetic<RationalTimeOperation::Add>;
inline constexpr auto& RationalTime_Subtract = Arithmetic<RationalTimeOperation::Subtract>;
inline constexpr auto& RationalTime_Multiply = Arithmetic<RationalTimeOperation::Multiply>;
inline constexpr auto& RationalTime_Divide = Arithmetic<RationalTimeOperation::Divide>;

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(TickRate_IsValid),         ORRERY_ENTRY_POINT(RationalTime_IsValid),
    ORRERY_ENTRY_POINT(RationalTime_FromSeconds), ORRERY_ENTRY_POINT(RationalTime_ToSeconds),
    ORRERY_ENTRY_POINT(RationalTime_ConvertToRate), ORRERY_ENTRY_POINT(RationalTime_Add),
    ORRERY_ENTRY_POINT(RationalTime_Subtract),    ORRERY_ENTRY_POINT(RationalTime_Multiply),
    ORRERY_ENTRY_POINT(RationalTime_Divide),
};

}  // namespace

BindingTable RationalTime_Bindings() { return kBindings; }

void RationalTime_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
