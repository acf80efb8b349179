// Evaluation of the float curves and colour gradients of shared blocks, as the
// line and trail meshes read them: a Hermite curve over its keys, and a
// gradient blended between keys or stepped to the next key.
#pragma once

#include <cstdint>

#include "objects/entities/shared_block.h"

namespace orrery {

// Value of the curve at time t: the first key's value before it, the last
// key's after it, Hermite interpolation between them (out-slope of the key
// before, in-slope of the key after); 0 without keys. wrap is not used.
float Curve_Evaluate(const FloatCurve* curve, float t, int32_t wrap);

// Colour at t in 0..1 (colour and alpha keys evaluated apart): linear blend
// between neighbouring keys, or (Fixed) the value of the first key at or after
// t. The third evaluation blends as the first. Without keys: opaque white.
void Gradient_EvaluateBlend(const ColorGradient* gradient, GradientColor* out, float t);
void Gradient_EvaluateFixed(const ColorGradient* gradient, GradientColor* out, float t);
void Gradient_EvaluateThird(const ColorGradient* gradient, GradientColor* out, float t);
// The evaluation a gradient mode picks: 0 blends, 1 steps, any other value
// the third.
void Gradient_EvaluateByMode(const ColorGradient* gradient, uint8_t mode, GradientColor* out, float t);

}  // namespace orrery
