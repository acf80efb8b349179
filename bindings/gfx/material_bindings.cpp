/*
 * Exposes materials to scripts as a table of named entry points. A call resolves its managed
 * wrappers to native objects, converts the arguments and then reads a field or hands over to the
 * engine's material functions. Creation goes through one helper that checks and binds the wrapper,
 * and the entry lists go through another that fills a temporary native array. No state is kept
 * here between calls: everything lives in the material, its shader and its property sheet. The
 * table at the end serves both ways of registering.
 */
#include "bindings/gfx/material_bindings.h"

#include <cstring>

#include "bindings/gfx/profile_override_script.h"
#include "bindings/gfx/property_entry_support.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "objects/identity/change_notification.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_runtime_api.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {
namespace {

constexpr const char kLerpMissingEndMessage[] = "A material to blend between is null or destroyed";

// The argument name goes into the error when the wrapper does not lead to a material. Callers use
// the result without a null test, so they depend on the error being raised here.
Material* MaterialOf(ScriptObject* wrapper, const char* argument = "self") {
    return Script_NativeOfClass<Material>(wrapper, Material_Class(), argument);
}

// An optional shader argument: null stays null.
Shader* ShaderArgument(ScriptObject* wrapper) {
    // This test also covers a wrapper that has no native object. A live object of another class
    // gets past it and fails the class check below.
    if (ManagedToNativeObject(wrapper) == nullptr) return nullptr;
    return Script_NativeOfClass<Shader>(wrapper, Shader_Class(), "shader");
}

// The constructor shape: the managed self held in a barriered slot while
// the native material is made, then bound to it.
template <class Create>
void BindCreated(ScriptObject* self, Create&& create) {
    // Checked before the material is made, so an unusable self does not leave behind a new
    // material that no wrapper refers to.
    ManagedObject_RequireWrapperToBind(self, "self");
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, self);
    Material* native = create();
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, held, native);
}

void Material_CreateFromShader(ScriptObject* self, ScriptObject* shader) {
    // Resolved before BindCreated runs, so a wrong shader argument raises while there is nothing
    // to undo.
    Shader* source = ShaderArgument(shader);
    BindCreated(self, [&] { return Material_CreateFrom(source, 0); });
}

void Material_CreateCopy(ScriptObject* self, ScriptObject* source) {
    // Unlike the shader above, the source is required: null raises with the argument name
    // "source".
    const Material* original = MaterialOf(source, "source");
    BindCreated(self, [&] { return Material_CreateCopyOf(original, 0); });
}

// The active profile's override object answers first; otherwise the
// engine's default of the kind.
ScriptObject* DefaultOfKind(int32_t kind) {
    // An override of another class becomes null in the cast and falls back to the engine's
    // default, just like a missing override.
    Material* chosen = dynamic_cast<Material*>(ScriptCall_WithProfileOverrideObject(kind));
    if (chosen == nullptr) chosen = Material_GetBuiltinDefault(kind);
    return ObjectResult(chosen);
}
// The three getters differ in the kind alone, 0, 1 and 2, which selects both the override and the
// built-in default.
ScriptObject* Material_GetDefault() { return DefaultOfKind(0); }
ScriptObject* Material_GetDefaultB() { return DefaultOfKind(1); }
ScriptObject* Material_GetDefaultC() { return DefaultOfKind(2); }

ScriptObject* Material_GetShader(ScriptObject* self) { return ObjectResult(Material_Shader(MaterialOf(self))); }

// Always re-runs the shader-changed step, also for the shader it has.
void Material_SetShader(ScriptObject* self, ScriptObject* shader) {
    Material* material = MaterialOf(self);
    Shader* chosen = ShaderArgument(shader);
    // The material refers to its shader by instance id, with 0 for none. The id must be stored
    // before the shader-changed step, which works on the material, and the notification comes last
    // so that listeners see the finished change.
    material->shaderId = chosen != nullptr ? chosen->instanceId : 0;
    Material_OnShaderChanged(material);
    ChangeNotify_Fire(material);
}

