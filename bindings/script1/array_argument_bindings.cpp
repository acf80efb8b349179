#include "bindings/script1/array_argument_bindings.h"

#include "gfx/material.h"
#include "gfx/shader_system.h"
#include "render/state/shader_globals.h"
#include "objects/entities/renderer_component.h"
#include "serialize/properties/property_sheet.h"
#include "services/names/property_names.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_array_arg.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

// The renderer's slot objects into the script's array: as many as the
// script's array holds; the elements past the slots keep their objects.
void Renderer_GetSlotObjects(Renderer* r, ScriptObject* objects) {
    ArrayArgCall(objects, ArrayArgWriteBack::Objects, [r](LabeledArray<int32_t>& ids) {
        const int64_t n = RendererComponent_GetMaterialCount(r);
        if (static_cast<uint64_t>(n) > ids.count) LabeledArray_Resize(ids, static_cast<uint64_t>(n));
        for (int64_t i = 0; i < n; ++i) ids.data[i] = RendererComponent_GetMaterialIdAt(r, i);
    });
}

// The first n objects of the script's array become the renderer's slots. An
// n outside [0, array length] is refused before the renderer changes.
void Renderer_SetSlotObjects(Renderer* r, ScriptObject* objects, int32_t n) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, objects);
    const uint32_t length = ManagedArray_CheckedLength(held, kScriptReferenceSize);
    if (n < 0 || static_cast<uint32_t>(n) > length)
        Script_RaiseArgumentError("The slot count %d does not fit the array of %u objects", n, length);
    ArrayArgCall(held, ArrayArgWriteBack::None, [r, n](LabeledArray<int32_t>& ids) {
        RendererComponent_SetMaterialCount(r, n);
        for (int32_t i = 0; i < n; ++i) RendererComponent_SetMaterialId(r, i, ids.data[i]);
    });
}

// The material's local switches become exactly the given ones: each
// record's index (its low 16 bits) below the switch count of the material's
// shader (the fallback when it does not resolve) sets that bit. The record's
// space is not compared with the shader's here.
void Material_SetEnabledLocalSwitches(Material* material, ScriptObject* switches) {
    ArrayArgCall<LocalSwitchArg>(switches, ArrayArgWriteBack::None, [material](LabeledArray<LocalSwitchArg>& records) {
        const Shader* shader = Material_Shader(material);
        SwitchBitSet set(shader != nullptr ? ShaderSystem_SwitchSpace(*shader) : 0);
        for (const LocalSwitchArg& record : records) {
            const uint32_t index = static_cast<uint32_t>(record.index) & 0xFFFF;
            if (index < set.BitCount()) set.Set(index);
        }
        Material_AssignLocalSwitches(material, set);
        Material_ApplySwitches(material);
    });
}

// The names of the global properties of one kind into the script's string
// array (at most its length); the elements past them come back as the texts
// they held. A kind outside the sheet's kinds has no names.
void GlobalProperty_GetNamesOfKind(int32_t kind, ScriptObject* names) {
    ArrayArgCall<ShortString>(names, ArrayArgWriteBack::Strings, [kind](LabeledArray<ShortString>& texts) {
        if (kind < 0 || kind >= kPropertyKindCount) return;
        const PropertySheet* sheet = ShaderGlobals_Get()->properties;
        const int64_t start = sheet->kindStart[kind];
        const int64_t count = sheet->kindStart[kind + 1] - start;
        for (int64_t j = 0; j < count; ++j) {
            if (static_cast<uint64_t>(j) >= texts.count) {
                ShortString* added = LabeledArray_EmplaceBack(texts);
                ShortString_InitWithLabel(*added, kMemoryLabelTemp);
            }
            const char* name = PropertyName_ToString(&sheet->names.data[start + j]);
            ShortString_AssignCString(texts.data[j], name != nullptr ? name : "");
        }
    });
}

// The script's names become the material's first name list; a null string
// element is an empty name.
void Material_SetNameList(Material* material, ScriptObject* names) {
    ArrayArgCall<ShortString>(names, ArrayArgWriteBack::None, [material](LabeledArray<ShortString>& texts) {
        Material_AssignNameList(material, texts);
    });
}

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(GlobalProperty_GetNamesOfKind),
    ORRERY_ENTRY_POINT(Material_SetEnabledLocalSwitches),
    ORRERY_ENTRY_POINT(Material_SetNameList),
    ORRERY_ENTRY_POINT(Renderer_GetSlotObjects),
    ORRERY_ENTRY_POINT(Renderer_SetSlotObjects),
};

}  // namespace

BindingTable ArrayArgument_Bindings() { return kBindings; }

void ArrayArgument_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
