/*
 * Lets scripts create, evaluate and edit a colour gradient that they hold as a native pointer.
 * Keys coming in are first imported into a fixed stack buffer, and the gradient is set only when
 * the import gives something other than -1. Keys going out are exported either into a temporary
 * native array that the write-back hands to the script, or straight into the script's own array up
 * to its length. The mode is read at each evaluation, so changing it needs no further call.
 */
#include "bindings/objects/color_gradient_bindings.h"

#include <cmath>

#include "core/memory/memory_label.h"
#include "math/geometry_constants.h"
#include "objects/entities/curve_evaluate.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// A view with a negative count or no data holds no keys to write into.
int32_t Capacity(const ScriptArraySpan* view) {
    // An empty view gives 0 too, so callers can test this one number before they touch view->data.
    return view == nullptr || view->data == nullptr || view->count < 0 ? 0 : view->count;
}

// A missing view gives -1, the same answer the setters take as a refusal from the importer, so
// they need one test for both. The buffer must have room for kGradientMaxKeys keys and holds
// nothing usable after -1.
template <class Key>
int32_t Import(const ScriptArraySpan* view, Key* buffer,
               int32_t (*import)(const Key*, int32_t, Key*)) {
    return view == nullptr ? -1 : import(static_cast<const Key*>(view->data), view->count, buffer);
}

// The gradient's count keys in a native array handed back by the array
// write-back, then freed.
template <class Key>
void WriteBack(const ColorGradient* gradient, int32_t count, void (*exportKeys)(const ColorGradient*, Key*, int32_t),
               ScriptOutArray* out) {
    // A stored count past the eight keys hands back only the keys there are.
    if (count > kGradientMaxKeys) count = kGradientMaxKeys;
    LabeledArray<Key> keys;
    LabeledArray_ConstructSized(keys, static_cast<uint64_t>(count), kBindingTempLabel);
    // The clamped count both sizes the array and limits the export: a stored count of 12 gives an
    // array of 8 and an export of at most 8.
    exportKeys(gradient, keys.data, count);
    OutArrayWriteBack(&keys, out);
}

}  // namespace

ColorGradient* ColorGradient_New() {
    // A refused allocation is the script's null, not the end of the process.
    ColorGradient* gradient = ColorGradient_Allocate(__FILE__, __LINE__);
    // Allocation and set-up are separate steps, so the set-up runs only on memory that was really
    // obtained.
    if (gradient != nullptr) ColorGradient_Init(gradient);
    return gradient;
}

void ColorGradient_Delete(ColorGradient* gradient) { ColorGradient_Free(gradient, __FILE__, __LINE__); }

