/*
 * Answers script queries on layer ids, values and names from the one tag and layer registry. Each
 * call fetches the registry pointer anew and keeps nothing between calls. Names come in through a
 * marshalling object that lives for the length of the call and go out as UTF-16.
 */
#include "bindings/objects/layer_table_bindings.h"

#include "objects/entities/tag_layer_registry.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

// Every query reads the global registry; without one (before start-up has
// made it) the table is empty and only the default id 0 exists.
constexpr MemoryLabel kIdListLabel = 1;

void LayerTable_GetAllIds(ScriptOutArray* out) {
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kIdListLabel);
    // With no registry the array stays empty and is still written back, so the script's array is
    // set either way.
    if (const TagLayerRegistry* registry = TagLayerRegistry_Get())
        TagLayerRegistry_CollectOrderLayerIds(registry, &ids);
    OutArrayWriteBack(&ids, out);
}

int32_t LayerTable_GetValueById(int32_t id) {
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    return registry != nullptr ? TagLayerRegistry_OrderValueFromId(registry, id) : 0;
}

int32_t LayerTable_GetValueByName(const ScriptStringRef* name) {
    // The marshalled name must live until the lookup returns, since the registry reads its text.
    StringArgCall text(name);
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    return registry != nullptr ? TagLayerRegistry_OrderValueFromName(registry, text.text()) : 0;
}

int32_t LayerTable_GetIdByName(const ScriptStringRef* name) {
    StringArgCall text(name);
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    return registry != nullptr ? TagLayerRegistry_FindByName(registry, text.text()) : 0;
}

void LayerTable_GetNameById(int32_t id, Utf16ResultRecord* out) {
    ShortString name;
    // Without a registry, id 0 gets the default name and an id such as 5 the unknown name, so out
    // is written in both cases.
    if (const TagLayerRegistry* registry = TagLayerRegistry_Get())
        TagLayerRegistry_GetLayerName(registry, &name, id);
    else
        ShortString_AssignCString(name, id == 0 ? kTagLayerDefaultName : kTagLayerUnknownName);
    Utf16Buffer_FromUtf8(out, ShortString_CStr(name), ShortString_Size(name));
    ShortString_Destroy(name);
}

bool LayerTable_IsValidId(int32_t id) {
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    // Id 0 is accepted before the registry is looked at, so it is valid even when there is none.
    return id == 0 || (registry != nullptr && TagLayerRegistry_IsValidOrderLayerId(registry, id));
}

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(LayerTable_GetAllIds),     ORRERY_ENTRY_POINT(LayerTable_GetValueById),
    ORRERY_ENTRY_POINT(LayerTable_GetValueByName), ORRERY_ENTRY_POINT(LayerTable_GetIdByName),
    ORRERY_ENTRY_POINT(LayerTable_GetNameById),   ORRERY_ENTRY_POINT(LayerTable_IsValidId),
};

}  // namespace

BindingTable LayerTable_Bindings() { return kBindings; }

void LayerTable_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
