#include "bindings/gfx/array_argument_bindings.h"

#include <cstddef>

#include "bindings/gfx/material_switch_bindings.h"
#include "core/graphics_settings.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "render/camera/ordered_camera_list.h"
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

// The script's names become the project's graphics name list (a copy);
// without graphics settings there is no list to take them.
void AppInfo_SetNameList(ScriptObject* names) {
    ArrayArgCall<ShortString>(names, ArrayArgWriteBack::None, [](LabeledArray<ShortString>& texts) {
        GraphicsSettingsObject* settings = GlobalSettings_Get();
        if (settings == nullptr || &settings->names == &texts) return;
        OwningArray_AssignRange(settings->names, texts.begin(), texts.end());
    });
}

// The registered cameras, list A then list B, into the script's array (at
// most its length; later elements keep their objects). Answers how many the
// registry holds.
int32_t Camera_FillRegistered(ScriptObject* cameras) {
    return ArrayArgCall(cameras, ArrayArgWriteBack::Objects, [](LabeledArray<int32_t>& ids) {
        const LabeledArray<int32_t>& a = CameraRegistry_GetSortedListA(&g_renderLoopRecord);
        const LabeledArray<int32_t>& b = CameraRegistry_GetSortedListB(&g_renderLoopRecord);
        const uint64_t total = a.count + b.count;
        if (total > ids.count) LabeledArray_Resize(ids, total);
        uint64_t at = 0;
        for (const int32_t id : a) ids.data[at++] = id;
        for (const int32_t id : b) ids.data[at++] = id;
        return static_cast<int32_t>(total);
    });
}

// The renderer's own instance of each slot into the script's array.
void Renderer_GetSlotInstances(Renderer* r, ScriptObject* instances) {
    ArrayArgCall(instances, ArrayArgWriteBack::Objects,
                 [r](LabeledArray<int32_t>& ids) { Renderer_CollectSlotInstanceIds(r, ids); });
}

// A shader from its source bytes and the objects it depends on.
ScriptObject* ShaderResource_CreateFromBytes(const ScriptArraySpan* bytes, ScriptObject* dependencies) {
    LabeledArray<uint8_t> view;
    LabeledArray_Init(view, kMemoryLabelTemp);
    const int32_t length = bytes != nullptr && bytes->data != nullptr && bytes->count > 0 ? bytes->count : 0;
    if (length > 0)
        LabeledArray_AssignView(view, static_cast<uint8_t*>(bytes->data), static_cast<uint8_t*>(bytes->data) + length);
    Shader* shader = ArrayArgCall(dependencies, ArrayArgWriteBack::None, [&view](LabeledArray<int32_t>& ids) {
        return ShaderResource_CreateWithDependencies(view, ids);
    });
    return ObjectResult(shader);
}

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
    ORRERY_ENTRY_POINT(AppInfo_SetNameList),
    ORRERY_ENTRY_POINT(Camera_FillRegistered),
    ORRERY_ENTRY_POINT(GlobalProperty_GetNamesOfKind),
    ORRERY_ENTRY_POINT_WITH(
        Material_SetEnabledLocalSwitches, ArrayArgument<1, ScriptLocalSwitch>{},
        SpaceRecord<1, offsetof(ScriptLocalSwitch, space), offsetof(ScriptLocalSwitch, name),
                    offsetof(ScriptLocalSwitch, index)>{}),
    ORRERY_ENTRY_POINT_WITH(Material_SetNameList, ArrayArgument<1, ManagedStringElement>{}),
    ORRERY_ENTRY_POINT(Renderer_GetSlotInstances),
    ORRERY_ENTRY_POINT_WITH(Renderer_GetSlotObjects, ArrayArgument<1, Material*>{}),
    ORRERY_ENTRY_POINT_WITH(Renderer_SetSlotObjects, ArrayArgument<1, Material*>{}),
    ORRERY_ENTRY_POINT(ShaderResource_CreateFromBytes),
};

}  // namespace

BindingTable ArrayArgument_Bindings() { return kBindings; }

void ArrayArgument_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
