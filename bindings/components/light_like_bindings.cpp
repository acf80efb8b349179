/*
 * Script access to a light's values is built from small accessor templates, with separate
 * functions for the kind, the extra floats, the command lists and the light query. Lights can
 * share one settings block, so code that writes the block directly first calls
 * SharedSettings_MakeUnique and stores only if that succeeds, while reads use the block as it
 * stands. After a store, the field's write policy goes to LightLike_AfterWrite. Range, length and
 * slot checks come before the block is made unique, so a refused call changes nothing.
 */
#include "bindings/components/light_like_bindings.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "scripting/command_buffer_wrappers.h"
#include "components/light_registry.h"
#include "components/light_settings.h"
#include "gfx/commands/command_stream.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// A field of the block as a reference: a member, or a member of the shadow
// record.
template <auto Member>
auto& BlockField(LightSettings& s) {
    // Returning a reference lets one accessor serve both the read and the write. The address of
    // this function is what the templates below take as Access.
    return s.*Member;
}
template <auto Member>
auto& ShadowField(LightSettings& s) {
    return s.shadow.*Member;
}
template <int Index>
float& ShadowParam(LightSettings& s) {
    // A single array element cannot be named by a pointer to member, so the shadow parameters are
    // picked by index instead.
    return s.shadow.shadowParam[Index];
}

// The value type is taken from the accessor's return type without its reference, so it follows the
// declaration in the settings and need not be repeated per field.
template <auto Access>
using FieldType = std::remove_reference_t<decltype(Access(std::declval<LightSettings&>()))>;

// Readers work on the current block, shared or not; writers make it
// unique, store (byte flags as 0 or 1), then run the policy.
template <auto Access, LightWritePolicy Policy>
struct Field {
    using T = FieldType<Access>;
    static T Get(LightComponent* light) { return Access(*light->settings); }
    static void Set(LightComponent* light, T value) {
        // When the block cannot be made unique, the call ends with nothing stored and no policy
        // run.
        if (!SharedSettings_MakeUnique(light)) return;
        // Every uint8_t field is treated as a flag here: 2 is stored as 1. A byte that holds a
        // number cannot go through this template.
        if constexpr (std::is_same_v<T, uint8_t>) value = value != 0 ? 1 : 0;
        // The settings pointer is read again after MakeUnique, which may have given the light
        // another block. A reference taken earlier could still lead to the shared one.
        Access(*light->settings) = value;
        LightLike_AfterWrite(light, Policy);
    }
};

// A record field copied to or from the caller's record.
template <auto Access, LightWritePolicy Policy>
struct RecordField {
    using T = FieldType<Access>;
    static void Get(LightComponent* light, T* out) {
        // The whole record is copied by size, which also works when T is an array and cannot be
        // assigned. The caller's memory must hold a full T.
        std::memcpy(static_cast<void*>(out), &Access(*light->settings), sizeof(T));
    }
    static void Set(LightComponent* light, const T* value) {
        if (!SharedSettings_MakeUnique(light)) return;
        std::memcpy(static_cast<void*>(&Access(*light->settings)), value, sizeof(T));
        // The policy runs after the copy, so whatever it triggers sees the new record.
        LightLike_AfterWrite(light, Policy);
    }
};

// A mode accepted only inside lower..upper; outside it raises before
// anything is stored, so the block stays shared.
template <auto Access, int32_t Lower, int32_t Upper>
struct RangedField {
    using T = FieldType<Access>;
    static T Get(LightComponent* light) { return Access(*light->settings); }
    static void Set(LightComponent* light, int32_t value) {
        // The check is made on the full 32-bit argument. Narrowing to T first could turn a number
        // outside the range into an accepted one.
        if (value < Lower || value > Upper)
            Script_RaiseArgumentError("The light mode %d is outside %d..%d", value, Lower, Upper);
        // Field does the rest of the work, with its policy fixed to Active for every ranged mode.
        // This line relies on the raise above not returning.
        Field<Access, LightWritePolicy::Active>::Set(light, static_cast<T>(value));
    }
};

