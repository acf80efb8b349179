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
// Copies the managed form in (the constants from minimum and maximum, the
// multiplier for the curve modes) and recomputes the derived flag.
void ModuleValue_Assign(ModuleValue32* value, const ManagedModuleValue* managed);
// The managed form of a value, by mode.
void ModuleValue_ToManaged(const ModuleValue32* value, ManagedModuleValue* out);
void ModuleValue_Destroy(ModuleValue32* value);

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
void Float3_Clamp0ToC(float* values);

}  // namespace orrery
