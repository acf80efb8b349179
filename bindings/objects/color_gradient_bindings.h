// Script entry points on colour gradients. Scripts own a native gradient
// through the pointer their managed gradient keeps: they create and delete
// it, compare two, evaluate one at a time and read and write its keys, mode
// and colour space. Key arrays the gradient cannot hold (more than eight
// keys, a time that is not a number) are ignored; setting both key lists
// changes nothing unless both are accepted.
#pragma once

#include <cstdint>

#include "objects/entities/shared_block.h"
#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"

namespace orrery {

inline constexpr char kColorGradientNanTimeMessage[] = "Gradient evaluated at a time that is not a number";

// A fresh gradient (see ColorGradient_Init), or null when nothing could be
// allocated.
ColorGradient* ColorGradient_New();
void ColorGradient_Delete(ColorGradient* gradient);
// The colour at time, clamped to 0..kUnit, by the evaluation the mode picks;
// a time that is not a number logs an error and gives (0, 0, 0, 0).
void ColorGradient_Evaluate(const ColorGradient* gradient, float time, GradientColor* out);
// The keys through the array write-back (an empty list gives status 4).
void ColorGradient_GetColorKeys(const ColorGradient* gradient, ScriptOutArray* out);
void ColorGradient_GetAlphaKeys(const ColorGradient* gradient, ScriptOutArray* out);
// The keys straight into the caller's array, as many as it holds.
void ColorGradient_GetColorKeysInto(const ColorGradient* gradient, const ScriptArraySpan* view);
void ColorGradient_GetAlphaKeysInto(const ColorGradient* gradient, const ScriptArraySpan* view);
namespace script {
// Beside the engine's setters of the same name: the view is imported first.
void ColorGradient_SetColorKeys(ColorGradient* gradient, const ScriptArraySpan* view);
void ColorGradient_SetAlphaKeys(ColorGradient* gradient, const ScriptArraySpan* view);
}  // namespace script
void ColorGradient_SetKeys(ColorGradient* gradient, const ScriptArraySpan* colorKeys, const ScriptArraySpan* alphaKeys);
int32_t ColorGradient_GetColorKeyCount(const ColorGradient* gradient);
int32_t ColorGradient_GetAlphaKeyCount(const ColorGradient* gradient);
uint8_t ColorGradient_GetMode(const ColorGradient* gradient);
void ColorGradient_SetMode(ColorGradient* gradient, uint8_t mode);
int32_t ColorGradient_GetColorSpace(const ColorGradient* gradient);
void ColorGradient_SetColorSpace(ColorGradient* gradient, int8_t colorSpace);

BindingTable ColorGradientBindings();

}  // namespace orrery
