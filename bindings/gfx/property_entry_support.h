// Arguments of the property entry points (global values and property
// blocks): textures as their device handles, and the script's arrays in and
// out of one kind of a PropertySheet.
// Every length is checked before anything is read or written; a fill never
// writes past the script's buffer (a property longer than the array goes
// back in storage of the binding's own).
#pragma once

#include <cstdint>

#include "gfx/texture_base.h"
#include "scripting/managed_arrays.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {

// The device handle a texture argument stands for; 0 for null or an object
// that is no texture.
inline uint32_t PropertyTexture_Handle(EngineObject* texture) {
    const auto* asTexture = dynamic_cast<const TextureBase*>(texture);
    return asTexture != nullptr ? asTexture->textureHandle : 0u;
}

// The device handle of the resource an object has attached, for properties
// that take whatever an object carries: a texture carries its own device
// texture; no other object attaches a device resource that a shader reads,
// so it (and null) answers 0.
inline uint32_t PropertyResource_AttachedHandle(EngineObject* object) { return PropertyTexture_Handle(object); }

// Makes the id's property of the kind hold the first n elements of the
// script's array. A negative n, one past the array's length or past the
// descriptor's 20-bit count changes nothing.
template <class T>
void PropertyArray_Set(PropertySheet* sheet, int32_t id, int kind, const ScriptArraySpan* array, int32_t n) {
    LabeledArray<T> view;
    LabeledArray_InitView(array, &view);
    if (n >= 0 && static_cast<uint64_t>(n) <= view.count && static_cast<uint64_t>(n) < kPropertyDescriptorCountMask)
        PropertySheet_SetArray(sheet, id, kind, view.data, static_cast<uint32_t>(n));
}

// The values of the id's property handed back as a borrowed view (label 77).
template <class T>
void PropertyArray_Get(const PropertySheet* sheet, int32_t id, int kind, ScriptOutArray* out) {
    PropertyValuesView values;
    PropertySheet_FindValues(sheet, &values, id, kind);
    LabeledArray<T> view;
    LabeledArray_Init(view, kPropertySheetViewLabel);
    if (values.data != nullptr && values.count != 0) {
        view.data = static_cast<T*>(values.data);
        view.count = values.count;
        view.capacityWord = 2 * values.count + 1;  // borrowed: never freed here
    }
    OutArrayWriteBack(&view, out);
}

// Copies the id's values into the script's array, bound with the property's
// element count as its wanted length.
template <class T>
void PropertyArray_Fill(const PropertySheet* sheet, int32_t id, int kind, ScriptOutArray* out) {
    const uint64_t count = PropertySheet_GetArrayCount(sheet, id, kind);
    BindingArray<T> binding{};
    BindingArray_Update(&binding, out->data, out->length, static_cast<int32_t>(count));
    PropertySheet_CopyValues(sheet, id, kind, binding.array.data, binding.array.count);
    BindingArray_EndWrite(&binding.array, out, 0);
    BindingArray_ReleaseWritten(binding.array, binding.written);
}

}  // namespace orrery
