/*
 * Exposes the engine-wide shader values to scripts as thin static functions that fetch the global
 * state afresh on each call and keep nothing between calls. Writes of single numbers go through
 * the shader globals, while textures and arrays mostly work on the property sheet inside that
 * state. Vector and matrix reads also consult the device's built-in block, which is missing when
 * there is no device, and then fall back to defaults for built-in ids. The array functions share
 * templates in which the element type and the property kind have to agree. The functions reach
 * scripts through the constant table at the end.
 */
#include "bindings/gfx/global_property_bindings.h"

#include <cstdint>
#include <cstring>

#include "bindings/gfx/property_entry_support.h"
#include "gfx/device/graphics_device.h"
#include "gfx/property_block.h"
#include "gfx/texture_base.h"
#include "render/state/shader_globals.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Static entry points over the engine's global shader state; no script error
// is raised. Ids arrive as the script's 32-bit values.

GlobalShaderState* State() { return ShaderGlobals_Get(); }
// Both accessors use the global state without a null test, so the shader globals must exist before
// a script can reach these entry points.
PropertySheet* Sheet() { return ShaderGlobals_Get()->properties; }

// The device's block of built-in values; null without a device.
BuiltinPropertyBlock* DeviceBlock() {
    // The device is looked up on each call instead of being cached, so a device that appears or
    // goes away between two script calls is noticed.
    GraphicsDevice* device = GetGraphicsDevice();
    return device != nullptr ? device->GetGlobalConstantBlock() : nullptr;
}

// Counts the names the sheet holds across its kinds; the count is narrowed to the script's 32-bit
// integer.
int32_t GlobalProperty_GetCount() { return static_cast<int32_t>(Sheet()->names.count); }

// Kinds lie one after another in the sheet, and kindStart holds where each begins, so a kind's
// size is the next start minus its own. With starts 0, 3, 5, kind 1 has 5 - 3 = 2 properties.
int32_t GlobalProperty_GetKindCount(int32_t kind) {
    // The upper bound also protects the read of kind + 1: the last valid kind uses
    // kindStart[kPropertyKindCount], so that array needs one more element than there are kinds. A
    // kind outside the range counts as empty and raises no error.
    if (kind < 0 || kind >= kPropertyKindCount) return 0;
    const PropertySheet* sheet = Sheet();
    return static_cast<int32_t>(sheet->kindStart[kind + 1] - sheet->kindStart[kind]);
}

// Integers take a different route from the three setters below: the state is passed explicitly to
// a store function, and GlobalProperty_GetInteger uses the matching read function.
void GlobalProperty_SetInteger(PropertyId id, int32_t value) { GlobalProperty_StoreInteger(State(), id, value); }

void GlobalProperty_SetFloat(PropertyId id, float value) { ShaderGlobals_SetFloat(id, value); }
// The caller's pointer must cover four floats here and sixteen in the matrix setter; no length
// travels with it.
void GlobalProperty_SetVector(PropertyId id, const float* value4) { ShaderGlobals_SetVector(id, value4); }
void GlobalProperty_SetMatrix(PropertyId id, const float* value16) { ShaderGlobals_SetMatrix(id, value16); }

// The global texture record of the id: the texture value the sheet keeps
// for it, or a value naming nothing.
void GlobalProperty_GetKindSixRecord(PropertyId id, PropertyTextureValue* out) {
    // The three -1 values fill the rest of the key, so the search is by id alone together with the
    // global texture slot kind.
    const PropertySlotKey key{static_cast<int32_t>(id), {-1, -1, -1}};
    const int64_t slot = PropertySheet_FindSlot(Sheet(), key, kPropertySlotKindGlobalTexture);
    PropertyValuesView v;
    PropertySheet_ValuesAt(Sheet(), &v, slot, kPropertyKindTexture);
    // The slot is not tested after the search; an id without a stored texture shows up here as a
    // view with no data or a zero count. The caller then gets a fully written record, so it never
    // reads leftover memory.
    if (v.data == nullptr || v.count == 0) {
        *out = {0, -1, -1, -1};
        return;
    }
    // Copies exactly one record, the first of the view, which the count test above has shown to
    // exist.
    std::memcpy(out, v.data, sizeof(*out));
}

