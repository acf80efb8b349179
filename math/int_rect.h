// Integer rectangles {x, y, width, height}; one with a width or height of 0
// or less is empty.
#pragma once

#include <cstdint>

namespace orrery {

struct IntRect {
    int32_t x, y, width, height;
    bool operator==(const IntRect&) const = default;
};
static_assert(sizeof(IntRect) == 16);

inline bool IntRect_IsEmpty(const IntRect& r) { return r.width <= 0 || r.height <= 0; }

// The smallest rectangle holding both; an empty one gives the other (a when
// both are empty). Far edges past the 32-bit range saturate.
IntRect IntRect_Union(const IntRect& a, const IntRect& b);

}  // namespace orrery