// A field whose setter is the engine's own setter for it.
template <auto Access, void (*Setter)(LightComponent*, float)>
struct ForwardedFloat {
    static float Get(LightComponent* light) { return Access(*light->settings); }
    // Neither MakeUnique nor a policy is applied here; both are left to the setter, and adding a
    // field this way means its setter must deal with them.
    static void Set(LightComponent* light, float value) { Setter(light, value); }
};
// The same for a value whose setter would store what breaks the light's
// bounds or shading: a range and an intensity clamp below at 0 (a NaN or
// -infinity with them), so only +infinity is refused; an angle must be
// finite, and so must the shadow near plane, which becomes the near distance
// of every shadow projection of the light (an infinite one makes the shadow
// matrices, and the caster culling that reads them, NaN).
template <auto Access, void (*Setter)(LightComponent*, float), bool ClampsBelow>
struct CheckedFloat {
    static float Get(LightComponent* light) { return Access(*light->settings); }
    static void Set(LightComponent* light, float value) {
        // ClampsBelow selects one of two tests. A finite value passes either test, negative ones
        // included, and is left to the setter. With the first test NaN passes as well, because it
        // compares unequal to infinity.
        if (ClampsBelow ? value == std::numeric_limits<float>::infinity() : !std::isfinite(value))
            Script_RaiseNotFinite(value, "value");
        Setter(light, value);
    }
};
template <auto Access, void (*Setter)(LightComponent*, const float*)>
struct ForwardedVector {
    using T = FieldType<Access>;
    static void Get(LightComponent* light, T* out) { std::memcpy(out, &Access(*light->settings), sizeof(T)); }
    // T is an array type here, so *value turns into a pointer to its first float, which is what
    // the setter takes.
    static void Set(LightComponent* light, const T* value) { Setter(light, *value); }
};

// These two wrappers have exactly the function type that ForwardedVector asks for as its template
// argument.
void SetShapeExtent(LightComponent* light, const float* value) { LightSettings_SetShapeExtent(light, value); }
void SetColour(LightComponent* light, const float* value) { LightSettings_SetColour(light, value); }

using P = LightWritePolicy;

// The accessor type is taken as a variadic argument because its template list contains commas,
// which the preprocessor would split. For Range the macro makes the alias RangeAccess and the
// references LightLike_GetRange and LightLike_SetRange, which the table can then use like ordinary
// functions.
#define ORRERY_LIGHT_ACCESSORS(Name, ...)                        \
    using Name##Access = __VA_ARGS__;                            \
    constexpr auto& LightLike_Get##Name = Name##Access::Get;     \
    constexpr auto& LightLike_Set##Name = Name##Access::Set;

// The choice of template settles what a write does. Field and RecordField use the policy given in
// the line, RangedField takes its inclusive bounds there, and the forwarded and checked forms name
// an engine setter. ShadowResolution, for example, accepts -1 to 3 and raises on 4.
ORRERY_LIGHT_ACCESSORS(Color, ForwardedVector<&BlockField<&LightSettings::colour>, &SetColour>)
ORRERY_LIGHT_ACCESSORS(CullingMask, Field<&BlockField<&LightSettings::cullingMask>, P::Notify>)
ORRERY_LIGHT_ACCESSORS(RenderingLayers, Field<&BlockField<&LightSettings::renderingLayers>, P::Notify>)
ORRERY_LIGHT_ACCESSORS(Intensity,
                       CheckedFloat<&BlockField<&LightSettings::intensity>, &LightSettings_SetIntensity, true>)
ORRERY_LIGHT_ACCESSORS(Range, CheckedFloat<&BlockField<&LightSettings::range>, &LightSettings_SetRange, true>)
ORRERY_LIGHT_ACCESSORS(AreaSize, RecordField<&BlockField<&LightSettings::areaSize>, P::Refresh>)
ORRERY_LIGHT_ACCESSORS(SpotAngle,
                       CheckedFloat<&BlockField<&LightSettings::spotAngle>, &LightSettings_SetSpotAngle, false>)
