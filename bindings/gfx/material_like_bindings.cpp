/*
 * Gives scripts access to a material's properties by integer id. An entry that takes a wrapper
 * first turns it into the native material. Reads then go to that material's property sheet, while
 * array writes ask for a writable sheet, store the values and announce the change. Two templates
 * carry arrays outwards: one copies into a temporary array and writes that back, the other fills
 * storage the caller has bound. The table at the end is what both the accessor and the
 * registration hand on.
 */
#include "bindings/gfx/material_like_bindings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bindings/gfx/property_entry_support.h"
#include "core/strings/short_string.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {
namespace {

// Passed to the log next to __FILE__ in place of __LINE__, so the reported line stays the same
// when code in this file moves.
constexpr int32_t kMissingMatrixLine = 1856;
constexpr int32_t kMissingMatrixLogKind = 1;
// The three places take the material's name, the shader's name and the property's name, in that
// order; the call in MaterialLike_GetMatrix must keep to it.
constexpr const char kMissingMatrixMessage[] =
    "Material '%s' with shader '%s' has no matrix property '%s'; the identity matrix is used";
// The sheet made writable for setting a whole array.
constexpr int32_t kArrayWriteReason = 2;

// Callers use the result without a null test, so a lookup that may answer null would need one at
// each of them.
Material* MaterialOf(ScriptObject* wrapper) {
    return Script_NativeOfClass<Material>(wrapper, Material_Class(), "self");
}

void MaterialLike_GetVector(ScriptObject* self, int32_t id, float* out4) {
    MaterialLike_GetVectorValue(MaterialOf(self), out4, id);
}

// The stored matrix when the sheet has one that lies inside its data; a
// material whose shader is its own (not the default) is told about the
// miss, since the shader then probably names the property differently.
void MaterialLike_GetMatrix(ScriptObject* self, int32_t id, float* out16) {
    const Material* material = MaterialOf(self);
    // A material may have no sheet at all; it then goes the same way as one whose sheet lacks the
    // property.
    if (const PropertySheet* sheet = material->properties.sheet) {
        const int64_t index = SortedIndexRange_Find(sheet, id, kPropertyKindMatrix);
        if (index >= 0) {
            // The entry's masked bits are an offset within the matrix section, and dataStart gives
            // where that section begins. An offset of 128 in a section that starts at 256 puts the
            // matrix at byte 384.
            const int64_t at = static_cast<int64_t>(sheet->entries[index] & kPropertyDescriptorOffsetMask) +
                               static_cast<int32_t>(static_cast<uint32_t>(sheet->dataStart[kPropertyKindMatrix]));
            // The sign test has to come first: -16 cast to unsigned and increased by 64 wraps
            // round to 48 and would pass the bound. For a matrix at byte 384 the data must hold at
            // least 448 bytes.
            if (at >= 0 && static_cast<uint64_t>(at) + 64 <= sheet->data.count) {
                std::memcpy(out16, sheet->data.data + at, 64);
                return;
            }
        }
    }
    // Id 0 means no shader and is not looked up, so nothing is logged for it.
    int32_t sourceId = material->shaderId;
    EngineObject* source = sourceId != 0 ? ResolveInstanceId(&sourceId) : nullptr;
    if (source != nullptr && source != DefaultObject_Get()) {
        ShortString name;
        ShortString_InitDefault(name);
        // The message needs readable text, so the id is turned back into its name, which is freed
        // once the line is logged.
        PropertyName_FromId(&name, id);
        Binding_LogError(__FILE__, kMissingMatrixLine, kMissingMatrixLogKind, material->instanceId,
                         kMissingMatrixMessage, material->GetName(), source->GetName(), ShortString_CStr(name));
        ShortString_Destroy(name);
    }
    // Reached when there is no sheet, no such entry or an entry that runs past the data, logged or
    // not, so out16 is filled on every path.
    std::memcpy(out16, kPropertyDefaultMatrix, 64);
}

// The sheet's four bytes are copied as they are, with no conversion. The sheet pointer is passed
// on untested, so the case of a material without one is left to PropertySheet_GetValueA.
void MaterialLike_GetFloatSlotA(ScriptObject* self, int32_t id, float* out) {
    std::memcpy(out, PropertySheet_GetValueA(MaterialOf(self)->properties.sheet, &id), 4);
}
// Works as slot A does, but through PropertySheet_GetValueB and into an integer: the bits arrive
// unchanged.
void MaterialLike_GetFloatSlotB(ScriptObject* self, int32_t id, int32_t* out) {
    std::memcpy(out, PropertySheet_GetValueB(MaterialOf(self)->properties.sheet, &id), 4);
}

// T is the element type and Kind the section of the sheet it is stored in; the two must agree, as
// in the three instances below.
template <class T, int Kind>
void SetArray(ScriptObject* self, int32_t id, const ScriptArraySpan* array, int32_t count) {
    Material* material = MaterialOf(self);
    // Without a writable sheet nothing is stored and no change is announced.
    PropertySheet* sheet = MaterialLike_GetWritableSheet(material, kArrayWriteReason);
    if (sheet == nullptr) return;
    PropertyArray_Set<T>(sheet, id, Kind, array, count);
    // Sent after the store, so whatever reacts to the change finds the new values.
    MaterialLike_NotifyPropertyChanged(material, id);
}
void MaterialLike_SetFloatArray(ScriptObject* self, int32_t id, const ScriptArraySpan* array, int32_t count) {
    SetArray<float, kPropertyKindFloat>(self, id, array, count);
}
void MaterialLike_SetVectorArray(ScriptObject* self, int32_t id, const ScriptArraySpan* array, int32_t count) {
    SetArray<PropertyVectorElement, kPropertyKindVector>(self, id, array, count);
}
void MaterialLike_SetMatrixArray(ScriptObject* self, int32_t id, const ScriptArraySpan* array, int32_t count) {
    SetArray<PropertyMatrixElement, kPropertyKindMatrix>(self, id, array, count);
}

// A temporary copy of the values, written back with the standard statuses.
template <class T, auto Copy>
void GetArray(ScriptObject* self, int32_t id, ScriptOutArray* out) {
    // Copy is a template argument, so each instance calls its sheet function directly. The values
    // pass through an array of their own, and the material is only read.
    const Material* material = MaterialOf(self);
    LabeledArray<T> values;
    LabeledArray_Init(values, kBindingTempLabel);
    Copy(&values, material->properties.sheet, id);
    OutArrayWriteBack(&values, out);
}
void MaterialLike_GetFloatArray(ScriptObject* self, int32_t id, ScriptOutArray* out) {
    GetArray<float, &PropertySheet_CopyFloatArray>(self, id, out);
}
void MaterialLike_GetVectorArray(ScriptObject* self, int32_t id, ScriptOutArray* out) {
    GetArray<PropertyVectorElement, &PropertySheet_CopyVectorArray>(self, id, out);
}
// Colours are stored as vectors, so this is the same copy as the vector entry under another name.
void MaterialLike_GetColorArray(ScriptObject* self, int32_t id, ScriptOutArray* out) {
    GetArray<PropertyVectorElement, &PropertySheet_CopyVectorArray>(self, id, out);
}
void MaterialLike_GetMatrixArray(ScriptObject* self, int32_t id, ScriptOutArray* out) {
    GetArray<PropertyMatrixElement, &PropertySheet_CopyMatrixArray>(self, id, out);
}

// The caller's storage bound as it is; the fill moves the values to storage
// of its own only when they do not fit.
template <class T, auto Fill>
void FillArray(ScriptObject* self, int32_t id, ScriptOutArray* out) {
    const Material* material = MaterialOf(self);
    BindingArray<T> binding{};
    // The whole of the caller's array is offered to the fill, whatever it held before.
    BindingArray_Update(&binding, out->data, out->length, out->length);
    Fill(&binding.array, material->properties.sheet, id);
    // The caller's record is completed from the array before the binding is released; the other
    // order would report from storage already let go.
    BindingArray_EndWrite(&binding.array, out, 0);
    BindingArray_ReleaseWritten(binding.array, binding.written);
}
void MaterialLike_FillFloatArray(ScriptObject* self, int32_t id, ScriptOutArray* out) {
    FillArray<float, &PropertySheet_FillFloatArray>(self, id, out);
}
void MaterialLike_FillVectorArray(ScriptObject* self, int32_t id, ScriptOutArray* out) {
    FillArray<PropertyVectorElement, &PropertySheet_FillVectorArray>(self, id, out);
}
void MaterialLike_FillMatrixArray(ScriptObject* self, int32_t id, ScriptOutArray* out) {
    FillArray<PropertyMatrixElement, &PropertySheet_FillMatrixArray>(self, id, out);
}

// Colours go only into the storage the caller bound: at most its length is
// copied and the record reports how many were.
void CopyColoursIntoBound(LabeledArray<PropertyVectorElement>* view, const PropertySheet* sheet, int32_t id) {
    // On entry count is the room the caller bound, and afterwards it is the number copied. With
    // room for 4, ten stored colours give 4 and three stored give 3; a material without a sheet
    // gives 0.
    view->count = sheet != nullptr ? PropertySheet_CopyValues(sheet, id, kPropertyKindVector, view->data, view->count)
                                   : 0;
}
void MaterialLike_FillColorArray(ScriptObject* self, int32_t id, ScriptOutArray* out) {
    FillArray<PropertyVectorElement, &CopyColoursIntoBound>(self, id, out);
}

int32_t MaterialLike_GetFloatArrayLength(ScriptObject* self, int32_t id) {
    return PropertySheet_GetFloatArrayLength(MaterialOf(self)->properties.sheet, id);
}
int32_t MaterialLike_GetVectorArrayLength(ScriptObject* self, int32_t id) {
    return PropertySheet_GetVectorArrayLength(MaterialOf(self)->properties.sheet, id);
}
int32_t MaterialLike_GetMatrixArrayLength(ScriptObject* self, int32_t id) {
    return PropertySheet_GetMatrixArrayLength(MaterialOf(self)->properties.sheet, id);
}

// The four floats are the scale pair x, y followed by the offset pair z, w, the order both half
// setters rely on.
void MaterialLike_GetTextureTransform(ScriptObject* self, int32_t id, float* out4) {
    MaterialLike_GetTextureTransformValue(MaterialOf(self), out4, id);
}
// Each half setter keeps the other pair as stored, bit for bit.
void MaterialLike_SetTextureTransformZW(ScriptObject* self, int32_t id, float z, float w) {
    Material* material = MaterialOf(self);
    float current[4];
    // The setter takes both pairs at once, so the stored ones are read first. With {2, 2, 0, 0}
    // stored, setting z 0.5 and w 0.25 gives {2, 2, 0.5, 0.25}.
    MaterialLike_GetTextureTransformValue(material, current, id);
    const float offset[2] = {z, w};
    MaterialLike_SetTextureTransformValue(material, id, current, offset);
}
void MaterialLike_SetTextureTransformXY(ScriptObject* self, int32_t id, float x, float y) {
    Material* material = MaterialOf(self);
    float current[4];
    MaterialLike_GetTextureTransformValue(material, current, id);
    const float scale[2] = {x, y};
    // current + 2 points at the stored offset pair. With {1, 1, 0.5, 0.25} stored, setting x 3 and
    // y 4 gives {3, 4, 0.5, 0.25}.
    MaterialLike_SetTextureTransformValue(material, id, scale, current + 2);
}

// Tells the engine a property of the material changed by other means.
void MaterialLike_Forward(ScriptObject* self, int32_t id) { MaterialLike_NotifyPropertyChanged(MaterialOf(self), id); }

// Takes no wrapper: the object is the engine's own, not one the script passes in.
ScriptObject* MaterialLike_GetSingletonWrapper() { return ObjectResult(MaterialLike_GetSingleton()); }

// A function that is not listed here cannot be reached through this table, so a new entry point
// needs its line as well as its body.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(MaterialLike_GetVector),
    ORRERY_ENTRY_POINT(MaterialLike_GetMatrix),
    ORRERY_ENTRY_POINT(MaterialLike_GetFloatSlotA),
    ORRERY_ENTRY_POINT(MaterialLike_GetFloatSlotB),
    ORRERY_ENTRY_POINT(MaterialLike_SetFloatArray),
    ORRERY_ENTRY_POINT(MaterialLike_SetVectorArray),
    ORRERY_ENTRY_POINT(MaterialLike_SetMatrixArray),
    ORRERY_ENTRY_POINT(MaterialLike_GetFloatArray),
    ORRERY_ENTRY_POINT(MaterialLike_GetVectorArray),
    ORRERY_ENTRY_POINT(MaterialLike_GetColorArray),
    ORRERY_ENTRY_POINT(MaterialLike_GetMatrixArray),
    ORRERY_ENTRY_POINT(MaterialLike_FillFloatArray),
    ORRERY_ENTRY_POINT(MaterialLike_FillVectorArray),
    ORRERY_ENTRY_POINT(MaterialLike_FillMatrixArray),
    ORRERY_ENTRY_POINT(MaterialLike_FillColorArray),
    ORRERY_ENTRY_POINT(MaterialLike_GetFloatArrayLength),
    ORRERY_ENTRY_POINT(MaterialLike_GetVectorArrayLength),
    // Colour arrays are vector arrays: the same length.
    Binding("MaterialLike_GetColorArrayLength", &MaterialLike_GetVectorArrayLength),
    ORRERY_ENTRY_POINT(MaterialLike_GetMatrixArrayLength),
    ORRERY_ENTRY_POINT(MaterialLike_GetTextureTransform),
    ORRERY_ENTRY_POINT(MaterialLike_SetTextureTransformZW),
    ORRERY_ENTRY_POINT(MaterialLike_SetTextureTransformXY),
    ORRERY_ENTRY_POINT(MaterialLike_Forward),
    ORRERY_ENTRY_POINT(MaterialLike_GetSingletonWrapper),
};

}  // namespace

// The array has static storage, so the table stays usable after the call.
BindingTable MaterialLike_Bindings() { return kBindings; }

void MaterialLike_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