void ColorGradient_Evaluate(const ColorGradient* gradient, float time, GradientColor* out) {
    // This test has to come before the clamp. A NaN is not below 0, and std::fmin returns its
    // other argument when one is NaN, so the clamp would quietly turn it into kUnit.
    if (std::isnan(static_cast<double>(time))) {
        LogReport_Simple(kColorGradientNanTimeMessage, __FILE__, __LINE__, -1);
        *out = {0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    // A time of -0.5 becomes 0, and a time past kUnit becomes kUnit.
    const float t = time < 0.0f ? 0.0f : std::fmin(kUnit, time);
    // Every lane would hold the same time: one evaluation is lane 0.
    Gradient_EvaluateByMode(gradient, gradient->mode, out, t);
}

void ColorGradient_GetColorKeys(const ColorGradient* gradient, ScriptOutArray* out) {
    WriteBack(gradient, gradient->colorKeyCount, ColorGradient_ExportColorKeys, out);
}

void ColorGradient_GetAlphaKeys(const ColorGradient* gradient, ScriptOutArray* out) {
    WriteBack(gradient, gradient->alphaKeyCount, ColorGradient_ExportAlphaKeys, out);
}

void ColorGradient_GetColorKeysInto(const ColorGradient* gradient, const ScriptArraySpan* view) {
    // The capacity is declared in the condition, so view is dereferenced only once it is known to
    // be non-null and to have data.
    if (const int32_t capacity = Capacity(view))
        ColorGradient_ExportColorKeys(gradient, static_cast<GradientColorKey*>(view->data), capacity);
}

void ColorGradient_GetAlphaKeysInto(const ColorGradient* gradient, const ScriptArraySpan* view) {
    if (const int32_t capacity = Capacity(view))
        ColorGradient_ExportAlphaKeys(gradient, static_cast<GradientAlphaKey*>(view->data), capacity);
}

namespace script {

void ColorGradient_SetColorKeys(ColorGradient* gradient, const ScriptArraySpan* view) {
    GradientColorKey buffer[kGradientMaxKeys];
    const int32_t count = Import(view, buffer, ColorGradient_ImportColorKeys);
    // The orrery:: prefix names the engine's setter, which takes a key buffer and a count, rather
    // than this function of the same name.
    if (count != -1) orrery::ColorGradient_SetColorKeys(gradient, buffer, count);
}

void ColorGradient_SetAlphaKeys(ColorGradient* gradient, const ScriptArraySpan* view) {
    GradientAlphaKey buffer[kGradientMaxKeys];
    const int32_t count = Import(view, buffer, ColorGradient_ImportAlphaKeys);
    if (count != -1) orrery::ColorGradient_SetAlphaKeys(gradient, buffer, count);
}

}  // namespace script

void ColorGradient_SetKeys(ColorGradient* gradient, const ScriptArraySpan* colorKeys, const ScriptArraySpan* alphaKeys) {
    GradientColorKey colors[kGradientMaxKeys];
    GradientAlphaKey alphas[kGradientMaxKeys];
    const int32_t colorCount = Import(colorKeys, colors, ColorGradient_ImportColorKeys);
    const int32_t alphaCount = Import(alphaKeys, alphas, ColorGradient_ImportAlphaKeys);
    // Both lists are imported into local buffers before either setter runs. Good colour keys
    // paired with refused alpha keys therefore leave the gradient with its old pair.
    if (colorCount == -1 || alphaCount == -1) return;
    ColorGradient_SetColorKeys(gradient, colors, colorCount);
    ColorGradient_SetAlphaKeys(gradient, alphas, alphaCount);
}

int32_t ColorGradient_GetColorKeyCount(const ColorGradient* gradient) { return gradient->colorKeyCount; }
int32_t ColorGradient_GetAlphaKeyCount(const ColorGradient* gradient) { return gradient->alphaKeyCount; }
uint8_t ColorGradient_GetMode(const ColorGradient* gradient) { return gradient->mode; }
void ColorGradient_SetMode(ColorGradient* gradient, uint8_t mode) { gradient->mode = mode; }
int32_t ColorGradient_GetColorSpace(const ColorGradient* gradient) { return gradient->colorSpace; }
void ColorGradient_SetColorSpace(ColorGradient* gradient, int8_t colorSpace) { gradient->colorSpace = colorSpace; }

BindingTable ColorGradientBindings() {
    // Static, so the entries outlive the call. The two script rows pick the setters that take a
    // view; the engine's setters share their names.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(ColorGradient_New),
        ORRERY_ENTRY_POINT_NULL_TARGET(ColorGradient_Delete),
        ORRERY_ENTRY_POINT_NULL_TARGET(ColorGradient_Equals),
        ORRERY_ENTRY_POINT(ColorGradient_Evaluate),
        ORRERY_ENTRY_POINT(ColorGradient_GetColorKeys),
        ORRERY_ENTRY_POINT(ColorGradient_GetAlphaKeys),
        ORRERY_ENTRY_POINT(ColorGradient_GetColorKeysInto),
        ORRERY_ENTRY_POINT(ColorGradient_GetAlphaKeysInto),
        ORRERY_SCRIPT_ENTRY(ColorGradient_SetColorKeys),
        ORRERY_SCRIPT_ENTRY(ColorGradient_SetAlphaKeys),
        ORRERY_ENTRY_POINT(ColorGradient_SetKeys),
        ORRERY_ENTRY_POINT(ColorGradient_GetColorKeyCount),
        ORRERY_ENTRY_POINT(ColorGradient_GetAlphaKeyCount),
        ORRERY_ENTRY_POINT(ColorGradient_GetMode),
        ORRERY_ENTRY_POINT(ColorGradient_SetMode),
        ORRERY_ENTRY_POINT(ColorGradient_GetColorSpace),
        ORRERY_ENTRY_POINT(ColorGradient_SetColorSpace),
    };
    return kTable;
}

}  // namespace orrery
