/*
 * Lets scripts switch a material's shader switches and names on and off, read and write its tags
 * and fetch its name lists. A switch arrives either as a script record, converted for the length
 * of one call and then used by its index, or as plain text that the engine looks up itself. Names
 * and the tag key of a lookup become property ids first. Lists are gathered in temporary native
 * arrays, turned into managed arrays and freed before the entry returns.
 */
#include "bindings/gfx/material_switch_bindings.h"

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_records.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// The label of the names of converted local switches and of the name lists
// handed to scripts.
constexpr MemoryLabel kLocalSwitchNameLabel = 75;
constexpr MemoryLabel kNameListLabel = 77;

// Entries that take a wrapper resolve it before they convert their other arguments, so the
// material is known by the time a switch record is checked against its shader.
Material* MaterialOf(ScriptObject* wrapper) {
    return Script_NativeOfClass<Material>(wrapper, Material_Class(), "self");
}

// The material's shader only when its id resolves to one.
Shader* ResolvedShader(const Material* material) {
    // Id 0 stands for no shader and is not looked up.
    if (material->shaderId == 0) return nullptr;
    // The cast also gives null for an id that resolves to nothing or to an object of another
    // class. Callers then do nothing or answer false.
    return dynamic_cast<Shader*>(ResolveInstanceId(&material->shaderId));
}

// The script's record as the engine takes it, for one call; the space is
// checked against the material's shader (logged, then used all the same).
class ScopedLocalSwitch {
public:
    ScopedLocalSwitch(const Material* material, const ScriptLocalSwitch* script) {
        // The name is set up before the test for a record because the destructor destroys it on
        // both paths.
        ShortString_InitWithLabel(record_.name, kLocalSwitchNameLabel);
        // Without a script record the space stays null and the index stays 0, and the check below
        // still runs.
        if (script != nullptr) {
            record_.space = script->space;
            record_.index = script->index;
            ShortString_AssignFromScriptString(&record_.name, &script->name);
        }
        // Uses Material_Shader and not ResolvedShader, since the switch space is taken from the
        // result without a null test.
        LocalSwitch_CheckSpace(&Material_Shader(material)->switchSpace, &record_);
    }
    ~ScopedLocalSwitch() { ShortString_Destroy(record_.name); }
    // A copy would destroy the same name a second time.
    ScopedLocalSwitch(const ScopedLocalSwitch&) = delete;
    ScopedLocalSwitch& operator=(const ScopedLocalSwitch&) = delete;

    // Only the low 16 bits of the index count.
    uint16_t Index() const { return static_cast<uint16_t>(record_.index & 0xFFFF); }

private:
    LocalSwitchRecord record_{};
};

void Material_EnableLocalSwitch(ScriptObject* self, const ScriptLocalSwitch* localSwitch) {
    Material* material = MaterialOf(self);
    ScopedLocalSwitch arg(material, localSwitch);
    // The inner call has the same name as this entry but takes the native material, the shader and
    // a 16-bit index. The compiler finds the engine's function through those argument types, so
    // this is not a recursion. The record has been checked by now even if no shader resolves.
    if (Shader* shader = ResolvedShader(material)) Material_EnableLocalSwitch(material, shader, arg.Index());
}

void Material_DisableLocalSwitch(ScriptObject* self, const ScriptLocalSwitch* localSwitch) {
    Material* material = MaterialOf(self);
    ScopedLocalSwitch arg(material, localSwitch);
    // As with enabling, the three native arguments select the engine's function, and without a
    // resolved shader the material is left alone.
    if (Shader* shader = ResolvedShader(material)) Material_DisableLocalSwitch(material, shader, arg.Index());
}

void Material_SetLocalSwitch(ScriptObject* self, const ScriptLocalSwitch* localSwitch, uint8_t enabled) {
    Material* material = MaterialOf(self);
    ScopedLocalSwitch arg(material, localSwitch);
    // Unlike enabling and disabling, this passes no shader and does not ask for a resolved one;
    // the engine's function gets just the material, the index and the flag.
    Material_SetLocalSwitch(material, arg.Index(), Script_BoolArgument(enabled));
}

bool Material_IsLocalSwitchEnabled(ScriptObject* self, const ScriptLocalSwitch* localSwitch) {
    const Material* material = MaterialOf(self);
    ScopedLocalSwitch arg(material, localSwitch);
    const Shader* shader = ResolvedShader(material);
    // Without a resolved shader a switch counts as off. The test comes first, so the engine's
    // function is not called with a null shader.
    return shader != nullptr && Material_IsLocalSwitchOn(material, shader, arg.Index());
}

int32_t NameId(StringArgCall& text) {
    // Starts as the id for no name, so the result is defined even if the conversion leaves it
    // alone.
    int32_t id = kPropertyNameNone;
    PropertyName_ToId(&id, text.c_str(), text.size());
    return id;
}