void GlobalProperty_SetTexture(PropertyId id, EngineObject* texture, int32_t value) {
    // The cast yields null both for a null object and for an object that is not a TextureBase, so
    // either case passes dimension 0 below. The handle is still taken from the original object,
    // not from the cast result.
    const auto* asTexture = dynamic_cast<const TextureBase*>(texture);
    GlobalTextureProperty_Set(State(), static_cast<int32_t>(id), PropertyTexture_Handle(texture),
                              asTexture != nullptr ? asTexture->TextureDimension() : 0, value);
}

ScriptObject* GlobalProperty_GetTexture(PropertyId id) {
    return ObjectResult(PropertySheet_GetTextureObject(Sheet(), static_cast<int32_t>(id)));
}

// Replaces only the handle in the sheet; unlike GlobalProperty_SetTexture it passes neither a
// dimension nor the extra value.
void GlobalProperty_SetTextureHandle(PropertyId id, EngineObject* texture) {
    PropertySheet_SetTextureHandle(Sheet(), static_cast<int32_t>(id), PropertyTexture_Handle(texture));
}

void GlobalProperty_SetTextureElement(PropertyId id, EngineObject* texture, int32_t a, int32_t b) {
    PropertySheet_SetTextureElement(Sheet(), static_cast<int32_t>(id), PropertyTexture_Handle(texture), a, b);
}

// Differs from GlobalProperty_SetTextureHandle only in where the handle comes from: the object's
// attached resource instead of the object as a texture. Both end in the same sheet call, so for
// one id the later write replaces the earlier.
void GlobalProperty_SetAttachedResource(PropertyId id, EngineObject* object) {
    PropertySheet_SetTextureHandle(Sheet(), static_cast<int32_t>(id), PropertyResource_AttachedHandle(object));
}

int32_t GlobalProperty_GetInteger(PropertyId id) { return GlobalProperty_ReadInteger(State(), id); }

float GlobalProperty_GetFloat(PropertyId id) { return GlobalProperty_ReadFloat(State(), id); }

void GlobalProperty_GetVector(PropertyId id, float* out4) {
    const BuiltinPropertyBlock* block = DeviceBlock();
    // Without a device there is no block to read a built-in vector from, so the default is
    // returned, 16 bytes for four floats. Other ids don't need the block and carry on to the
    // general read even when it is null.
    if (block == nullptr && PropertyId_IsBuiltinVector(id)) {
        std::memcpy(out4, kPropertyDefaultVector, 16);
        return;
    }
    GlobalProperty_ReadVector(State(), block, id, out4);
}

void GlobalProperty_GetMatrix(PropertyId id, float* out16) {
    const BuiltinPropertyBlock* block = DeviceBlock();
    // Same rule as for vectors, with 64 bytes for the sixteen floats. Removing this test would
    // send a built-in id into the general read with a null block.
    if (block == nullptr && PropertyId_IsBuiltinMatrix(id)) {
        std::memcpy(out16, kPropertyDefaultMatrix, 64);
        return;
    }
    GlobalProperty_ReadMatrix(State(), block, id, out16);
}

int32_t Id(PropertyId id) { return static_cast<int32_t>(id); }

// The template argument fixes how the script's memory is read and the kind names where the sheet
// files it, so the two must be changed together. The same pairing is used by the get, count and
// fill functions below: float, vector element and matrix element.
void GlobalProperty_SetFloatArray(PropertyId id, const ScriptArraySpan* array, int32_t n) {
    PropertyArray_Set<float>(Sheet(), Id(id), kPropertyKindFloat, array, n);
}
void GlobalProperty_SetVectorArray(PropertyId id, const ScriptArraySpan* array, int32_t n) {
    PropertyArray_Set<PropertyVectorElement>(Sheet(), Id(id), kPropertyKindVector, array, n);
}
void GlobalProperty_SetMatrixArray(PropertyId id, const ScriptArraySpan* array, int32_t n) {
    PropertyArray_Set<PropertyMatrixElement>(Sheet(), Id(id), kPropertyKindMatrix, array, n);
}

void GlobalProperty_GetFloatArray(PropertyId id, ScriptOutArray* out) {
    PropertyArray_Get<float>(Sheet(), Id(id), kPropertyKindFloat, out);
}
void GlobalProperty_GetVectorArray(PropertyId id, ScriptOutArray* out) {
    PropertyArray_Get<PropertyVectorElement>(Sheet(), Id(id), kPropertyKindVector, out);
}
void GlobalProperty_GetMatrixArray(PropertyId id, ScriptOutArray* out) {
    PropertyArray_Get<PropertyMatrixElement>(Sheet(), Id(id), kPropertyKindMatrix, out);
}