int32_t Material_GetOrderValue(ScriptObject* self) { return MaterialOf(self)->sortValue; }

void Material_SetOrderValue(ScriptObject* self, int32_t value) {
    Material* material = MaterialOf(self);
    // The field is passed along with its owner, so that the setter can compare, store and notify
    // in one place.
    NotifyingSetter(material, material->sortValue, value, nullptr, SetterCompare::Exact);
}

// Not a recursion: the inner call passes a Material pointer, so it picks the engine's overload,
// which is found through the namespace of the argument's type.
int32_t Material_GetOrder(ScriptObject* self) { return Material_GetOrder(MaterialOf(self)); }

int32_t Material_GetIntegerA(ScriptObject* self) { return MaterialOf(self)->integerA; }

void Material_SetIntegerA(ScriptObject* self, int32_t value) {
    Material* material = MaterialOf(self);
    NotifyingSetter(material, material->integerA, value, nullptr, SetterCompare::Exact);
}

bool Material_GetFlagB(ScriptObject* self) { return MaterialOf(self)->flagB != 0; }

void Material_SetFlagB(ScriptObject* self, uint8_t value) {
    Material* material = MaterialOf(self);
    // The script's byte is normalised before the exact comparison, so neither the comparison nor
    // the field sees the raw value.
    NotifyingSetter(material, material->flagB, Script_NormaliseBool(value), nullptr, SetterCompare::Exact);
}

uint8_t Material_GetFlagC(ScriptObject* self) { return MaterialOf(self)->flagC; }

// Writes the field directly and not through the notifying setter used for flag B, so a change of
// this flag sends no notification from here.
void Material_SetFlagC(ScriptObject* self, uint8_t value) { MaterialOf(self)->flagC = Script_NormaliseBool(value); }

int32_t Material_GetActiveTechniqueField(ScriptObject* self) {
    const ShaderData* data = Material_Shader(MaterialOf(self))->data;
    // An index outside the techniques answers 0. With two techniques, 0 and 1 are read, while -1
    // and 2 give 0. A caller cannot tell this from a technique whose field is 0.
    if (data->activeTechnique < 0 || static_cast<uint64_t>(data->activeTechnique) >= data->techniqueCount) return 0;
    return data->techniques[data->activeTechnique]->field;
}

int32_t Material_GetPropertyCount(ScriptObject* self) {
    const PropertySheet* sheet = MaterialOf(self)->properties.sheet;
    // A material without a sheet has no properties of its own and answers 0.
    return sheet != nullptr ? static_cast<int32_t>(sheet->names.count) : 0;
}

// The kind is a template argument, and each wrapper below fixes one from 0 to 6. The search
// returns a position, so 0 is a hit and a negative number means absent. Without a sheet the answer
// is false.
template <int Kind>
bool HasKind(ScriptObject* self, int32_t id) {
    const PropertySheet* sheet = MaterialOf(self)->properties.sheet;
    return sheet != nullptr && SortedIndexRange_Find(sheet, id, Kind) >= 0;
}
bool Material_HasFloat(ScriptObject* self, int32_t id) { return HasKind<0>(self, id); }
bool Material_HasInteger(ScriptObject* self, int32_t id) { return HasKind<1>(self, id); }
bool Material_HasVector(ScriptObject* self, int32_t id) { return HasKind<2>(self, id); }
bool Material_HasMatrix(ScriptObject* self, int32_t id) { return HasKind<3>(self, id); }
bool Material_HasTexture(ScriptObject* self, int32_t id) { return HasKind<4>(self, id); }
bool Material_HasKind5(ScriptObject* self, int32_t id) { return HasKind<5>(self, id); }
bool Material_HasKind6(ScriptObject* self, int32_t id) { return HasKind<6>(self, id); }

int32_t Material_GetInteger(ScriptObject* self, int32_t id) { return Material_GetIntegerProperty(MaterialOf(self), id); }