ORRERY_LIGHT_ACCESSORS(InnerSpotAngle, CheckedFloat<&BlockField<&LightSettings::innerSpotAngle>,
                                                    &LightSettings_SetInnerSpotAngle, false>)
ORRERY_LIGHT_ACCESSORS(ShapeExtent, ForwardedVector<&BlockField<&LightSettings::shapeExtent>, &SetShapeExtent>)
ORRERY_LIGHT_ACCESSORS(ShadowKind, RangedField<&ShadowField<&ShadowSettings::shadowType>, 0, 2>)
ORRERY_LIGHT_ACCESSORS(BakingOutput, RecordField<&BlockField<&LightSettings::outputRecord>, P::Partial>)
ORRERY_LIGHT_ACCESSORS(AuxIndex, Field<&BlockField<&LightSettings::auxIndex>, P::Notify>)
ORRERY_LIGHT_ACCESSORS(ColorTemperature, ForwardedFloat<&BlockField<&LightSettings::colourTemperature>,
                                                        &LightSettings_SetColourTemperature>)
ORRERY_LIGHT_ACCESSORS(UseColorTemperature, Field<&BlockField<&LightSettings::useColourTemperature>, P::Refresh>)
ORRERY_LIGHT_ACCESSORS(AuxMode, RangedField<&BlockField<&LightSettings::auxMode>, 0, 2>)
ORRERY_LIGHT_ACCESSORS(ShadowResolution, RangedField<&ShadowField<&ShadowSettings::resolution>, -1, 3>)
ORRERY_LIGHT_ACCESSORS(ShadowCustomResolution, Field<&ShadowField<&ShadowSettings::customResolution>, P::Active>)
ORRERY_LIGHT_ACCESSORS(ShadowStrength,
                       ForwardedFloat<&ShadowParam<kShadowStrength>, &LightSettings_SetShadowStrength>)
ORRERY_LIGHT_ACCESSORS(ShadowNormalBias,
                       ForwardedFloat<&ShadowParam<kShadowNormalBias>, &LightSettings_SetShadowNormalBias>)
ORRERY_LIGHT_ACCESSORS(ShadowNearPlane,
                       CheckedFloat<&ShadowParam<kShadowNearPlane>, &LightSettings_SetShadowNearPlane, false>)
ORRERY_LIGHT_ACCESSORS(ShadowBias, ForwardedFloat<&ShadowParam<kShadowBias>, &LightLike_SetClampedShadowBias>)
ORRERY_LIGHT_ACCESSORS(ShadowCullingEnabled, Field<&ShadowField<&ShadowSettings::cullingEnabled>, P::Plain>)
ORRERY_LIGHT_ACCESSORS(ShadowCullingMatrix, RecordField<&ShadowField<&ShadowSettings::cullingMatrix>, P::Plain>)
ORRERY_LIGHT_ACCESSORS(OutputValid, Field<&BlockField<&LightSettings::outputValid>, P::Plain>)
ORRERY_LIGHT_ACCESSORS(OutputValues, RecordField<&BlockField<&LightSettings::outputValues>, P::Plain>)
ORRERY_LIGHT_ACCESSORS(OutputFlagA, Field<&BlockField<&LightSettings::outputFlagA>, P::Plain>)
ORRERY_LIGHT_ACCESSORS(OutputFlagB, Field<&BlockField<&LightSettings::outputFlagB>, P::Plain>)
ORRERY_LIGHT_ACCESSORS(ExtraFactor,
                       ForwardedFloat<&BlockField<&LightSettings::extraFactor>, &LightSettings_SetExtraFactor>)
