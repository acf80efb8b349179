// Module values: a constant, a pair of constants, a curve or a pair of curves,
// as the components with many tunable modules keep them, and the clamp
// routines their property setters run after assigning one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

struct AnimationCurve;  // owned elsewhere; module values only refer to curves

enum ModuleValueMode : uint16_t {
    kModuleValueConstant = 0,  // the second constant
    kModuleValueCurve = 1,     // curve B times the second constant
    kModuleValueTwoCurves = 2,
    kModuleValueTwoConstants = 3,
};

struct ModuleValue32 {
    uint16_t reserved;
    uint16_t mode;
    uint16_t flags;  // bit 0: derived flag
    float first;
    float second;  // also the multiplier of the curve modes
    AnimationCurve* curveA;
    AnimationCurve* curveB;
};
static_assert(sizeof(ModuleValue32) == 32);
static_assert(offsetof(ModuleValue32, flags) == 4);
static_assert(offsetof(ModuleValue32, first) == 8);
static_assert(offsetof(ModuleValue32, second) == 12);
static_assert(offsetof(ModuleValue32, curveA) == 16);
static_assert(offsetof(ModuleValue32, curveB) == 24);

// The blittable form shared with scripts.
struct ManagedModuleValue {
    int32_t mode;
    float multiplier;
    AnimationCurve* curveA;
    AnimationCurve* curveB;
    float minimum;
    float maximum;
};
static_assert(sizeof(ManagedModuleValue) == 32);
static_assert(offsetof(ManagedModuleValue, curveA) == 8);
static_assert(offsetof(ManagedModuleValue, minimum) == 24);

// Four floats, the unit of the quad values.
struct ModuleQuad {
    float v[4];
};
static_assert(sizeof(ModuleQuad) == 16);

enum ModuleValueQuadMode : uint16_t {
    kModuleQuadSecond = 0,     // quad B alone
    kModuleQuadCurve = 1,      // reference B alone (also mode 4)
    kModuleQuadBoth = 2,       // quads A and B
    kModuleQuadTwoCurves = 3,  // references A and B
    kModuleQuadCurveAlt = 4,
};

// A value whose constants are colours or other four-float records. The first
// word belongs to the owner's engine side.
struct ModuleValueQuad {
    uint64_t word;
    AnimationCurve* curveA;
    AnimationCurve* curveB;
    ModuleQuad quadA;
    ModuleQuad quadB;
    uint16_t mode;
};
static_assert(offsetof(ModuleValueQuad, curveA) == 8);
static_assert(offsetof(ModuleValueQuad, curveB) == 16);
static_assert(offsetof(ModuleValueQuad, quadA) == 24);
static_assert(offsetof(ModuleValueQuad, quadB) == 40);
static_assert(offsetof(ModuleValueQuad, mode) == 56);
static_assert(sizeof(ModuleValueQuad) == 64);

// The blittable form shared with scripts.
struct ManagedModuleValueQuad {
    int32_t mode;
    int32_t padding;
    AnimationCurve* curveA;
    AnimationCurve* curveB;
    ModuleQuad quadA;
    ModuleQuad quadB;
};
static_assert(sizeof(ManagedModuleValueQuad) == 56);
static_assert(offsetof(ManagedModuleValueQuad, curveA) == 8);
static_assert(offsetof(ManagedModuleValueQuad, curveB) == 16);
static_assert(offsetof(ManagedModuleValueQuad, quadA) == 24);
static_assert(offsetof(ManagedModuleValueQuad, quadB) == 40);

// Clamp bounds (module data).
inline constexpr float kModuleValueLimitA = 1.0f;
inline constexpr float kModuleValueLimitB = 10.0f;
inline constexpr float kModuleValueLimitC = 100.0f;
inline constexpr float kModuleValueLimitD = 1000.0f;
inline constexpr float kModuleValueLimitE = 100000.0f;
inline constexpr float kModuleValueLowerA = -1.0f;
inline constexpr float kModuleValueUpperA = 1.0f;
inline constexpr float kModuleValueLowerB = -180.0f;
inline constexpr float kModuleValueUpperB = 180.0f;
inline constexpr float kModuleValueLowerC = -1.0f;
inline constexpr float kModuleValueUpperC = kModuleValueLimitD;

// True when the value is identically zero: no curve and zero constants.
bool ModuleValue_DerivedFlag(const ModuleValue32* value);
// Copies the managed form in: mode, both references and constant A as given,
// the scalar from maximum in the constant modes (0 and 3) and from the
// multiplier otherwise. What the mode does not use is kept as given; the
// caller refreshes the derived flag or clamps afterwards.
void ModuleValue_Assign(ModuleValue32* value, const ManagedModuleValue* managed);
// The managed form of a value, by mode: what the mode does not use reads as
// zero or null, whatever the native record keeps.
void ModuleValue_CopyOut(ManagedModuleValue* out, const ModuleValue32* value);
void ModuleValue_CopyConstruct(ModuleValue32* destination, const ModuleValue32* source);
// A value of the mode with constant A, the scalar and a third float that the
// two-reference modes keep as the scalar too; no references, flag refreshed.
void ModuleValue_Init(ModuleValue32* value, int32_t mode, float constantA, float scalar, float third);
void ModuleValue_Destroy(ModuleValue32* value);

// start is the record's first word, one word before reference A. Mode,
// references and quads are copied as given.
void ModuleValueQuad_Assign(void* start, const ManagedModuleValueQuad* managed);
// By mode: 0 quad B, 1 and 4 reference B, 2 both quads, 3 both references;
// the rest reads as zero or null.
void ModuleValueQuad_CopyOut(const void* start, ManagedModuleValueQuad* out);

// Second constant clamped, derived flag recomputed into bit 0, then first
// constant clamped. NaN and -0.0 pass unchanged.
void ModuleValue_Clamp0ToA(ModuleValue32* value);
void ModuleValue_Clamp0ToB(ModuleValue32* value);
void ModuleValue_Clamp0ToC(ModuleValue32* value);
void ModuleValue_Clamp0ToD(ModuleValue32* value);
void ModuleValue_Clamp0ToE(ModuleValue32* value);
void ModuleValue_ClampRangeA(ModuleValue32* value);
void ModuleValue_ClampRangeB(ModuleValue32* value);
void ModuleValue_ClampRangeC(ModuleValue32* value);
void ModuleValue_ClampNonNegative(ModuleValue32* value);
void ModuleValue_RefreshDerivedFlag(ModuleValue32* value);
// Each of three floats held to [0, limit C]; NaN stays.
void Vector3_ClampComponents(float* values);

}  // namespace orrery