void Material_SetInteger(ScriptObject* self, int32_t id, int32_t value) {
    Material* material = MaterialOf(self);
    // A saved value is updated when the id already has one; no new entry is added. In that case a
    // notification is sent here, in addition to the property-changed step that runs for every
    // call.
    auto saved = material->savedIntegers.find(id);
    if (saved != material->savedIntegers.end()) {
        saved->second = value;
        ChangeNotify_Fire(material);
    }
    // The value must be in place before the property-changed step, which is told just the id and
    // not the value.
    Material_StoreInteger(material, id, value);
    Material_OnPropertyChanged(material, id);
}

// A texture argument is a wrapper (null: none); what is no texture has no
// device handle.
uint32_t TextureHandleOf(ScriptObject* texture) { return PropertyTexture_Handle(ManagedToNativeObject(texture)); }

void Material_SetTextureHandle(ScriptObject* self, int32_t id, ScriptObject* texture) {
    Material* material = MaterialOf(self);
    // Selects the engine's overload by the Material pointer, as in Material_GetOrder.
    Material_SetTextureHandle(material, id, TextureHandleOf(texture));
}

void Material_SetTextureElement(ScriptObject* self, int32_t id, ScriptObject* texture, int32_t a, int32_t b) {
    Material* material = MaterialOf(self);
    // The sheet is taken from the writable properties, not read directly from the material as the
    // query functions do, because this call edits it.
    PropertySheet_SetTextureElement(Material_GetWritableProperties(material, 0)->sheet, id,
                                    TextureHandleOf(texture), a, b);
    Material_OnPropertyChanged(material, id);
    // The properties are fetched again after the change step instead of keeping the earlier
    // pointer, so the mark goes on the block that the material hands out at this point.
    Material_GetWritableProperties(material, 3)->dirty = 1;
}

void Material_Lerp(ScriptObject* self, ScriptObject* a, ScriptObject* b, float t) {
    Material* material = MaterialOf(self);
    // Both ends are tested before either is resolved, so a missing end gives the blend message and
    // not the general argument error. An end of another class still raises below under its own
    // name.
    if (ManagedToNativeObject(a) == nullptr || ManagedToNativeObject(b) == nullptr) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, kLerpMissingEndMessage);
        FatalError(&error);
    }
    const Material* from = MaterialOf(a, "a");
    const Material* to = MaterialOf(b, "b");
    // Below 0 is 0; above the limit is the limit; a NaN passes.
    if (t < 0.0f)
        t = 0.0f;
    else
        t = kMaterialLerpLimit < t ? kMaterialLerpLimit : t;
    // A NaN arrives here unchanged because both comparisons above are false for it; -0.5 arrives
    // as 0.
    Material_LerpProperties(material, from, to, t);
}

// The kind of the id's property in the material's sheet, -1 when it has
// none (the sheet is read as it is, not made writable).
int32_t Material_SheetIdOperation(ScriptObject* self, int32_t id) {
    return PropertySheet_IntegerOperation(MaterialOf(self)->properties.sheet, &id);
}

// The other material may be null: the pair check logs it and nothing is
// copied.
template <class Copy>
void CopyFrom(ScriptObject* self, ScriptObject* other, Copy copy) {
    Material* material = MaterialOf(self);
    // Null or a wrapper without a native object becomes a null source for the pair check to
    // refuse. A live object of another class raises instead, naming "other".
    const Material* source = ManagedToNativeObject(other) != nullptr ? MaterialOf(other, "other") : nullptr;
    if (Material_CheckPair(material, source)) copy(material, source);
}
// A and B share the checks in CopyFrom and differ only in the engine operation they pass.
void Material_CopyFromA(ScriptObject* self, ScriptObject* other) {
    CopyFrom(self, other, Material_CopyAllPropertiesFrom);
}
void Material_CopyFromB(ScriptObject* self, ScriptObject* other) {
    CopyFrom(self, other, Material_CopySharedPropertiesFrom);
}