ORRERY_LIGHT_ACCESSORS(ExtraMode, Field<&BlockField<&LightSettings::extraMode>, P::Plain>)
ORRERY_LIGHT_ACCESSORS(ExtraFactor2, Field<&BlockField<&LightSettings::extraFactor2>, P::Plain>)
ORRERY_LIGHT_ACCESSORS(ExtraFlag, Field<&BlockField<&LightSettings::extraFlag>, P::Plain>)

#undef ORRERY_LIGHT_ACCESSORS

int32_t LightLike_GetKind(LightComponent* light) { return light->settings->type; }
// Codes past the last light kind are no light: every light routine would
// skip the light and log it each frame.
void SetKind(LightComponent* light, int32_t kind) {
    // Both ends are inclusive, so kLightTypeMax itself is accepted.
    if (kind < 0 || kind > kLightTypeMax)
        Script_RaiseArgumentError("The light kind %d is outside 0..%d", kind, kLightTypeMax);
    // The engine's own function already has the LightLike name, so this checking wrapper has a
    // shorter one and is entered in the table under an explicit string.
    LightLike_SetKind(light, kind);
}

float LightLike_GetEffectiveRange(LightComponent* light) {
    // The range is computed from the current block at each call, so it follows a change to the
    // settings without a setter of its own.
    return LightSettings_EffectiveExtent(light->settings);
}

ScriptObject* LightLike_GetLinkedTexture(LightComponent* light) {
    return ObjectResult(LightSettings_ResolveObjectRef(light->settings));
}

// This id is kept on the component and not in the settings block, so lights that share a block can
// still have different linked objects.
ScriptObject* LightLike_GetLinkedObject(LightComponent* light) { return Script_ObjectFromId(light->linkedObject); }

// The 32 extra floats: an absent array reads as an empty result.
void LightLike_GetExtraFloats(LightComponent* light, ScriptOutArray* out) {
    LabeledArray<float> values;
    LabeledArray_Init(values, kMemoryLabelTemp);
    // The stored values are a plain byte block or null. Null leaves the list empty.
    if (const uint8_t* stored = light->settings->extraData) {
        // Reserving makes room, and the count is then set by hand because the bytes are copied in
        // without appending elements.
        LabeledArray_Reserve(values, kLightExtraFloatCount, true);
        values.count = kLightExtraFloatCount;
        std::memcpy(values.data, stored, kLightExtraDataBytes);
    }
    // This runs for the empty list too, so the script's array is written in either case.
    OutArrayWriteBack(&values, out);
}
// No values free the array; exactly 32 are copied in; any other length raises.
void LightLike_SetExtraFloats(LightComponent* light, const ScriptArrayRecord* values) {
    // A missing record, a length of 0 or less and a null data pointer all mean the same: clear the
    // values. The block is still made unique first, so other lights that share it keep theirs.
    if (values == nullptr || values->length <= 0 || values->data == nullptr) {
        if (SharedSettings_MakeUnique(light)) LightSettings_SetExtraData(light->settings, nullptr);
        return;
    }
    // The length is checked before the block is made unique. An array of 31 or 33 values raises,
    // and the old values stay.
    if (values->length != kLightExtraFloatCount)
        Script_RaiseArgumentError("The light takes exactly %d extra values, not %d", kLightExtraFloatCount,
                                  values->length);
    if (SharedSettings_MakeUnique(light)) LightSettings_SetExtraData(light->settings, values->data);
}

