#include "objects/entities/curve_evaluate.h"

#include <cmath>

namespace orrery {

namespace {

constexpr float kGradientTimeScale = 1.0f / 65535.0f;

// Value of one channel over the keys: times in 0..0xFFFF, values read by `value`.
template <class Value>
float GradientChannel(const uint16_t* times, int count, float t, bool fixed, Value value) {
    if (count <= 0) return 1.0f;
    if (count > 8) count = 8;
    const float first = times[0] * kGradientTimeScale;
    if (t <= first) return value(0);
    for (int i = 1; i < count; ++i) {
        const float b = times[i] * kGradientTimeScale;
        if (t > b) continue;
        if (fixed) return value(i);
        const float a = times[i - 1] * kGradientTimeScale;
        const float f = b > a ? (t - a) / (b - a) : 1.0f;
        return value(i - 1) + (value(i) - value(i - 1)) * f;
    }
    return value(count - 1);
}

void EvaluateGradient(const ColorGradient* g, GradientColor* out, float t, bool fixed) {
    if (g == nullptr) {
        *out = {1.0f, 1.0f, 1.0f, 1.0f};
        return;
    }
    const int colors = g->colorKeyCount;
    out->r = GradientChannel(g->colorTimes, colors, t, fixed, [g](int i) { return g->colors[i].r; });
    out->g = GradientChannel(g->colorTimes, colors, t, fixed, [g](int i) { return g->colors[i].g; });
    out->b = GradientChannel(g->colorTimes, colors, t, fixed, [g](int i) { return g->colors[i].b; });
    out->a =
        GradientChannel(g->alphaTimes, g->alphaKeyCount, t, fixed, [g](int i) { return g->colors[i].a; });
}

}  // namespace

float Curve_Evaluate(const FloatCurve* curve, float t, int32_t) {
    if (curve == nullptr || curve->keys.count == 0) return 0.0f;
    const FloatCurveKey* keys = curve->keys.data;
    const uint64_t count = curve->keys.count;
    if (!(t > keys[0].time)) return keys[0].value;
    if (t >= keys[count - 1].time) return keys[count - 1].value;
    uint64_t i = 1;
    while (keys[i].time < t) ++i;
    const FloatCurveKey& a = keys[i - 1];
    const FloatCurveKey& b = keys[i];
    const float dt = b.time - a.time;
    if (!(dt > 0.0f)) return b.value;
    // Infinite slopes mark a stepped key.
    if (!std::isfinite(a.outSlope) || !std::isfinite(b.inSlope)) return a.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outSlope +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * dt * b.inSlope;
}

void Gradient_EvaluateBlend(const ColorGradient* g, GradientColor* out, float t) {
    EvaluateGradient(g, out, t, false);
}
void Gradient_EvaluateFixed(const ColorGradient* g, GradientColor* out, float t) {
    EvaluateGradient(g, out, t, true);
}
void Gradient_EvaluateThird(const ColorGradient* g, GradientColor* out, float t) {
    EvaluateGradient(g, out, t, false);
}

void Gradient_EvaluateByMode(const ColorGradient* g, uint8_t mode, GradientColor* out, float t) {
    if (mode == 0)
        Gradient_EvaluateBlend(g, out, t);
    else if (mode == 1)
        Gradient_EvaluateFixed(g, out, t);
    else
        Gradient_EvaluateThird(g, out, t);
}

}  // namespace orrery