void Material_SetNameEnabled(ScriptObject* self, const ScriptStringView* name, uint8_t enabled) {
    Material* material = MaterialOf(self);
    StringArgCall text(name);
    // The engine keeps these by property id, so the text is needed only for the conversion.
    Material_SetNameEnabled(material, NameId(text), Script_BoolArgument(enabled));
}

bool Material_IsNameEnabled(ScriptObject* self, const ScriptStringView* name) {
    const Material* material = MaterialOf(self);
    StringArgCall text(name);
    return Material_IsNameEnabled(material, NameId(text));
}

void Material_SetTag(ScriptObject* self, const ScriptStringView* key, const ScriptStringView* value) {
    Material* material = MaterialOf(self);
    StringArgCall valueText(value);
    StringArgCall keyText(key);
    // Key and value go in as text here, while Material_GetTag looks the key up by id.
    Material_SetTagValue(material, keyText.get(), valueText.get());
}

void Material_GetTag(ScriptObject* self, const ScriptStringView* key, uint8_t searchShader,
                     const ScriptStringView* fallback, ScriptStringView* out) {
    const Material* material = MaterialOf(self);
    StringArgCall keyText(key);
    StringArgCall fallbackText(fallback);
    // The answer is itself a name id. The fallback is not part of the search: it is used below
    // when the tag is absent.
    const int32_t answer = Material_FindTag(material, NameId(keyText), Script_BoolArgument(searchShader));
    ShortString text;
    ShortString_InitDefault(text);
    // Id 0 is a name like any other: only kTagNone means the tag is absent.
    if (answer != kTagNone)
        PropertyName_FromId(&text, answer);
    else
        ShortString_CopyFrom(text, fallbackText.text());
    // The text must outlive this call, so it is destroyed only after the result is written. Both
    // branches leave text in the same string, so one destroy is enough.
    Utf16Result(out, text);
    ShortString_Destroy(text);
}

ScriptObject* Material_GetAllNames(ScriptObject* self) {
    const Material* material = MaterialOf(self);
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kNameListLabel);
    // Room for both lists is made at once: 3 names in the first and 2 in the second reserve 5, and
    // the pushes below stay within that.
    LabeledArray_Reserve(names, material->nameListA.count + material->nameListB.count, true);
    // The first list comes before the second, and a name that is in both appears twice.
    for (const LabeledArray<ShortString>* list : {&material->nameListA, &material->nameListB})
        for (const ShortString& name : *list) {
            ShortString copy;
            // Each name is copied, so freeing the temporary array leaves the material's own lists
            // untouched. The copy is not destroyed in the loop, because the array holds it from
            // the push on and it goes when the array is destroyed.
            ShortString_CopyConstructWithLabel(copy, name, kNameListLabel);
            LabeledArray_PushBack(names, copy);
        }
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names);
    // Freed once the managed array has been made from it.
    OwningArray_Destroy(names);
    return result;
}

// The managed class of the records scripts pass local switches in.
constexpr char kLocalSwitchRecordClass[] = "LocalSwitchRecord";

// A new managed array of switch records {space, name, index}, in order,
// held in the slot throughout (each name is an allocation of its own).
ScriptObject** IdNameArrayToManaged(ScriptObject** slot, const LabeledArray<LocalSwitchRecord>* records) {
    ScriptClass* klass = g_scriptRuntime.ScriptRuntime_ClassFromName(kBindingRecordsImage, kBindingRecordsNamespace,
                                                                      kLocalSwitchRecordClass);
    // FatalError does not return, so klass is not null below.
    if (klass == nullptr) {
        ScriptError error{};
        Script_MakeExceptionFromMessage(&error, "The managed record class is missing from the script assembly.");
        FatalError(&error);
    }
    // Emptied first, so the slot does not keep an earlier array while the new one is made.
    ScriptSlot_Store(slot, nullptr);
    ScriptSlot_Store(slot, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                     static_cast<uint32_t>(records->count)));
    // When no array could be made the slot holds null, and the script gets null.
    if (*slot == nullptr) return slot;
    // The step between elements comes from the runtime, while the fields are written through
    // ScriptLocalSwitch, so the managed record must have that struct's layout. At 24 bytes,
    // element 2 starts at byte 48.
    const uint32_t elementSize = g_scriptRuntime.ScriptRuntime_ArrayElementSize(*slot);
    // Works the address out from the slot on each call instead of keeping a pointer to the data
    // across allocations.
    auto element = [&](uint64_t i) {
        return reinterpret_cast<ScriptLocalSwitch*>(ScriptArray_Data(*slot) + i * elementSize);
    };
    for (uint64_t i = 0; i < records->count; ++i) {
        const LocalSwitchRecord& record = records->data[i];
        ScriptObject* name = nullptr;
        // The string is made before the element's address is taken, so no allocation falls between
        // finding the element and filling it.
        ShortString_ToScriptString(&name, &record.name);
        ScriptLocalSwitch* to = element(i);
        to->space = record.space;
        to->index = record.index;
        // The name is a managed reference, so it goes through the runtime's store; space and index
        // are plain values and are assigned directly.
        ScriptSlot_Store(&to->name, name);
    }
    return slot;
}