// The entries in a local array of entryCount elements (temporary label).
template <class Fill>
LabeledArray<int32_t> LocalEntries(const Material* material, Fill fill) {
    // The caller receives the filled array and has to see to its release. The fill function writes
    // through the raw pointer, so the room is reserved and the count set beforehand: 3 entries
    // need 3 elements, 12 bytes. With a count of 0 nothing is reserved or filled, and the array
    // comes back empty.
    LabeledArray<int32_t> entries;
    LabeledArray_Init(entries, kMemoryLabelTemp);
    const int32_t count = Material_EntryCount(material);
    if (count > 0) LabeledArray_Reserve(entries, static_cast<uint64_t>(count), true);
    entries.count = static_cast<uint64_t>(count);
    if (count > 0) fill(material, entries.data);
    return entries;
}

ScriptObject* Material_GetEntriesA(ScriptObject* self) {
    LabeledArray<int32_t> entries = LocalEntries(MaterialOf(self), Material_FillEntriesA);
    ScriptObject* result = nullptr;
    ManagedArray_FromNative4(&result, &entries);
    // The managed array has been made by now, so the temporary one can go.
    LabeledArray_FreeAndReset(entries);
    return result;
}

void Material_GetEntriesB(ScriptObject* self, ScriptOutArray* out) {
    LabeledArray<int32_t> entries = LocalEntries(MaterialOf(self), Material_FillEntriesB);
    OutArrayWriteBack(&entries, out);
}

// A null list raises once the entries are made (they are freed first).
void Material_FillEntriesAList(ScriptObject* self, ScriptObject* list) {
    ScriptObject* held = nullptr;
    // The list is kept in a slot while the entries are made, and the slot is what the later calls
    // read.
    ScriptSlot_Store(&held, list);
    LabeledArray<int32_t> entries = LocalEntries(MaterialOf(self), Material_FillEntriesA);
    // The call below raises for a null list and does not come back, so the free at the end would
    // not be reached.
    if (held == nullptr) LabeledArray_FreeAndReset(entries);
    void* items = ManagedList_PrepareForNative(entries.count, held, ScriptBuiltinClasses->int32Class);
    // An empty array may have no storage, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (entries.count != 0) std::memcpy(items, entries.data, entries.count * sizeof(int32_t));
    LabeledArray_FreeAndReset(entries);
}

void Material_FillEntriesBList(ScriptObject* self, ScriptObject* list) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, list);
    LabeledArray<int32_t> entries = LocalEntries(MaterialOf(self), Material_FillEntriesB);
    if (held == nullptr) LabeledArray_FreeAndReset(entries);
    // The helper takes the whole array and fills the list itself, so no copy is needed here. The
    // temporary array is still released afterwards, and the null case is freed beforehand as in
    // the A version.
    ManagedList_AssignFromArray4(held, ScriptBuiltinClasses->int32Class, &entries);
    LabeledArray_FreeAndReset(entries);
}

// The forwarders reach the material's own operations: A stores a float, C
// reads one (0 when absent), D sets a texture by object, E reads a
// texture's instance id, F answers the material's change count, G sets a
// texture by instance id (the reserved word 0), H re-applies the local
// switches; the pass forwarder sets up a pass of the active technique.
void Material_ForwardA(ScriptObject* self, int32_t id, float value) { Material_SetFloat(MaterialOf(self), id, value); }

float Material_ForwardC(ScriptObject* self, int32_t id) { return Material_GetFloat(MaterialOf(self), id, 0.0f); }

void Material_ForwardD(ScriptObject* self, int32_t id, ScriptObject* texture) {
    Material* material = MaterialOf(self);
    // The native object is passed on without a class check here, and null is passed on too, unlike
    // the shader argument, which must be a shader when it is present.
    Material_SetTexture(material, id, ManagedToNativeObject(texture));
}

int32_t Material_ForwardE(ScriptObject* self, int32_t id) { return Material_GetTextureId(MaterialOf(self), id); }

uint32_t Material_ForwardF(ScriptObject* self) { return Material_GetVersion(MaterialOf(self)); }

