// Small numeric operations shared by property setters, binding entry points
// and data readers: colour bytes, rectangle rounding, the sRGB curves, vector
// and quaternion normalisation, a tolerant float comparison, a sectioned
// sorted index and a few word and flag helpers. Pure unless an output is named.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/numeric/half_float.h"

namespace orrery {

struct ColorRGBAf {
    float r, g, b, a;
};
struct ColorRGBA32 {
    uint8_t r, g, b, a;
};
struct RectF {
    float x, y, width, height;
};
struct RectInt {
    int32_t x, y, width, height;
};
struct Vector2f {
    float x, y;
};
struct Vector3f {
    float x, y, z;
};
struct Quaternionf {
    float x, y, z, w;
};
static_assert(sizeof(ColorRGBA32) == 4 && sizeof(RectInt) == 16 && sizeof(Quaternionf) == 16);

// One rule normalises every rotation of the engine: q / sqrt(s) when the
// squared length s is strictly above NormalizeThreshold, else QuaternionFallback.
inline constexpr float NormalizeThreshold = 1e-12f;
// Smallest length of a vector that is still divided by when it is normalised.
inline constexpr float kNormalizeEpsilon = 1e-5f;
inline constexpr Quaternionf QuaternionFallback{0.0f, 0.0f, 0.0f, 1.0f};

ColorRGBA32* Color_ToBytesClamped(ColorRGBA32* out, const ColorRGBAf* color);
void Color_ToBytesClampedInto(ColorRGBA32* out, const ColorRGBAf* color);
RectInt* Rect_RoundToInt(RectInt* out, const RectF* rect);

float Srgb_ToLinear(float value);
float Srgb_FromLinear(float value);

Vector3f* Vector3_NormalizeOr(Vector3f* out, const Vector3f* vector, const Vector3f* fallback);
// NaN lengths take the fallback too. Inline: rotation loops call it per
// element.
inline Quaternionf* Quaternion_Normalize(Quaternionf* out, const Quaternionf* q) {
    const float s = q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w;
    if (NormalizeThreshold < s) {
        const float length = std::sqrt(s);
        *out = {q->x / length, q->y / length, q->z / length, q->w / length};
    } else {
        *out = QuaternionFallback;
    }
    return out;
}
// Rotates vector by the rotation matrix of {x, y, z, w}; a non-unit
// quaternion is not renormalised, so it scales the result.
Vector3f* Quaternion_RotateVector(Vector3f* out, const Quaternionf* rotation, const Vector3f* vector);
Quaternionf* Quaternion_Nlerp(Quaternionf* out, const Quaternionf* a, const Quaternionf* b, float t);
Vector3f* Vector3_Copy(Vector3f* out, const Vector3f* vector);

// Truncation toward zero as x86 converts: NaN and values outside int32 give
// 0x80000000, by explicit test rather than undefined behaviour.
inline int32_t Float_TruncateToInt32(float v) {
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Equal within 10 units in the last place; +0 equals -0, NaN equals nothing.
bool FloatUlpsEqual(float a, float b);
int32_t Int32_Abs(int32_t value);

// Values sorted ascending within each of four sections, with parallel 8-byte
// entries whose low 28 bits of the first word are an id.
struct SortedIndex {
    const int32_t* values;
    const uint32_t* entries;  // two words per entry
    int64_t sectionOffsets[5];
    uint64_t idBases[4];
};
int64_t SortedIndexRange_Find(const SortedIndex* index, int32_t value, int section);
int32_t SortedIndex_FindId0(const SortedIndex* index, int32_t value);
int32_t SortedIndex_FindId1(const SortedIndex* index, int32_t value);
int32_t SortedIndex_FindId2(const SortedIndex* index, int32_t value);
int32_t SortedIndex_FindId3(const SortedIndex* index, int32_t value);

// Two 16-bit ids; 0xFFFE and 0xFFFF both mean none.
struct ShortIdPair {
    uint16_t first;
    uint16_t second;
};
bool IdPair_HasAny(const ShortIdPair* pair);

uint32_t Flags_Union(uint32_t a, uint32_t b);
uint32_t* Word_Clear(uint32_t* word);
bool Word_IsSet(const uint32_t* word);
bool FlagArray_Test(const uint32_t* words, int32_t index);
void StridedCall(void* address, ptrdiff_t stride, size_t count, void (*function)(void*));

// A raw 8-byte trace value as a signed 64-bit integer by its data type: 1
// and 2 signed 32-bit, 3 unsigned 32-bit, 4 and 5 the 64-bit value, 6 a
// 32-bit and 7 a 64-bit float truncated toward zero (saturated, NaN as 0);
// any other type 0.
inline int64_t TraceValue_ToInt64(const void* raw, uint8_t dataType) {
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    float f32;
    double f64;
    auto truncate = [](double v) -> int64_t {
        if (!(v == v)) return 0;
        if (v >= 9223372036854775807.0) return INT64_MAX;
        if (v <= -9223372036854775808.0) return INT64_MIN;
        return static_cast<int64_t>(v);
    };
    switch (dataType) {
        case 1:
        case 2:
            __builtin_memcpy(&i32, raw, 4);
            return i32;
        case 3:
            __builtin_memcpy(&u32, raw, 4);
            return u32;
        case 4:
        case 5:
            __builtin_memcpy(&i64, raw, 8);
            return i64;
        case 6:
            __builtin_memcpy(&f32, raw, 4);
            return truncate(f32);
        case 7:
            __builtin_memcpy(&f64, raw, 8);
            return truncate(f64);
        default:
            return 0;
    }
}

}  // namespace orrery
