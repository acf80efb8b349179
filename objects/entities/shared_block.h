// Copy-on-write settings shared by several components: a reference-counted
// 320-byte block holding a float curve, a colour gradient and a few plain
// settings. A setter makes the block unique before it writes, stores the
// result back into its holder field, writes, then runs the change
// notification.
//
//   holder->block = SharedBlock320_MakeUnique(holder->block);
//   SharedBlock320_SetCurveEndValue(holder->block, v);
//   ChangeNotify_Fire(holder);
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "objects/identity/engine_object.h"

namespace orrery {

// First word 0 and second word +infinity mark the record invalid.
struct CurveCacheRecord {
    uint32_t first;
    float second;
    uint8_t rest[20];
};
static_assert(sizeof(CurveCacheRecord) == 28);

struct FloatCurveKey {
    float time;
    float value;
    float inSlope;
    float outSlope;
    int32_t weightedMode;
    float inWeight;
    float outWeight;
};
static_assert(sizeof(FloatCurveKey) == 28);

struct FloatCurve {
    CurveCacheRecord cache[2];
    LabeledArray<FloatCurveKey> keys;  // in time order
    uint32_t modes[3];
};

struct GradientColor {
    float r, g, b, a;
};

struct ColorGradient {
    GradientColor colors[8];  // colour key i uses r, g, b; alpha key j uses a
    uint16_t colorTimes[8];   // 0 start .. 0xFFFF end
    uint16_t alphaTimes[8];
    uint8_t colorKeyCount;
    uint8_t alphaKeyCount;
    uint8_t trailing[2];
};
static_assert(sizeof(ColorGradient) == 164);

struct SharedBlock320 {
    RefCountedHeader header;
    float curveScale;
    FloatCurve curve;
    ColorGradient gradient;
    int32_t settings[4];
    float pair[2];
    float setting5;
    uint8_t flag;
};
static_assert(sizeof(SharedBlock320) == 320);
static_assert(offsetof(SharedBlock320, curveScale) == 8);
static_assert(offsetof(SharedBlock320, gradient) == 120);
static_assert(offsetof(SharedBlock320, flag) == 312);

// Scale between colour bytes and gradient floats.
inline constexpr float kColorByteScale = 255.0f;

// A new block with count 1 under `label`, everything zero, curve keys empty.
SharedBlock320* SharedBlock320_Create(uint16_t label);
// The block itself when unshared; else a copy with count 1 (the old block
// loses one reference).
SharedBlock320* SharedBlock320_MakeUnique(SharedBlock320* block);
void SharedBlock320_Release(SharedBlock320* block);

void SharedBlock320_SetCurveEndValue(SharedBlock320* block, float value);
void SharedBlock320_SetGradientEndColor(SharedBlock320* block, const uint8_t color[4]);
// A holder's curve-scale setter: exact compare, make unique, store, notify.
void SharedBlock320Holder_SetCurveScale(EngineObject* holder, SharedBlock320** block, float value);

void FloatCurve_Invalidate(FloatCurve* curve);
// Adds a key in time order (after keys of equal time) and invalidates the caches.
void FloatCurve_AddKey(FloatCurve* curve, const FloatCurveKey& key);
void FloatCurve_CopyConstruct(FloatCurve* destination, const FloatCurve& source);
FloatCurve* FloatCurve_CopyAssign(FloatCurve* destination, const FloatCurve& source);

// A new curve's state in place: caches reset, no keys (key storage under
// label 77), wrap modes 2 and 2 and the third setting 4.
inline constexpr MemoryLabel kFloatCurveKeyLabel = 77;
void FloatCurve_InitDefault(FloatCurve* curve);
// Frees the key storage; the curve itself stays where it is.
void FloatCurve_FreeKeys(FloatCurve* curve);
// Same keys, field for field (times and values compared as floats).
bool Curve_KeysEqual(const FloatCurve& a, const FloatCurve& b);
// Brings the caches in line with a replaced key list: keys in time order,
// caches reset.
void Curve_PrepareKeys(FloatCurve* curve);
// Multiplies every key time by factor, then resets the caches.
void FloatCurve_ScaleTime(FloatCurve* curve, float factor);
// Makes the curve the constant value: two flat keys at times 0 and 1 (one
// key kept as is when the curve has exactly one), caches reset.
void FloatCurve_SetConstant(FloatCurve* curve, float value);
ColorGradient* ColorGradient_CopyAssign(ColorGradient* destination, const ColorGradient& source);

}  // namespace orrery