void Material_ForwardG(ScriptObject* self, int32_t id, uint32_t textureId) {
    Material_SetTextureProperty(MaterialOf(self), id, textureId, 0);
}

void Material_ForwardH(ScriptObject* self) { Material_ApplySwitches(MaterialOf(self)); }

uint32_t Material_ForwardPass(ScriptObject* self, int32_t pass) {
    return Material_PassOperation(MaterialOf(self), pass);
}

// Scripts reach the functions above through these rows, so a new entry point needs a row as well.
// Where the engine has a function of the same name, as with Material_GetOrder, the row means the
// script version, because the unnamed namespace hides the outer one.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Material_CreateFromShader),
    ORRERY_ENTRY_POINT(Material_CreateCopy),
    ORRERY_ENTRY_POINT(Material_GetDefault),
    ORRERY_ENTRY_POINT(Material_GetDefaultB),
    ORRERY_ENTRY_POINT(Material_GetDefaultC),
    ORRERY_ENTRY_POINT(Material_GetShader),
    ORRERY_ENTRY_POINT(Material_SetShader),
    ORRERY_ENTRY_POINT(Material_GetOrderValue),
    ORRERY_ENTRY_POINT(Material_SetOrderValue),
    ORRERY_ENTRY_POINT(Material_GetOrder),
    ORRERY_ENTRY_POINT(Material_GetIntegerA),
    ORRERY_ENTRY_POINT(Material_SetIntegerA),
    ORRERY_ENTRY_POINT(Material_GetFlagB),
    ORRERY_ENTRY_POINT(Material_SetFlagB),
    ORRERY_ENTRY_POINT(Material_GetFlagC),
    ORRERY_ENTRY_POINT(Material_SetFlagC),
    ORRERY_ENTRY_POINT(Material_GetActiveTechniqueField),
    ORRERY_ENTRY_POINT(Material_GetPropertyCount),
    ORRERY_ENTRY_POINT(Material_HasFloat),
    ORRERY_ENTRY_POINT(Material_HasInteger),
    ORRERY_ENTRY_POINT(Material_HasVector),
    ORRERY_ENTRY_POINT(Material_HasMatrix),
    ORRERY_ENTRY_POINT(Material_HasTexture),
    ORRERY_ENTRY_POINT(Material_HasKind5),
    ORRERY_ENTRY_POINT(Material_HasKind6),
    ORRERY_ENTRY_POINT(Material_GetInteger),
    ORRERY_ENTRY_POINT(Material_SetInteger),
    ORRERY_ENTRY_POINT(Material_SetTextureHandle),
    ORRERY_ENTRY_POINT(Material_SetTextureElement),
    ORRERY_ENTRY_POINT(Material_Lerp),
    ORRERY_ENTRY_POINT(Material_SheetIdOperation),
    ORRERY_ENTRY_POINT(Material_CopyFromA),
    ORRERY_ENTRY_POINT(Material_CopyFromB),
    ORRERY_ENTRY_POINT(Material_GetEntriesA),
    ORRERY_ENTRY_POINT(Material_GetEntriesB),
    ORRERY_ENTRY_POINT(Material_FillEntriesAList),
    ORRERY_ENTRY_POINT(Material_FillEntriesBList),
    ORRERY_ENTRY_POINT(Material_ForwardA),
    ORRERY_ENTRY_POINT(Material_ForwardC),
    ORRERY_ENTRY_POINT(Material_ForwardD),
    ORRERY_ENTRY_POINT(Material_ForwardE),
    ORRERY_ENTRY_POINT(Material_ForwardF),
    ORRERY_ENTRY_POINT(Material_ForwardG),
    ORRERY_ENTRY_POINT(Material_ForwardH),
    ORRERY_ENTRY_POINT(Material_ForwardPass),
};

}  // namespace

// Hands out the same rows that Material_RegisterBindings registers, for a caller that wants to
// walk or register them itself.
BindingTable Material_Bindings() { return kBindings; }

void Material_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
