#pragma once

#include <limits>

#include "math/vector_types.h"

namespace orrery {

// Shared tolerances and limits of the geometry tests. Each is one object in
// constant data (inline variables have a single definition program-wide).

// The unit of interpolation factors: their upper clamp.
inline constexpr float kUnit = 1.0f;

// Small tolerance of determinant and denominator tests.
inline constexpr float epsilonSmall = 1e-6f;

// Direction used when a normalisation fails.
inline constexpr Vector3f fallbackVector{0.0f, 0.0f, 1.0f};

// Components exceed every coordinate: an empty MinMaxBox is {V, -V}.
inline constexpr Vector3f emptyBoxSentinel{std::numeric_limits<float>::infinity(),
                                           std::numeric_limits<float>::infinity(),
                                           std::numeric_limits<float>::infinity()};

// Start value of ray-parameter searches.
inline constexpr float rayDistanceLimit = std::numeric_limits<float>::infinity();

}  // namespace orrery
