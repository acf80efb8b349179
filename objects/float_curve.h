// Float curves as scripts own them: a curve allocated on its own (104 bytes,
// label 30), the key operations the script surface needs (insertion that
// answers the new key's index, moves, tangent smoothing, sorting), the
// mapping between the scripts' wrap-mode numbers and the engine's, and a
// content hash. The record itself is the shared blocks' FloatCurve.
#pragma once

#include <cstdint>

#include "objects/entities/shared_block.h"

namespace orrery {

inline constexpr MemoryLabel kFloatCurveLabel = 30;
static_assert(sizeof(FloatCurve) == 104);

// The key a curve is given by time and value: flat, weights of one third.
inline constexpr float kCurveKeyDefaultWeight = 1.0f / 3.0f;

// A new curve (the default state: no keys, caches invalid, wrap modes 2,
// setting 4); destroyed with its keys. Destroying null does nothing.
FloatCurve* FloatCurve_New(const char* file, int line);
void FloatCurve_Delete(FloatCurve* curve, const char* file, int line);

// Replaces the keys with count keys from keys (an empty range for 0):
// assigned, prepared, caches reset, sorted, caches reset.
void FloatCurve_ReplaceKeys(FloatCurve* curve, const FloatCurveKey* keys, uint64_t count);

// Stable sort by time of [first, end).
void Curve_SortKeys(FloatCurveKey* first, FloatCurveKey* end, uint64_t count, int32_t reserved);
// Inserts the key in time order and answers its index; -1, and nothing
// inserted, when a key of that time is already there (a NaN time is never
// equal, so it is inserted, after every key).
int32_t Curve_AddKey(FloatCurve* curve, const FloatCurveKey* key);
// Replaces key index by the key, moved to its place in time order, and
// answers its new index; when another key holds that time the old key stays
// and its index is answered. The index is checked by the caller.
int32_t Curve_MoveKey(FloatCurve* curve, int32_t index, const FloatCurveKey* key);
// Sets both tangents of key index to the slope through its neighbours (one
// side only at the ends, 0 for a single key), scaled by 1 - weight. The
// index is checked by the caller.
void Curve_SmoothTangents(FloatCurve* curve, int32_t index, float weight);

// Wrap modes: scripts number them 0, 2, 4, 8, the engine 3, 1, 0, 2.
int32_t CurveWrap_ToScript(int32_t engine);
int32_t CurveWrap_FromScript(int32_t script);
// Engine values 0, 1 and 3 kept, any other stored as 2.
int32_t CurveWrap_Normalise(int32_t engine);

// h = 17, then h = h * 23 + word over the seven words of every key; 0 for
// a curve without keys.
int32_t FloatCurve_Hash(const FloatCurve* curve);

}  // namespace orrery
