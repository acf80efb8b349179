/*
 * Cleans up and tests angle arcs, guards 2D vectors, capsules and directions against degenerate
 * values, and holds the global module state with its hooks. RangeAndArc_Sanitize brings a settings
 * record into the form that NormalAngle_IsFiltered reads, and both reduce angles with the same
 * Wrap helper. The capsule routine depends on the global minimum distance and on the vector
 * normaliser. The module state functions share one global record, whose settings are handed to the
 * hooks.
 */
#include "scripting/binding_2d_values.h"

#include <cmath>
#include <utility>

namespace orrery {

float g_capsuleMinimumDistance = 0.01f;
GlobalModuleState g_globalModuleState{};
ORRERY_HOOK_SLOT(GlobalModuleStateHooks, g_globalModuleStateHooks, GlobalModuleState,
                 ORRERY_HOOK_FIELD(GlobalModuleStateHooks, operation),
                 ORRERY_HOOK_FIELD(GlobalModuleStateHooks, apply))

namespace {

// Rounds toward zero.
float IntegralPart(float x) { return std::trunc(x); }

// The result keeps the sign of the value, because the quotient is cut toward zero: 725 becomes 5,
// but -400 becomes -40, not 320. Callers that need a non-negative angle add a turn themselves.
float Wrap(float value, float period) { return value - IntegralPart(value / period) * period; }

bool OutsideBounds(float value, float lower, float upper) { return value < lower || value > upper; }

}  // namespace

void RangeAndArc_Sanitize(ArcRangeSettings* s) {
    // Both markers are looked for in both fields. A NaN matches neither and also fails the swap
    // test below, so it stays where it is.
    if (s->rangeMinimum == kRangeSpecialA || s->rangeMinimum == kRangeSpecialB)
        s->rangeMinimum = kRangeDefaultMinimum;
    if (s->rangeMaximum == kRangeSpecialA || s->rangeMaximum == kRangeSpecialB)
        s->rangeMaximum = kRangeDefaultMaximum;
    if (s->rangeMinimum > s->rangeMaximum) std::swap(s->rangeMinimum, s->rangeMaximum);

    if (!std::isfinite(s->arcStart)) s->arcStart = 0.0f;
    if (!std::isfinite(s->arcEnd)) s->arcEnd = kArcDefaultEnd;
    // Non-finite ends have been replaced by now, so the span is a usable number. A span of a turn
    // or more becomes exactly 0 to 360 and needs no wrapping.
    if (std::fabs(s->arcEnd - s->arcStart) >= kArcTurn) {
        s->arcStart = 0.0f;
        s->arcEnd = 360.0f;
        return;
    }
    if (s->arcStart > s->arcEnd) std::swap(s->arcStart, s->arcEnd);
    // Whichever end is wrapped, the other moves by the same amount, which keeps the span. From 300
    // to 500, the end wraps to 140 and the start follows to -60; this arc through zero keeps its
    // negative start.
    if (OutsideBounds(s->arcStart, kArcLowerBound, kArcTurn)) {
        const float wrapped = Wrap(s->arcStart, kArcTurn);
        s->arcEnd += wrapped - s->arcStart;
        s->arcStart = wrapped;
    }
    if (OutsideBounds(s->arcEnd, kArcLowerBound, kArcTurn)) {
        const float wrapped = Wrap(s->arcEnd, kArcTurn);
        s->arcStart += wrapped - s->arcEnd;
        s->arcEnd = wrapped;
    }
    if (s->arcStart < 0.0f && s->arcEnd < 0.0f) {
        s->arcStart += kArcTurn;
        s->arcEnd += kArcTurn;
    }
}

bool NormalAngle_IsFiltered(const ArcRangeSettings* s, float angle) {
    if (!s->enabled) return false;
    // Into [0, one turn): atan2 hands negative angles, and the range tests
    // below read the angle as lying within the first turn.
    float a = Wrap(angle, kArcPeriod);
    if (a < 0.0f) a += kArcPeriod;
    float lo = s->arcStart < kArcTestLowerBound ? kArcTestLowerBound : std::fmin(s->arcStart, kArcPeriod);
    float hi = s->arcEnd < 0.0f ? 0.0f : std::fmin(s->arcEnd, kArcPeriod);
    if (lo > hi) std::swap(lo, hi);
    bool outside = a < lo || a > hi;
    // With a negative start the arc runs through zero, and its negative part appears at the top of
    // the turn. For -20 to 20, the angles outside lie strictly between 20 and 340, so 350 is
    // inside and 90 is not.
    if (lo < 0.0f) outside = a > hi && a != 0.0f && a < lo + kArcTurn;
    return s->invert ? !outside : outside;
}

Vector2f Vector2_NormalizedOrZero(Vector2f v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A NaN length fails this comparison, so NaN input comes out as NaN and not as zero.
    if (length < kVector2Epsilon) return {0.0f, 0.0f};
    const float scale = 1.0f / length;
    return {v.x * scale, v.y * scale};
}

float Vector2_DistanceSquared(Vector2f p, Vector2f q) {
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    return dx * dx + dy * dy;
}

Capsule2D* Capsule2D_EnsureMinimumLength(const Capsule2D* in, Capsule2D* out) {
    const Vector2f d{in->b.x - in->a.x, in->b.y - in->a.y};
    const float m = g_capsuleMinimumDistance * kCapsuleFactor1;
    const float lengthSquared = d.x * d.x + d.y * d.y;
    if (lengthSquared > m * m) {
        *out = *in;
        return out;
    }
    // This is half the new length. With the default minimum of 0.01 it is 0.0051, which puts the
    // ends 0.0102 apart, just over the minimum.
    const float s = g_capsuleMinimumDistance * kCapsuleFactor1 * kCapsuleFactor2 + kCapsuleFactor3;
    Vector2f offset{0.0f, s};
    // A squared length above 1e-5 means a length above about 0.003, far over the normaliser's own
    // cutoff, so the direction cannot come back as zero. Shorter segments use the y axis.
    if (lengthSquared > kVector2Epsilon) {
        const Vector2f n = Vector2_NormalizedOrZero(d);
        offset = {n.x * s, n.y * s};
    }
    // Read before out is written, so in and out may be the same capsule.
    const float radius = in->radius;
    *out = {offset, {-offset.x, -offset.y}, radius};
    return out;
}

bool Direction2D_IsValid(const Direction2D* d) {
    if (!std::isfinite(d->x) || !std::isfinite(d->y) || !std::isfinite(d->scalar)) return false;
    // The tolerance applies to the squared length. Components so large that their squares overflow
    // give infinity here and are refused.
    if (!(std::fabs(1.0f - (d->x * d->x + d->y * d->y)) < kDirectionEpsilon)) return false;
    return !std::isnan(d->scalar) && std::fabs(d->scalar) < kDirectionScalarLimit;
}

QuadRecord* QuadRecordBlock45_Copy(QuadRecord* destination, const QuadRecord* source) {
    // The length is fixed, so both pointers must have room for 45 records.
    for (int i = 0; i < 45; ++i) destination[i] = source[i];
    return destination;
}

QuadRecord* QuadRecordBlock24_Copy(QuadRecord* destination, const QuadRecord* source) {
    for (int i = 0; i < 24; ++i) destination[i] = source[i];
    return destination;
}

uint64_t LabeledArrayArray_TotalCount(const LabeledArray<LabeledArray<int32_t>>* arrays) {
    uint64_t total = 0;
    for (const LabeledArray<int32_t>& inner : *arrays) total += inner.count;
    return total;
}

void GlobalModuleState_Run() {
    g_globalModuleStateHooks.Call(&GlobalModuleStateHooks::operation, &g_globalModuleState.settings);
}

void GlobalModuleState_SetFlag(bool flag) {
    const uint8_t value = flag ? 1 : 0;
    if (g_globalModuleState.settings.flag == value) return;
    // Stored before the hook is called, so the hook sees the new flag in the settings it receives.
    g_globalModuleState.settings.flag = value;
    g_globalModuleStateHooks.Call(&GlobalModuleStateHooks::apply, &g_globalModuleState.settings);
}

uint64_t GlobalModuleState_GetValue() { return g_globalModuleState.value; }

}  // namespace orrery
