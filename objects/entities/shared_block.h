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
#include "objects/identity/held_objects.h"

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

// The curves scripts own are allocated on their own and held by address
// (objects/float_curve.h); curves embedded in blocks are never entered.
inline constexpr HeldKind kFloatCurveHeld{"curve"};

struct FloatCurve {
    static constexpr const HeldKind& kHeldByScripts = kFloatCurveHeld;
    CurveCacheRecord cache[2];
    LabeledArray<FloatCurveKey> keys;  // in time order
    uint32_t modes[3];
};

struct GradientColor {
    float r, g, b, a;
};

inline constexpr int32_t kGradientMaxKeys = 8;

// Scripts own gradients as plain records (no destructor) allocated on their
// own under label 12 with alignment 16 and hold them by address; those are
// entered from ColorGradient_Allocate to ColorGradient_Free. The gradients
// shared blocks and components embed are never entered.
inline constexpr HeldKind kColorGradientHeld{"colour gradient"};

struct ColorGradient {
    static constexpr const HeldKind& kHeldByScripts = kColorGradientHeld;
    GradientColor colors[kGradientMaxKeys];  // colour key i uses r, g, b; alpha key j uses a
    uint16_t colorTimes[kGradientMaxKeys];   // 0 start .. 0xFFFF end
    uint16_t alphaTimes[kGradientMaxKeys];
    uint8_t colorKeyCount;
    uint8_t alphaKeyCount;
    uint8_t mode;        // 0 blends, 1 steps, any other value the third evaluation
    int8_t colorSpace;   // kept as given
};
static_assert(sizeof(ColorGradient) == 164);
static_assert(offsetof(ColorGradient, colorTimes) == 128);
static_assert(offsetof(ColorGradient, alphaTimes) == 144);
static_assert(offsetof(ColorGradient, colorKeyCount) == 160);
static_assert(offsetof(ColorGradient, colorSpace) == 163);
inline constexpr MemoryLabel kColorGradientLabel = 12;
inline constexpr size_t kColorGradientAlignment = 16;

// Keys as scripts pass them: times in 0..1.
struct GradientColorKey {
    GradientColor color;  // alpha not used
    float time;
};
static_assert(sizeof(GradientColorKey) == 20);
struct GradientAlphaKey {
    float alpha;
    float time;
};
static_assert(sizeof(GradientAlphaKey) == 8);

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

// The strip renderers' drawing style is this block: width scale, width
// curve, colour gradient, the four style integers, the pair, the float and
// the flag, shared copy-on-write between the strips that use it.
using StripStyle = SharedBlock320;
inline constexpr MemoryLabel kStripStyleLabel = 94;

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
// The end-of-strip writes: the last width key (a key at time 1 added when
// the curve has fewer than two) and the last colour and alpha keys.
inline void StripStyle_SetEndWidthValue(StripStyle* style, float value) { SharedBlock320_SetCurveEndValue(style, value); }
inline void StripStyle_SetEndColor(StripStyle* style, const uint8_t color[4]) {
    SharedBlock320_SetGradientEndColor(style, color);
}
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

// Storage for a gradient a script owns, entered as held; its contents are
// the caller's to set. Null when the allocator refuses.
ColorGradient* ColorGradient_Allocate(const char* file, int line);
// Leaves and frees a gradient from ColorGradient_Allocate; null is ignored.
void ColorGradient_Free(ColorGradient* gradient, const char* file, int line);

// A fresh gradient: opaque white from 0 to 1 (two colour and two alpha keys),
// mode 0, colour space 0.
void ColorGradient_Init(ColorGradient* gradient);
// Same pointer: true; one null: false. Then mode, the counts and the colour
// space, the times up to each count, and the colour slots up to the larger
// count; slots past both counts are not compared.
bool ColorGradient_Equals(const ColorGradient* a, const ColorGradient* b);
// Copies count keys into buffer in time order (equal times keep their
// order) and returns count, or -1 for a key list the gradient cannot hold:
// a negative count, more than eight keys, no keys behind a positive count,
// or a time that is not a number.
int32_t ColorGradient_ImportColorKeys(const GradientColorKey* keys, int32_t count,
                                      GradientColorKey buffer[kGradientMaxKeys]);
int32_t ColorGradient_ImportAlphaKeys(const GradientAlphaKey* keys, int32_t count,
                                      GradientAlphaKey buffer[kGradientMaxKeys]);
// Writes the first min(key count, capacity) keys into out.
void ColorGradient_ExportColorKeys(const ColorGradient* gradient, GradientColorKey* out, int32_t capacity);
void ColorGradient_ExportAlphaKeys(const ColorGradient* gradient, GradientAlphaKey* out, int32_t capacity);
// Stores imported keys (at most eight are taken): times clamped to 0..1 in
// the 16-bit fixed point, colour keys into the red, green and blue of their
// slots, alpha keys into the alpha.
void ColorGradient_SetColorKeys(ColorGradient* gradient, const GradientColorKey* keys, int32_t count);
void ColorGradient_SetAlphaKeys(ColorGradient* gradient, const GradientAlphaKey* keys, int32_t count);

}  // namespace orrery
