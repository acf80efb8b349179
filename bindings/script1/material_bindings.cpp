#include "bindings/script1/material_bindings.h"

#include "bindings/script1/profile_override_script.h"
#include "bindings/script1/property_entry_support.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "objects/identity/change_notification.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {
namespace {

constexpr const char kLerpMissingEndMessage[] = "A material to blend between is null or destroyed";

Material* MaterialOf(ScriptObject* wrapper, const char* argument = "self") {
    return Script_NativeOfClass<Material>(wrapper, Material_Class(), argument);
}

// An optional shader argument: null stays null.
Shader* ShaderArgument(ScriptObject* wrapper) {
    if (ManagedToNativeObject(wrapper) == nullptr) return nullptr;
    return Script_NativeOfClass<Shader>(wrapper, Shader_Class(), "shader");
}

// The constructor shape: the managed self held in a barriered slot while
// the native material is made, then bound to it.
template <class Create>
void BindCreated(ScriptObject* self, Create&& create) {
    Script_RequireObject(self, "self");
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, self);
    Material* native = create();
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, held, native);
}

void Material_CreateFromShader(ScriptObject* self, ScriptObject* shader) {
    Shader* source = ShaderArgument(shader);
    BindCreated(self, [&] { return Material_CreateFrom(source, 0); });
}

void Material_CreateCopy(ScriptObject* self, ScriptObject* source) {
    const Material* original = MaterialOf(source, "source");
    BindCreated(self, [&] { return Material_CreateCopyOf(original, 0); });
}

// The active profile's override object answers first; otherwise the
// engine's default of the kind.
ScriptObject* DefaultOfKind(int32_t kind) {
    Material* chosen = dynamic_cast<Material*>(ScriptCall_WithProfileOverrideObject(kind));
    if (chosen == nullptr) chosen = Material_GetBuiltinDefault(kind);
    return ObjectResult(chosen);
}
ScriptObject* Material_GetDefault() { return DefaultOfKind(0); }
ScriptObject* Material_GetDefaultB() { return DefaultOfKind(1); }
ScriptObject* Material_GetDefaultC() { return DefaultOfKind(2); }

ScriptObject* Material_GetShader(ScriptObject* self) { return ObjectResult(Material_Shader(MaterialOf(self))); }

// Always re-runs the shader-changed step, also for the shader it has.
void Material_SetShader(ScriptObject* self, ScriptObject* shader) {
    Material* material = MaterialOf(self);
    Shader* chosen = ShaderArgument(shader);
    material->shaderId = chosen != nullptr ? chosen->instanceId : 0;
    Material_OnShaderChanged(material);
    ChangeNotify_Fire(material);
}

int32_t Material_GetOrderValue(ScriptObject* self) { return MaterialOf(self)->sortValue; }

void Material_SetOrderValue(ScriptObject* self, int32_t value) {
    Material* material = MaterialOf(self);
    NotifyingSetter(material, material->sortValue, value, nullptr, SetterCompare::Exact);
}

int32_t Material_GetOrder(ScriptObject* self) { return Material_GetOrder(MaterialOf(self)); }

int32_t Material_GetIntegerA(ScriptObject* self) { return MaterialOf(self)->integerA; }

void Material_SetIntegerA(ScriptObject* self, int32_t value) {
    Material* material = MaterialOf(self);
    NotifyingSetter(material, material->integerA, value, nullptr, SetterCompare::Exact);
}

bool Material_GetFlagB(ScriptObject* self) { return MaterialOf(self)->flagB != 0; }

void Material_SetFlagB(ScriptObject* self, uint8_t value) {
    Material* material = MaterialOf(self);
    NotifyingSetter(material, material->flagB, Script_NormaliseBool(value), nullptr, SetterCompare::Exact);
}

uint8_t Material_GetFlagC(ScriptObject* self) { return MaterialOf(self)->flagC; }

void Material_SetFlagC(ScriptObject* self, uint8_t value) { MaterialOf(self)->flagC = Script_NormaliseBool(value); }

int32_t Material_GetActiveTechniqueField(ScriptObject* self) {
    const ShaderData* data = Material_Shader(MaterialOf(self))->data;
    if (data->activeTechnique < 0 || static_cast<uint64_t>(data->activeTechnique) >= data->techniqueCount) return 0;
    return data->techniques[data->activeTechnique]->field;
}

int32_t Material_GetPropertyCount(ScriptObject* self) {
    const PropertySheet* sheet = MaterialOf(self)->properties.sheet;
    return sheet != nullptr ? static_cast<int32_t>(sheet->names.count) : 0;
}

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
    auto saved = material->savedIntegers.find(id);
    if (saved != material->savedIntegers.end()) {
        saved->second = value;
        ChangeNotify_Fire(material);
    }
    Material_StoreInteger(material, id, value);
    Material_OnPropertyChanged(material, id);
}

// A texture argument is a wrapper (null: none); what is no texture has no
// device handle.
uint32_t TextureHandleOf(ScriptObject* texture) { return PropertyTexture_Handle(ManagedToNativeObject(texture)); }

void Material_SetTextureHandle(ScriptObject* self, int32_t id, ScriptObject* texture) {
    Material* material = MaterialOf(self);
    Material_SetTextureHandle(material, id, TextureHandleOf(texture));
}

void Material_SetTextureElement(ScriptObject* self, int32_t id, ScriptObject* texture, int32_t a, int32_t b) {
    Material* material = MaterialOf(self);
    PropertySheet_SetTextureElement(Material_GetWritableProperties(material, 0)->sheet, id,
                                    TextureHandleOf(texture), a, b);
    Material_OnPropertyChanged(material, id);
    Material_GetWritableProperties(material, 3)->dirty = 1;
}

void Material_Lerp(ScriptObject* self, ScriptObject* a, ScriptObject* b, float t) {
    Material* material = MaterialOf(self);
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
    Material_LerpProperties(material, from, to, t);
}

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
};

}  // namespace

BindingTable Material_Bindings() { return kBindings; }

void Material_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