// Command lists attached per event slot; a slot outside the table raises.
void RequireSlot(int32_t slot) {
    // Valid slots run from 0 to kLightSlotCount - 1. Callers rely on the raise not returning,
    // since they use the slot right after this.
    if (!LightSlot_IsValid(slot))
        Script_RaiseArgumentError("The light event %d is outside 0..%d", slot, kLightSlotCount - 1);
}
// The mode used by the entry point that has no mode argument.
inline constexpr uint32_t kLightItemDefaultMode = 3;
void LightLike_AddCommandBuffer(LightComponent* light, int32_t slot, CommandStream* item, uint32_t count) {
    // The slot is checked only when there is an item; a null item goes on to LightLike_AddSlotItem
    // with the slot as given. Making the block unique is not done here either.
    if (item != nullptr) RequireSlot(slot);
    LightLike_AddSlotItem(light, slot, item, count, kLightItemDefaultMode);
}
void LightLike_AddCommandBufferWithMode(LightComponent* light, int32_t slot, CommandStream* item,
                                        uint32_t count, uint32_t mode) {
    // Same rule for the slot as in the variant without a mode; the mode is passed on unchecked.
    if (item != nullptr) RequireSlot(slot);
    LightLike_AddSlotItem(light, slot, item, count, mode);
}
void LightLike_RemoveCommandBuffer(LightComponent* light, int32_t slot, CommandStream* item) {
    // The slot check comes first, so a bad slot raises while the block is still shared. The block
    // must be unique before the removal, or the list would also vanish from the other lights that
    // share it.
    RequireSlot(slot);
    if (SharedSettings_MakeUnique(light)) LightSettings_RemoveSlotItem(light->settings, slot, item);
}
void LightLike_RemoveCommandBuffers(LightComponent* light, int32_t slot) {
    RequireSlot(slot);
    // Takes no item and removes by slot alone; the other slots keep their lists.
    if (SharedSettings_MakeUnique(light)) LightSettings_RemoveSlotItemAt(light->settings, slot);
}
void LightLike_RemoveAllCommandBuffers(LightComponent* light) {
    // No slot is involved, so there is nothing to check before the block is made unique.
    if (SharedSettings_MakeUnique(light)) LightSettings_ClearSlotItems(light->settings);
}
int32_t LightLike_GetCommandBufferCount(LightComponent* light) {
    // The count is the total over all slots, so it can be larger than the number of wrappers
    // returned for one slot.
    return static_cast<int32_t>(LightSettings_TotalSlotItemCount(light->settings));
}
// A new wrapper per entry, each holding a reference of its own on the list.
ScriptObject* LightLike_GetCommandBuffers(LightComponent* light, int32_t slot) {
    RequireSlot(slot);
    // The span looks into the light's own list. It is used up within this call and must not be
    // kept, as adding or removing an item can change that list.
    const std::span<const LightSlotItem> items = LightSettings_SlotItems(light->settings, slot);
    return CommandBufferWrappers_ToManaged(items.size(), [&items](size_t i) { return items[i].item; });
}

// The active lights of a kind that reach the layer, in the set's order.
ScriptObject* LightLike_GetLights(int32_t kind, int32_t layer) {
    LabeledArray<LightComponent*> lights;
    LabeledArray_Init(lights, kMemoryLabelTemp);
    // Without a registry the list stays empty, and the script gets an array built from no lights,
    // not an error.
    if (g_lightRegistry != nullptr) ActiveSet_CollectByKindAndLayer(g_lightRegistry, kind, layer, &lights);
    ScriptObject* array = nullptr;
    // The element class is looked up from the light component's class index, which gives the
    // managed array its type. The lambda captures array by reference because the variable is still
    // null when the lambda is made.
    ManagedArrayResult(&array, ManagedClassCache_ByClassIndex(LightComponent_Class()->classIndex), &lights,
                       [&array](void* element, LightComponent* light) {
                           ScriptObject* wrapper = nullptr;
                           NativeToManagedObject(&wrapper, light);
                           // The wrapper is stored through the write barrier because the element
                           // lies inside a managed array, and the garbage collector has to learn
                           // of the new reference.
                           GcWriteBarrier(array, element, wrapper);
                       });
    return array;
}

// One name stands for two entries, so a value listed this way needs both a getter and a setter.
// Read-only values such as the effective range are entered singly.
#define ORRERY_LIGHT_ENTRIES(Name) ORRERY_ENTRY_POINT(LightLike_Get##Name), ORRERY_ENTRY_POINT(LightLike_Set##Name)