ScriptObject* Material_GetEnabledLocalSwitches(ScriptObject* self) {
    const Material* material = MaterialOf(self);
    LabeledArray<LocalSwitchRecord> records;
    LabeledArray_Init(records, kMemoryLabelTemp);
    // The label is the one ScopedLocalSwitch uses for its names, so switch names are accounted for
    // in one place in both directions.
    Material_CollectLocalSwitches(&records, material, kLocalSwitchNameLabel);
    ScriptObject* result = nullptr;
    IdNameArrayToManaged(&result, &records);
    // Released last: the managed records have strings of their own by now.
    ShortStringArray_Destroy56(records);
    return result;
}

// No text: {null, 0}.
void Material_GetTextAt(ScriptObject* self, int32_t value, ScriptStringView* out) {
    // Calls the engine's function of the same name, selected by its native material argument.
    Utf16Result(out, Material_GetTextAt(MaterialOf(self), value));
}

ScriptObject* Material_GetNamesOfKind(ScriptObject* self, int32_t kind) {
    const Material* material = MaterialOf(self);
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kNameListLabel);
    // The engine's overload fills the array; kind is passed on as the script gave it.
    Material_GetNamesOfKind(material, &names, kind);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names);
    OwningArray_Destroy(names);
    return result;
}

// The named operations take the text itself: the local switch the
// material's shader names so (A enables it, B disables it, the query tests
// it, the integer is its index, -1 when the shader has no such switch).
void Material_NamedOperationA(ScriptObject* self, const ScriptStringView* name) {
    Material* material = MaterialOf(self);
    StringArgCall text(name);
    // No record and no index are involved, so the space check of the record form does not happen
    // here.
    Material_EnableLocalSwitchByName(material, text.get());
}

void Material_NamedOperationB(ScriptObject* self, const ScriptStringView* name) {
    Material* material = MaterialOf(self);
    StringArgCall text(name);
    Material_DisableLocalSwitchByName(material, text.get());
}

bool Material_NamedQuery(ScriptObject* self, const ScriptStringView* name) {
    const Material* material = MaterialOf(self);
    StringArgCall text(name);
    return Material_IsLocalSwitchOnByName(material, text.get());
}

int32_t Material_NamedInteger(ScriptObject* self, const ScriptStringView* name) {
    const Material* material = MaterialOf(self);
    StringArgCall text(name);
    // The index is returned as the engine gives it, so a caller has to test for -1 before using it
    // in a switch record.
    return Material_FindLocalSwitch(material, text.get());
}

// A function with a single signature for the table, which lists it under the engine's name without
// the Entry ending.
void LocalSwitchArray_DestroyMemberEntry(LocalSwitchArrayRecord* record) { LocalSwitchArray_DestroyMember(record); }

// Most lines take the script-side name from the function itself, so renaming a function here also
// changes what scripts must ask for.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Material_EnableLocalSwitch),
    ORRERY_ENTRY_POINT(Material_DisableLocalSwitch),
    ORRERY_ENTRY_POINT(Material_SetLocalSwitch),
    ORRERY_ENTRY_POINT(Material_IsLocalSwitchEnabled),
    ORRERY_ENTRY_POINT(Material_SetNameEnabled),
    ORRERY_ENTRY_POINT(Material_IsNameEnabled),
    ORRERY_ENTRY_POINT(Material_SetTag),
    ORRERY_ENTRY_POINT(Material_GetTag),
    ORRERY_ENTRY_POINT(Material_GetAllNames),
    ORRERY_ENTRY_POINT(Material_GetEnabledLocalSwitches),
    ORRERY_ENTRY_POINT(Material_GetNamesOfKind),
    ORRERY_ENTRY_POINT(Material_GetTextAt),
    ORRERY_ENTRY_POINT(Material_NamedOperationA),
    ORRERY_ENTRY_POINT(Material_NamedOperationB),
    ORRERY_ENTRY_POINT(Material_NamedQuery),
    ORRERY_ENTRY_POINT(Material_NamedInteger),
    Binding("LocalSwitchArray_DestroyMember", &LocalSwitchArray_DestroyMemberEntry, NullAddress<0>{}),
};

}  // namespace

// Refers to the same static array that registration passes on, so the two cannot differ.
BindingTable MaterialSwitch_Bindings() { return kBindings; }

void MaterialSwitch_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
