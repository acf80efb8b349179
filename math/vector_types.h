#pragma once

#include <cstddef>
#include <cstdint>

#include "core/numeric/numeric_conversions.h"  // Vector2f, Vector3f

namespace orrery {

// Plain float records shared by the geometry code. Layouts are fixed because
// renderer records and script structs are copied into them byte for byte.

static_assert(sizeof(Vector2f) == 8);

static_assert(sizeof(Vector3f) == 12);

// Four lanes so that positions, rotations and scales can be processed as one
// SSE register; the fourth lane of a position or scale carries no meaning.
struct alignas(16) Float4 {
    float x, y, z, w;
};
static_assert(sizeof(Float4) == 16);

// Column-major: element (row r, column c) is at index 4c + r; columns 0..2 are
// the basis vectors, column 3 the translation.
struct alignas(16) Matrix4x4f {
    float m[16];
};
static_assert(sizeof(Matrix4x4f) == 64);

}  // namespace orrery