// The index in ArrayArgument counts from 0 with the light as argument 0, so 1 is the array of
// floats. A new accessor pair stays out of reach of scripts until it has a line here.
const BindingEntry kBindings[] = {
    ORRERY_LIGHT_ENTRIES(Color),
    ORRERY_LIGHT_ENTRIES(CullingMask),
    ORRERY_LIGHT_ENTRIES(RenderingLayers),
    ORRERY_ENTRY_POINT(LightLike_GetKind),
    Binding("LightLike_SetKind", &SetKind),
    ORRERY_LIGHT_ENTRIES(Intensity),
    ORRERY_LIGHT_ENTRIES(Range),
    ORRERY_LIGHT_ENTRIES(AreaSize),
    ORRERY_LIGHT_ENTRIES(SpotAngle),
    ORRERY_LIGHT_ENTRIES(InnerSpotAngle),
    ORRERY_LIGHT_ENTRIES(ShapeExtent),
    ORRERY_LIGHT_ENTRIES(ShadowKind),
    ORRERY_LIGHT_ENTRIES(BakingOutput),
    ORRERY_LIGHT_ENTRIES(AuxIndex),
    ORRERY_LIGHT_ENTRIES(LinkedTexture),
    ORRERY_LIGHT_ENTRIES(ColorTemperature),
    ORRERY_LIGHT_ENTRIES(UseColorTemperature),
    ORRERY_LIGHT_ENTRIES(AuxMode),
    ORRERY_LIGHT_ENTRIES(ShadowResolution),
    ORRERY_LIGHT_ENTRIES(ShadowCustomResolution),
    ORRERY_LIGHT_ENTRIES(ShadowBias),
    ORRERY_LIGHT_ENTRIES(ShadowStrength),
    ORRERY_LIGHT_ENTRIES(ShadowNormalBias),
    ORRERY_LIGHT_ENTRIES(ShadowNearPlane),
    ORRERY_LIGHT_ENTRIES(ShadowCullingEnabled),
    ORRERY_LIGHT_ENTRIES(ShadowCullingMatrix),
    ORRERY_ENTRY_POINT_WITH(LightLike_GetExtraFloats, ArrayArgument<1, float>{}),
    ORRERY_ENTRY_POINT_WITH(LightLike_SetExtraFloats, ArrayArgument<1, float>{}),
    ORRERY_LIGHT_ENTRIES(OutputValid),
    ORRERY_LIGHT_ENTRIES(OutputValues),
    ORRERY_LIGHT_ENTRIES(OutputFlagA),
    ORRERY_LIGHT_ENTRIES(OutputFlagB),
    ORRERY_LIGHT_ENTRIES(ExtraFactor),
    ORRERY_LIGHT_ENTRIES(ExtraMode),
    ORRERY_LIGHT_ENTRIES(ExtraFactor2),
    ORRERY_LIGHT_ENTRIES(ExtraFlag),
    ORRERY_LIGHT_ENTRIES(LinkedObject),
    ORRERY_ENTRY_POINT(LightLike_GetEffectiveRange),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(LightLike_AddCommandBuffer, 2),
    ORRERY_ENTRY_POINT(LightLike_AddCommandBufferWithMode),
    ORRERY_ENTRY_POINT(LightLike_RemoveCommandBuffer),
    ORRERY_ENTRY_POINT(LightLike_RemoveCommandBuffers),
    ORRERY_ENTRY_POINT(LightLike_RemoveAllCommandBuffers),
    ORRERY_ENTRY_POINT(LightLike_GetCommandBufferCount),
    ORRERY_ENTRY_POINT(LightLike_GetCommandBuffers),
    ORRERY_ENTRY_POINT(LightLike_GetLights),
};

#undef ORRERY_LIGHT_ENTRIES

}  // namespace

// Returns the same table that the function below registers.
BindingTable LightLike_Bindings() { return kBindings; }
void LightLike_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
