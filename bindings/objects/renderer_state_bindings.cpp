/*
 * Exposes the base renderer's state to scripts as one flat table of functions. Flag fields share
 * four small templates that take a mask and, for writes, a store rule; the other fields are
 * reached directly or through the renderer's own setters. Layer names pass through the tag layer
 * registry, and object references are kept as ids that are resolved on reading. The functions sit
 * in the nested namespace entry, so they can carry the same names as the orrery functions they
 * forward to, and the table at the end picks them from there.
 */
#include "bindings/objects/renderer_state_bindings.h"

#include <cstring>

#include "objects/entities/renderer_component.h"
#include "objects/entities/tag_layer_registry.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {
namespace entry {

using Rule = RendererFieldRule;

// The mask is a template argument, so each field gets a function of its own whose address can go
// into the table with no mask left for the script to pass.
template <uint32_t Mask>
uint32_t GetField(const Renderer* r) {
    return Renderer_GetFlagField(r, Mask);
}
// Reduces the field to a bool: a non-zero value under the mask reads as true.
template <uint32_t Mask>
bool GetFlag(const Renderer* r) {
    return Renderer_GetFlagField(r, Mask) != 0;
}
// The rule is fixed at compile time with the mask. A new field needs both chosen, because the rule
// is handed to Renderer_SetFlagField with every write.
template <uint32_t Mask, Rule R>
void SetField(Renderer* r, uint32_t value) {
    Renderer_SetFlagField(r, Mask, value, R);
}
// The script's flag arrives as a byte, and any non-zero byte means true: 2 is passed on as 1.
// Without this step the raw byte would go to a field meant to hold 0 or 1.
template <uint32_t Mask, Rule R>
void SetFlag(Renderer* r, uint8_t value) {
    Renderer_SetFlagField(r, Mask, value != 0 ? 1 : 0, R);
}

// The flag fields.
inline constexpr auto& Renderer_GetRecordStateField = GetField<kRendererRecordStateField>;
// The leading :: is needed. Within entry the plain name already means the reference being
// declared, so it would refer to itself instead of the renderer's function.
inline constexpr auto& Renderer_SetRecordStateField = ::orrery::Renderer_SetRecordStateField;
inline constexpr auto& Renderer_GetFlagH = GetFlag<kRendererFlagH>;
inline constexpr auto& Renderer_SetFlagH = SetFlag<kRendererFlagH, Rule::StoreNotify>;
inline constexpr auto& Renderer_GetFieldP = GetField<kRendererFieldP>;
inline constexpr auto& Renderer_SetFieldP = SetField<kRendererFieldP, Rule::StoreNotify>;
inline constexpr auto& Renderer_GetProbeMode = GetField<kRendererProbeMode>;
inline constexpr auto& Renderer_SetProbeMode = SetField<kRendererProbeMode, Rule::StoreNotify>;
inline constexpr auto& Renderer_GetFieldQ = GetField<kRendererFieldQ>;
inline constexpr auto& Renderer_SetFieldQ = SetField<kRendererFieldQ, Rule::StoreNotify>;
inline constexpr auto& Renderer_GetFieldR = GetField<kRendererFieldR>;
// This field is written by a dedicated renderer function, not through the SetField template, so no
// rule appears here.
inline constexpr auto& Renderer_SetFieldR = ::orrery::Renderer_SetFieldR;
inline constexpr auto& Renderer_GetFlagU = GetFlag<kRendererFlagU>;
inline constexpr auto& Renderer_SetFlagU = SetFlag<kRendererFlagU, Rule::CompareStoreNotify>;
inline constexpr auto& Renderer_GetFieldS = GetField<kRendererFieldS>;
inline constexpr auto& Renderer_SetFieldS = SetField<kRendererFieldS, Rule::CompareStoreNotify>;
inline constexpr auto& Renderer_GetFlagZ = GetFlag<kRendererFlagZ>;
// A real function instead of a reference, because the script's byte has to become a bool before
// the renderer's setter is called.
void Renderer_SetFlagZ(Renderer* r, uint8_t value) { ::orrery::Renderer_SetFlagZ(r, value != 0); }
inline constexpr auto& Renderer_GetFlagY = GetFlag<kRendererFlagY>;
// The one flag field in this list that uses StoreOnly; the others written through the templates
// use a rule with notification.
inline constexpr auto& Renderer_SetFlagY = SetFlag<kRendererFlagY, Rule::StoreOnly>;
// The two override flags can only be read here; the table has no setter for them.
inline constexpr auto& Renderer_HasBoundsBOverride = GetFlag<kRendererBoundsBOverride>;
inline constexpr auto& Renderer_HasBoundsAOverride = GetFlag<kRendererBoundsAOverride>;
inline constexpr auto& Renderer_GetFlagX = GetFlag<kRendererFlagX>;
inline constexpr auto& Renderer_SetFlagX = SetFlag<kRendererFlagX, Rule::CompareStoreNotify>;
inline constexpr auto& Renderer_GetFlagW = GetFlag<kRendererFlagW>;
inline constexpr auto& Renderer_SetFlagW = SetFlag<kRendererFlagW, Rule::CompareStoreNotify>;
inline constexpr auto& Renderer_IsActiveInScene = ::orrery::Renderer_IsActiveInScene;
inline constexpr auto& Renderer_IsInFirstGroupEntry = ::orrery::Renderer_IsInFirstGroupEntry;

// Plain fields.
uint16_t Renderer_GetShortValue(const Renderer* r) { return static_cast<uint16_t>(r->probeAnchorId); }
// The value is 16 bits wide in both directions: the getter casts the field to uint16_t, and this
// parameter cannot carry more than 65535. The renderer is passed along as the owner of the field
// being stored.
void Renderer_SetShortValue(Renderer* r, uint16_t value) { Script_StoreTracked(r, r->probeAnchorId, value); }
inline constexpr auto& Renderer_GetFloatValue = FieldGetter<&Renderer::floatValue>;
void Renderer_SetFloatValue(Renderer* r, float value) { Script_StoreTracked(r, r->floatValue, value); }
int32_t Renderer_GetIntegerA(const Renderer* r) { return r->settings[0]; }
void Renderer_SetIntegerA(Renderer* r, int32_t value) { Script_StoreTracked(r, r->settings[0], value); }
int32_t Renderer_GetIntegerB(const Renderer* r) { return r->settings[1]; }
// A plain store into settings[1]; settings[0] goes through Script_StoreTracked instead.
void Renderer_SetIntegerB(Renderer* r, int32_t value) { r->settings[1] = value; }
// The second template argument sets the type scripts receive. It is signed, so a 32-bit pattern
// with its top bit set reads as a negative number.
inline constexpr auto& Renderer_GetIntegerE = FieldGetter<&Renderer::packedSortKey, int32_t>;
inline constexpr auto& Renderer_GetIntegerF = FieldGetter<&Renderer::layerWord, int32_t>;
bool Renderer_GetSwitchC(const Renderer* r) { return r->perRendererByte != 0; }
void Renderer_SetSwitchC(Renderer* r, uint8_t value) { ::orrery::Renderer_SetSwitchC(r, value != 0); }

// Vectors and indices: only 0 and 1 name an element; any other index reads
// nothing (the out record is left as it is, an index answers -1) and
// changes nothing.
void Renderer_GetVector(const Renderer* r, int32_t index, float* out) {
    // The copy length is the size of one block, so out must have room for a whole block.
    if (index == 0 || index == 1) std::memcpy(out, r->blocks[index], sizeof r->blocks[index]);
}
// The index is not tested here but left to RendererComponent_SetBlock. Scripts pass the values
// before the index, while the renderer's function takes them the other way round.
void Renderer_SetVectorAt(Renderer* r, const float* values, int32_t index) {
    RendererComponent_SetBlock(r, index, values);
}
inline constexpr auto& Renderer_SetVector0 = ::orrery::Renderer_SetVector0;
// A stored 0xFFFF means no index and reads as -1, the same answer as for a missing slot. The
// result is a full int, so a stored 7 reads as 7 and 0xFFFE as 65534, not as -2.
int32_t Renderer_GetIndex(Renderer* r, int32_t index) {
    const uint16_t* slot = Renderer_IndexSlot(r, index);
    return slot == nullptr || *slot == 0xFFFF ? -1 : *slot;
}
// The null test comes first, so a bad index neither stores nor notifies. The notification fires
// only when IndexSlot_Store16 returns true.
void Renderer_SetIndex(Renderer* r, int32_t index, int32_t value) {
    uint16_t* slot = Renderer_IndexSlot(r, index);
    if (slot != nullptr && IndexSlot_Store16(slot, value)) ChangeNotify_Fire(r);
}
// Both fields are stored directly, with no range check and no notification. A count of 0 clears
// the subrange: after (5, 0) Renderer_HasSubrange answers false although the first value is 5.
void Renderer_SetSubrange(Renderer* r, uint16_t first, uint16_t count) {
    r->sortingValue = first;
    r->subMeshLimit = count;
}
bool Renderer_HasSubrange(const Renderer* r) { return r->subMeshLimit != 0; }

// The layer and the order within it.
void Renderer_GetLayerName(const Renderer* r, Utf16ResultRecord* out) {
    ShortString name;
    // The name has to be filled even without a registry: layer value 0 then gives the default name
    // and any other value the unknown name.
    if (const TagLayerRegistry* registry = TagLayerRegistry_Get())
        TagLayerRegistry_GetLayerNameByValue(registry, &name, r->sortValueHigh);
    else
        ShortString_AssignCString(name, r->sortValueHigh == 0 ? kTagLayerDefaultName : kTagLayerUnknownName);
    // Converted while name still owns its characters; destroying it first would leave the pointer
    // dangling.
    Utf16Buffer_FromUtf8(out, ShortString_CStr(name), ShortString_Size(name));
    ShortString_Destroy(name);
}
// Turns the name into an id and leaves the change to Renderer_SetLayerId, so both ways of setting
// a layer share one path. Without a registry each name leads to id 0. The converted text must stay
// alive until the lookup is done.
void Renderer_SetLayerByName(Renderer* r, const ScriptStringRef* name) {
    StringArgCall text(name);
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    Renderer_SetLayerId(r, registry != nullptr ? TagLayerRegistry_FindByName(registry, text.text()) : 0);
}
inline constexpr auto& Renderer_GetLayerId = ::orrery::Renderer_GetLayerId;
// The Entry suffix keeps the plain name free in this namespace, so Renderer_SetLayerId here and in
// Renderer_SetLayerByName finds the renderer's own function.
inline constexpr auto& Renderer_SetLayerIdEntry = ForwardingStub<&Renderer_SetLayerId>::Call;
int32_t Renderer_GetLayerOrder(const Renderer* r) { return r->sortValueLow; }
inline constexpr auto& Renderer_SetLayerOrder = ::orrery::Renderer_SetLayerOrder;

// Object references, kept as instance ids.
int32_t IdOf(const EngineObject* object) { return object != nullptr ? object->instanceId : 0; }
// The field holds an id, not a pointer, so the object is looked up again on each read.
ScriptObject* Renderer_GetTransformOverride(const Renderer* r) {
    return ObjectReferenceProperty::Get(r->referenceBeforeTransform);
}
// Stores the bare id without going through ObjectReferenceProperty::Set; a null object stores 0.
void Renderer_SetTransformOverride(Renderer* r, const EngineObject* object) {
    r->referenceBeforeTransform = IdOf(object);
}
ScriptObject* Renderer_GetReferenceC(const Renderer* r) {
    return ObjectReferenceProperty::Get(r->referenceAfterTransform);
}
void Renderer_SetReferenceC(Renderer* r, const EngineObject* object) {
    ObjectReferenceProperty::Set(r, r->referenceAfterTransform, object);
}
// The transformIndex field holds an instance id here. The setter casts it to unsigned and this
// cast undoes that, so negative ids survive: -12 is stored as 0xFFFFFFF4 and read back as -12.
ScriptObject* Renderer_GetAnchor(const Renderer* r) {
    return ObjectReferenceProperty::Get(static_cast<int32_t>(r->transformIndex));
}
void Renderer_SetAnchor(Renderer* r, const EngineObject* object) {
    RendererComponent_SetTransformIndex(r, static_cast<uint32_t>(IdOf(object)));
}
// The object that keeps the renderer's group; no group, or a group no
// object keeps, gives null.
ScriptObject* Renderer_GetGroupObject(const Renderer* r) {
    return ObjectResult(r->rendererGroup != nullptr ? r->rendererGroup->owner : nullptr);
}

}  // namespace entry

