// Small routines the 2D component bindings share: sanitising and testing
// angle arcs and value ranges, 2D vectors and capsules, direction validity,
// record-block copies, a total count over nested arrays, and the entry points
// of the global module state. Angles are in degrees.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"  // Vector2f
#include "services/hooks/hook_registry.h"

namespace orrery {

struct ArcRangeSettings {
    uint8_t enabled;
    uint8_t invert;
    uint8_t reserved[2];
    float rangeMinimum;
    float rangeMaximum;
    float arcStart;
    float arcEnd;
};

// Module data of the sanitiser and the tests.
inline constexpr float kRangeSpecialA = -3.402823466e38f;  // "unset" markers
inline constexpr float kRangeSpecialB = 3.402823466e38f;
inline constexpr float kRangeDefaultMinimum = 0.0f;
inline constexpr float kRangeDefaultMaximum = 1.0f;
inline constexpr float kArcDefaultEnd = 360.0f;
inline constexpr float kArcTurn = 360.0f;             // T
inline constexpr float kArcPeriod = 360.0f;           // P
inline constexpr float kArcLowerBound = -360.0f;      // L
inline constexpr float kArcTestLowerBound = -360.0f;  // L2
inline constexpr float kVector2Epsilon = 1e-5f;
inline constexpr float kDirectionEpsilon = 1e-3f;
inline constexpr float kDirectionScalarLimit = 1e6f;
inline constexpr float kCapsuleFactor1 = 1.0f;
inline constexpr float kCapsuleFactor2 = 0.5f;
inline constexpr float kCapsuleFactor3 = 1e-4f;
// The global minimum-distance setting the capsule routine reads.
extern float g_capsuleMinimumDistance;

struct Capsule2D {
    Vector2f a, b;
    float radius;
};
struct Direction2D {
    float x, y, scalar;
};
struct QuadRecord {
    uint32_t word;
    float values[3];
};
static_assert(sizeof(QuadRecord) == 16);

void RangeAndArc_Sanitize(ArcRangeSettings* settings);
// True when the angle lies outside the arc (inverted when invert is set);
// false for a disabled record.
bool NormalAngle_IsFiltered(const ArcRangeSettings* settings, float angle);
Vector2f Vector2_NormalizedOrZero(Vector2f v);
float Vector2_DistanceSquared(Vector2f p, Vector2f q);
Capsule2D* Capsule2D_EnsureMinimumLength(const Capsule2D* in, Capsule2D* out);
bool Direction2D_IsValid(const Direction2D* direction);
QuadRecord* QuadRecordBlock45_Copy(QuadRecord* destination, const QuadRecord* source);
QuadRecord* QuadRecordBlock24_Copy(QuadRecord* destination, const QuadRecord* source);
uint64_t LabeledArrayArray_TotalCount(const LabeledArray<LabeledArray<int32_t>>* arrays);

// The global module state: its settings part and a 64-bit value.
struct GlobalModuleSettings {
    uint8_t flag;
};
struct GlobalModuleState {
    GlobalModuleSettings settings;
    uint64_t value;
};
extern GlobalModuleState g_globalModuleState;
// What the 2D module does with its settings: the operation GlobalModuleState_Run
// runs, and the apply after a changed flag. The 2D physics module installs
// both: the operation moves the worlds' bodies to their entities'
// transforms, the flag syncs them before every query, and the value counts
// the bodies the syncs moved.
struct GlobalModuleStateHooks {
    void (*operation)(GlobalModuleSettings* settings);
    void (*apply)(GlobalModuleSettings* settings);
};
extern HookSlot<GlobalModuleStateHooks> g_globalModuleStateHooks;
void GlobalModuleState_InstallHooks(const GlobalModuleStateHooks& hooks);
void GlobalModuleState_UninstallHooks();
void GlobalModuleState_Run();
void GlobalModuleState_SetFlag(bool flag);
uint64_t GlobalModuleState_GetValue();

}  // namespace orrery
