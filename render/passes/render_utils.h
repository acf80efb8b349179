// Small utilities the render passes share: column-major 4x4 products and
// transforms, colours in the project's colour space, box growth, and array
// helpers.
//
//   float p[3];
//   if (!Matrix4_TransformPoint(m, x, y, z, p)) ...  // point at infinity: p is 0
#pragma once

#include <cstdint>
#include <cstring>

#include "core/labeled_array.h"
#include "math/projection_services.h"

namespace orrery {

// Column-major: element (row r, column c) at index 4c + r.
// out = a x b (out may alias either).
inline void Matrix4_Multiply(const float* a, const float* b, float* out) { Matrix4x4_Multiply(a, b, out); }
inline constexpr float kTransformPointMinW = 1e-7f;
// (M x (x, y, z, 1)).xyz / w; false and a zero point when |w| is not above
// kTransformPointMinW.
bool Matrix4_TransformPoint(const float* m, float x, float y, float z, float out[3]);
void Matrix4_TransformVector4(const float* m, const float in[4], float out[4]);

// In a linear project red, green and blue go from sRGB to linear; alpha
// stays. Otherwise a copy.
void Color_ToActiveSpace(const float in[4], float out[4]);

// Moves the minimum corner of {min x, y, z, max x, y, z} down and the
// maximum up by the value.
inline void Box_Grow(float box[6], float value) {
    for (int i = 0; i < 3; ++i) {
        box[i] -= value;
        box[i + 3] += value;
    }
}
// Whether any of four floats at a stride of four floats is not 0.
inline bool Rect_IsNonZero(const float* values) {
    return values[0] != 0.0f || values[4] != 0.0f || values[8] != 0.0f || values[12] != 0.0f;
}

// Inserts [first, last) at the position (count + n, exact growth).
template <class T>
void LabeledArray_InsertRange(LabeledArray<T>& array, uint64_t position, const T* first, const T* last) {
    const uint64_t n = static_cast<uint64_t>(last - first);
    const uint64_t old = array.count;
    if (position > old) position = old;
    LabeledArray_Resize(array, old + n, true);
    std::memmove(array.data + position + n, array.data + position, (old - position) * sizeof(T));
    std::memcpy(array.data + position, first, n * sizeof(T));
}

}  // namespace orrery
