#pragma once

#include <limits>

#include "math/vector_types.h"

namespace orrery {

// Shared tolerances and limits of the geometry tests. Each is one object in
// constant data (inline variables have a single definition program-wide).

// The unit of interpolation factors: their upper clamp.
inline constexpr float kUnit = 1.0f;

// The tolerance of the angle-axis tests (kNormalizeEpsilon, the smallest
// length still divided by, is the core's).
inline constexpr float kAxisEpsilon = 1e-6f;

// Degrees to half an angle in radians: angle x K1 / K2, doubled, x K3.
struct HalfTurnScale {
    float k1, k2, k3;
};
inline constexpr HalfTurnScale kHalfTurnScale{3.14159265358979f, 180.0f, 0.25f};

// Noise in [-1, 1] mapped to [0, 1]: (n + K4) / K5.
inline constexpr float kNoiseOffset = 1.0f;
inline constexpr float kNoiseRange = 2.0f;

// The axis of a rotation that has none, and the forward direction look
// rotations fall back to turning.
inline constexpr Vector3f kFallbackAxis{1.0f, 0.0f, 0.0f};
inline constexpr Vector3f kForwardAxis{0.0f, 0.0f, 1.0f};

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
