#include "scripting/numeric_value.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace orrery {
namespace {

template <class T>
T Load(const void* value) {
    T result;
    std::memcpy(&result, value, sizeof result);
    return result;
}

int64_t TruncateToInt64(double v) {
    if (std::isnan(v)) return 0;
    // 2^63 is exact in double; anything at or past it does not fit.
    if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (v < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

}  // namespace

int64_t NumericValue_ToInt64(const void* value, NumericTypeCode code) {
    switch (code) {
        case 1:
        case 2:
            return Load<int32_t>(value);
        case 3:
            return Load<uint32_t>(value);
        case 4:
        case 5:
            return Load<int64_t>(value);
        case 6:
            return TruncateToInt64(Load<float>(value));
        case 7:
            return TruncateToInt64(Load<double>(value));
        default:
            return 0;
    }
}

}  // namespace orrery