// The C++ name is also the name in the binding, so renaming a function changes what scripts must
// look up. The entry:: prefix selects the version above over the orrery function of the same name.
#define ORRERY_RENDERER_ENTRY(name) ::orrery::Binding(#name, &entry::name)

// A function added above stays out of reach for scripts until it has a line here.
const BindingEntry kBindings[] = {
    ORRERY_RENDERER_ENTRY(Renderer_GetGroupObject),
    ORRERY_RENDERER_ENTRY(Renderer_GetRecordStateField),
    ORRERY_RENDERER_ENTRY(Renderer_SetRecordStateField),
    ORRERY_RENDERER_ENTRY(Renderer_GetFlagH),
    ORRERY_RENDERER_ENTRY(Renderer_SetFlagH),
    ORRERY_RENDERER_ENTRY(Renderer_GetFieldP),
    ORRERY_RENDERER_ENTRY(Renderer_SetFieldP),
    ORRERY_RENDERER_ENTRY(Renderer_GetProbeMode),
    ORRERY_RENDERER_ENTRY(Renderer_SetProbeMode),
    ORRERY_RENDERER_ENTRY(Renderer_GetFieldQ),
    ORRERY_RENDERER_ENTRY(Renderer_SetFieldQ),
    ORRERY_RENDERER_ENTRY(Renderer_GetFieldR),
    ORRERY_RENDERER_ENTRY(Renderer_SetFieldR),
    ORRERY_RENDERER_ENTRY(Renderer_GetFlagU),
    ORRERY_RENDERER_ENTRY(Renderer_SetFlagU),
    ORRERY_RENDERER_ENTRY(Renderer_GetFieldS),
    ORRERY_RENDERER_ENTRY(Renderer_SetFieldS),
    ORRERY_RENDERER_ENTRY(Renderer_GetFlagZ),
    ORRERY_RENDERER_ENTRY(Renderer_SetFlagZ),
    ORRERY_RENDERER_ENTRY(Renderer_GetFlagY),
    ORRERY_RENDERER_ENTRY(Renderer_SetFlagY),
    ORRERY_RENDERER_ENTRY(Renderer_HasBoundsBOverride),
    ORRERY_RENDERER_ENTRY(Renderer_HasBoundsAOverride),
    ORRERY_RENDERER_ENTRY(Renderer_GetFlagX),
    ORRERY_RENDERER_ENTRY(Renderer_SetFlagX),
    ORRERY_RENDERER_ENTRY(Renderer_GetFlagW),
    ORRERY_RENDERER_ENTRY(Renderer_SetFlagW),
    ORRERY_RENDERER_ENTRY(Renderer_IsActiveInScene),
    ORRERY_RENDERER_ENTRY(Renderer_IsInFirstGroupEntry),
    ORRERY_RENDERER_ENTRY(Renderer_GetShortValue),
    ORRERY_RENDERER_ENTRY(Renderer_SetShortValue),
    ORRERY_RENDERER_ENTRY(Renderer_GetFloatValue),
    ORRERY_RENDERER_ENTRY(Renderer_SetFloatValue),
    ORRERY_RENDERER_ENTRY(Renderer_GetIntegerA),
    ORRERY_RENDERER_ENTRY(Renderer_SetIntegerA),
    ORRERY_RENDERER_ENTRY(Renderer_GetIntegerB),
    ORRERY_RENDERER_ENTRY(Renderer_SetIntegerB),
    ORRERY_RENDERER_ENTRY(Renderer_GetIntegerE),
    ORRERY_RENDERER_ENTRY(Renderer_GetIntegerF),
    ORRERY_RENDERER_ENTRY(Renderer_GetSwitchC),
    ORRERY_RENDERER_ENTRY(Renderer_SetSwitchC),
    ORRERY_RENDERER_ENTRY(Renderer_GetVector),
    ORRERY_RENDERER_ENTRY(Renderer_SetVectorAt),
    ORRERY_RENDERER_ENTRY(Renderer_SetVector0),
    ORRERY_RENDERER_ENTRY(Renderer_GetIndex),
    ORRERY_RENDERER_ENTRY(Renderer_SetIndex),
    ORRERY_RENDERER_ENTRY(Renderer_SetSubrange),
    ORRERY_RENDERER_ENTRY(Renderer_HasSubrange),
    ORRERY_RENDERER_ENTRY(Renderer_GetLayerName),
    ORRERY_RENDERER_ENTRY(Renderer_SetLayerByName),
    ORRERY_RENDERER_ENTRY(Renderer_GetLayerId),
    ORRERY_RENDERER_ENTRY(Renderer_SetLayerIdEntry),
    ORRERY_RENDERER_ENTRY(Renderer_GetLayerOrder),
    ORRERY_RENDERER_ENTRY(Renderer_SetLayerOrder),
    ORRERY_RENDERER_ENTRY(Renderer_GetTransformOverride),
    ORRERY_RENDERER_ENTRY(Renderer_SetTransformOverride),
    ORRERY_RENDERER_ENTRY(Renderer_GetReferenceC),
    ORRERY_RENDERER_ENTRY(Renderer_SetReferenceC),
    ORRERY_RENDERER_ENTRY(Renderer_GetAnchor),
    ORRERY_RENDERER_ENTRY(Renderer_SetAnchor),
};

#undef ORRERY_RENDERER_ENTRY

}  // namespace

// Returns the same array that RendererState_RegisterBindings registers, so the two cannot differ.
BindingTable RendererState_Bindings() { return kBindings; }

void RendererState_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
