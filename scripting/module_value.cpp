/*
 * Moves tunable values between the native records and the form shared with scripts, and clamps
 * their constants. The mode picks which fields count, and bit 0 of the flags caches whether the
 * value is zero. ModuleValue_Assign leaves that bit stale, so a clamp or
 * ModuleValue_RefreshDerivedFlag has to follow it, while ModuleValue_Init refreshes it itself.
 * Curve pointers are copied and cleared here but never freed. The quad variants follow the same
 * pattern without a flag or clamps.
 */
#include "scripting/module_value.h"

#include <limits>

namespace orrery {
namespace {

// Below the lower bound: the bound; otherwise the smaller of the value and
// the upper bound, a NaN staying NaN.
float ClampOne(float v, float lower, float upper) {
    // Both comparisons are false for NaN, so it falls through to v. -0.0 is not less than 0.0
    // either, and keeps its sign.
    if (v < lower) return lower;
    return upper < v ? upper : v;
}

void ClampTwo(ModuleValue32* value, float lower, float upper) {
    value->second = ClampOne(value->second, lower, upper);
    // Runs between the clamps, so it sees the clamped second and the raw first. Two constants -5
    // and 0 held to [0, 1] both end at 0 with bit 0 clear.
    ModuleValue_RefreshDerivedFlag(value);
    value->first = ClampOne(value->first, lower, upper);
}

}  // namespace

bool ModuleValue_DerivedFlag(const ModuleValue32* value) {
    switch (value->mode) {
        case kModuleValueConstant:
            // first is ignored here, since ModuleValue_Assign may have left an unused minimum in
            // it.
            return value->second == 0.0f;
        case kModuleValueTwoConstants:
            return value->first == 0.0f && value->second == 0.0f;
        default:
            return value->second == 0.0f;  // a curve times zero
    }
}

void ModuleValue_RefreshDerivedFlag(ModuleValue32* value) {
    // Only bit 0 is replaced: flags 0x8001 on a nonzero value become 0x8000.
    value->flags = static_cast<uint16_t>((value->flags & ~1u) | (ModuleValue_DerivedFlag(value) ? 1u : 0u));
}

void ModuleValue_Assign(ModuleValue32* value, const ManagedModuleValue* managed) {
    value->mode = static_cast<uint16_t>(managed->mode);
    // Tests the narrowed mode just stored, so the choice of scalar agrees with the mode later
    // readers see.
    const bool constant = value->mode == kModuleValueConstant || value->mode == kModuleValueTwoConstants;
    // With maximum 8 and multiplier 2, mode 3 stores 8 and mode 1 stores 2.
    value->second = constant ? managed->maximum : managed->multiplier;
    value->first = managed->minimum;
    value->curveA = managed->curveA;
    value->curveB = managed->curveB;
}

void ModuleValue_CopyOut(ManagedModuleValue* out, const ModuleValue32* value) {
    // The constant modes report a multiplier of 1 whatever was assigned, because second holds the
    // maximum there and the multiplier was not kept.
    switch (value->mode) {
        case kModuleValueConstant:
            *out = {0, 1.0f, nullptr, nullptr, 0.0f, value->second};
            break;
        case kModuleValueTwoConstants:
            *out = {3, 1.0f, nullptr, nullptr, value->first, value->second};
            break;
        case kModuleValueCurve:
            *out = {1, value->second, nullptr, value->curveB, 0.0f, 0.0f};
            break;
        // Two curves, and modes outside the enum, pass both references and the multiplier through.
        default:
            *out = {value->mode, value->second, value->curveA, value->curveB, 0.0f, 0.0f};
            break;
    }
}

// Both records refer to the same curves afterwards; the flags come along as they are, not
// recomputed.
void ModuleValue_CopyConstruct(ModuleValue32* destination, const ModuleValue32* source) {
    *destination = *source;
}

void ModuleValue_Init(ModuleValue32* value, int32_t mode, float constantA, float scalar, float third) {
    *value = {};
    value->mode = static_cast<uint16_t>(mode);
    value->first = constantA;
    // Two curves take third and drop scalar; the other modes do the reverse.
    value->second = mode == kModuleValueTwoCurves ? third : scalar;
    ModuleValue_RefreshDerivedFlag(value);
}

void ModuleValue_Destroy(ModuleValue32* value) { value->curveA = value->curveB = nullptr; }

void ModuleValueQuad_Assign(void* start, const ManagedModuleValueQuad* managed) {
    auto* value = static_cast<ModuleValueQuad*>(start);
    value->mode = static_cast<uint16_t>(managed->mode);
    value->curveA = managed->curveA;
    value->curveB = managed->curveB;
    value->quadA = managed->quadA;
    value->quadB = managed->quadB;
}

void ModuleValueQuad_CopyOut(const void* start, ManagedModuleValueQuad* out) {
    const auto* value = static_cast<const ModuleValueQuad*>(start);
    *out = {};
    out->mode = value->mode;
    // Numbering differs from the scalar values: here 2 means two constants and 3 two curves.
    switch (value->mode) {
        case kModuleQuadSecond:
            out->quadB = value->quadB;
            break;
        case kModuleQuadCurve:
        case kModuleQuadCurveAlt:
            out->curveB = value->curveB;
            break;
        case kModuleQuadBoth:
            out->quadA = value->quadA;
            out->quadB = value->quadB;
            break;
        default:
            out->curveA = value->curveA;
            out->curveB = value->curveB;
            break;
    }
}

void ModuleValue_Clamp0ToA(ModuleValue32* value) { ClampTwo(value, 0.0f, kModuleValueLimitA); }
void ModuleValue_Clamp0ToB(ModuleValue32* value) { ClampTwo(value, 0.0f, kModuleValueLimitB); }
void ModuleValue_Clamp0ToC(ModuleValue32* value) { ClampTwo(value, 0.0f, kModuleValueLimitC); }
void ModuleValue_Clamp0ToD(ModuleValue32* value) { ClampTwo(value, 0.0f, kModuleValueLimitD); }
void ModuleValue_Clamp0ToE(ModuleValue32* value) { ClampTwo(value, 0.0f, kModuleValueLimitE); }
void ModuleValue_ClampRangeA(ModuleValue32* value) {
    ClampTwo(value, kModuleValueLowerA, kModuleValueUpperA);
}
void ModuleValue_ClampRangeB(ModuleValue32* value) {
    ClampTwo(value, kModuleValueLowerB, kModuleValueUpperB);
}
void ModuleValue_ClampRangeC(ModuleValue32* value) {
    ClampTwo(value, kModuleValueLowerC, kModuleValueUpperC);
}
// An infinite upper bound never cuts anything, +inf included, so only negative values change.
void ModuleValue_ClampNonNegative(ModuleValue32* value) {
    ClampTwo(value, 0.0f, std::numeric_limits<float>::infinity());
}

void Vector3_ClampComponents(float* values) {
    for (int i = 0; i < 3; ++i) values[i] = ClampOne(values[i], 0.0f, kModuleValueLimitC);
}

}  // namespace orrery