// Counts are array elements, not floats: a vector array of three elements counts 3, not 12. A
// script can ask for this before supplying an array to the fill functions.
int32_t GlobalProperty_GetFloatArrayCount(PropertyId id) {
    return static_cast<int32_t>(PropertySheet_GetArrayCount(Sheet(), Id(id), kPropertyKindFloat));
}
int32_t GlobalProperty_GetVectorArrayCount(PropertyId id) {
    return static_cast<int32_t>(PropertySheet_GetArrayCount(Sheet(), Id(id), kPropertyKindVector));
}
int32_t GlobalProperty_GetMatrixArrayCount(PropertyId id) {
    return static_cast<int32_t>(PropertySheet_GetArrayCount(Sheet(), Id(id), kPropertyKindMatrix));
}

// The fill functions take the same arguments as the get functions but go through
// PropertyArray_Fill, so a change to one family does not carry over to the other.
void GlobalProperty_FillFloatArray(PropertyId id, ScriptOutArray* out) {
    PropertyArray_Fill<float>(Sheet(), Id(id), kPropertyKindFloat, out);
}
void GlobalProperty_FillVectorArray(PropertyId id, ScriptOutArray* out) {
    PropertyArray_Fill<PropertyVectorElement>(Sheet(), Id(id), kPropertyKindVector, out);
}
void GlobalProperty_FillMatrixArray(PropertyId id, ScriptOutArray* out) {
    PropertyArray_Fill<PropertyMatrixElement>(Sheet(), Id(id), kPropertyKindMatrix, out);
}

// A function above is reachable from scripts only if it is listed here.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(GlobalProperty_GetCount),
    ORRERY_ENTRY_POINT(GlobalProperty_GetKindCount),
    ORRERY_ENTRY_POINT(GlobalProperty_SetInteger),
    ORRERY_ENTRY_POINT(GlobalProperty_SetFloat),
    ORRERY_ENTRY_POINT(GlobalProperty_SetVector),
    ORRERY_ENTRY_POINT(GlobalProperty_SetMatrix),
    ORRERY_ENTRY_POINT(GlobalProperty_GetKindSixRecord),
    ORRERY_ENTRY_POINT(GlobalProperty_SetTexture),
    ORRERY_ENTRY_POINT(GlobalProperty_GetTexture),
    ORRERY_ENTRY_POINT(GlobalProperty_SetTextureHandle),
    ORRERY_ENTRY_POINT(GlobalProperty_SetTextureElement),
    ORRERY_ENTRY_POINT(GlobalProperty_SetAttachedResource),
    ORRERY_ENTRY_POINT(GlobalProperty_GetInteger),
    ORRERY_ENTRY_POINT(GlobalProperty_GetFloat),
    ORRERY_ENTRY_POINT(GlobalProperty_GetVector),
    ORRERY_ENTRY_POINT(GlobalProperty_GetMatrix),
    ORRERY_ENTRY_POINT(GlobalProperty_SetFloatArray),
    ORRERY_ENTRY_POINT(GlobalProperty_SetVectorArray),
    ORRERY_ENTRY_POINT(GlobalProperty_SetMatrixArray),
    ORRERY_ENTRY_POINT(GlobalProperty_GetFloatArray),
    ORRERY_ENTRY_POINT(GlobalProperty_GetVectorArray),
    ORRERY_ENTRY_POINT(GlobalProperty_GetMatrixArray),
    ORRERY_ENTRY_POINT(GlobalProperty_GetFloatArrayCount),
    ORRERY_ENTRY_POINT(GlobalProperty_GetVectorArrayCount),
    ORRERY_ENTRY_POINT(GlobalProperty_GetMatrixArrayCount),
    ORRERY_ENTRY_POINT(GlobalProperty_FillFloatArray),
    ORRERY_ENTRY_POINT(GlobalProperty_FillVectorArray),
    ORRERY_ENTRY_POINT(GlobalProperty_FillMatrixArray),
};

}  // namespace

// Returns the same array that GlobalProperty_RegisterBindings registers, so the two cannot drift
// apart.
BindingTable GlobalProperty_Bindings() { return kBindings; }

void GlobalProperty_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
