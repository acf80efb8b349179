#include "math/int_rect.h"

#include <algorithm>

namespace orrery {

IntRect IntRect_Union(const IntRect& a, const IntRect& b) {
    if (IntRect_IsEmpty(a)) return b;
    if (IntRect_IsEmpty(b)) return a;
    // The far edges in 64 bits: x + width may pass the 32-bit range.
    const int64_t x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    const int64_t right = std::max(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
    const int64_t bottom = std::max(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
    return {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(std::min<int64_t>(right - x, INT32_MAX)),
            static_cast<int32_t>(std::min<int64_t>(bottom - y, INT32_MAX))};
}

}  // namespace orrery
