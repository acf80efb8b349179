/*
 * Lets scripts read and change the sorting state of a draw-order group, and reach a group's script
 * object through its slot. Calls that take a group pass it through Required, which raises for null
 * before a field is touched; the writes then go through the DrawOrderGroup setters. The two slot
 * calls work on the global registry instead and do nothing while there is none.
 */
#include "bindings/objects/renderer_sorting_bindings.h"

#include "scripting/wrapped_natives.h"
#include "objects/entities/draw_order_group.h"
#include "objects/entities/draw_order_group_registry.h"
#include "objects/entities/tag_layer_registry.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

// Hands the checked pointer back, so a caller can test and use it in one expression.
DrawOrderGroup* Required(DrawOrderGroup* group) {
    Script_RequireObject(group, "renderer");
    return group;
}

}  // namespace

ScriptObject* RenderSlot_GetObject(uint32_t slot) {
    if (slot == kDrawOrderNoSlot || g_drawOrderGroupRegistry == nullptr) return nullptr;
    DrawOrderGroup* group = DrawOrderGroupRegistry_FindBySlot(g_drawOrderGroupRegistry, slot);
    // A group with id 0 has no identity to resolve, so it counts as no object.
    if (group == nullptr || group->instanceId == 0) return nullptr;
    // By id, as the map (or the slow path) holds it.
    return Script_WrapNative(ResolveInstanceId(&group->instanceId));
}

void RenderSlot_Refresh() {
    if (g_drawOrderGroupRegistry != nullptr) DrawOrderGroupRegistry_Update(g_drawOrderGroupRegistry);
}

void Renderer_GetSortLayerName(DrawOrderGroup* group, ScriptStringView* out) {
    Required(group);
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    // Without a layer registry the name is empty; out is written on both paths.
    if (registry == nullptr) {
        Utf16Buffer_FromUtf8(out, "", 0);
        return;
    }
    ShortString name;
    TagLayerRegistry_GetLayerNameByValue(registry, &name, group->orderLayerValue);
    // Must come before the destroy, because the characters belong to name.
    Utf16Buffer_FromUtf8(out, ShortString_CStr(name), ShortString_Size(name));
    ShortString_Destroy(name);
}

void Renderer_SetSortLayerByName(DrawOrderGroup* group, const ScriptStringView* name) {
    Required(group);
    ScriptTextArg text(name);
    DrawOrderGroup_SetOrderLayerByName(group, text.text());
}

void Renderer_SetSortLayerId(DrawOrderGroup* group, int32_t id) {
    DrawOrderGroup_SetOrderLayerById(Required(group), id);
}

// A negative id arrives as its unsigned pattern: -1 reads as 0xFFFFFFFF.
uint32_t Renderer_GetSortLayerValue(DrawOrderGroup* group) {
    return static_cast<uint32_t>(DrawOrderGroup_GetOrderLayerId(Required(group)));
}

int32_t Renderer_GetSortOrder(DrawOrderGroup* group) { return Required(group)->orderInLayer; }

void Renderer_SetSortOrder(DrawOrderGroup* group, int16_t order) {
    DrawOrderGroup_SetOrderInLayer(Required(group), order);
}

void Renderer_SetSortFlag(DrawOrderGroup* group, bool flag) { DrawOrderGroup_SetSortAsRoot(Required(group), flag); }

// A packed word of 0x00300005 gives parent slot 5 here and order number 3 from the next call.
uint32_t Renderer_GetPackedSlot(DrawOrderGroup* group) { return Required(group)->ParentSlot(); }
uint32_t Renderer_GetPackedHigh(DrawOrderGroup* group) { return Required(group)->OrderNumber(); }
// Layer value 2 with order -1 gives 0x80027FFF; the bias makes unsigned comparison follow the
// signed order.
uint32_t Renderer_GetSortKey(DrawOrderGroup* group) { return Required(group)->Key(); }
uint8_t Renderer_GetSortMode(DrawOrderGroup* group) { return Required(group)->storedFlag; }

BindingTable RendererSortingBindings() {
    // Static, so the entries outlive the call that returns them.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(RenderSlot_GetObject),
        ORRERY_ENTRY_POINT(RenderSlot_Refresh),
        ORRERY_ENTRY_POINT(Renderer_GetSortLayerName),
        ORRERY_ENTRY_POINT(Renderer_SetSortLayerByName),
        ORRERY_ENTRY_POINT(Renderer_SetSortLayerId),
        ORRERY_ENTRY_POINT(Renderer_GetSortLayerValue),
        ORRERY_ENTRY_POINT(Renderer_GetSortOrder),
        ORRERY_ENTRY_POINT(Renderer_SetSortOrder),
        ORRERY_ENTRY_POINT(Renderer_SetSortFlag),
        ORRERY_ENTRY_POINT(Renderer_GetPackedSlot),
        ORRERY_ENTRY_POINT(Renderer_GetPackedHigh),
        ORRERY_ENTRY_POINT(Renderer_GetSortKey),
        ORRERY_ENTRY_POINT(Renderer_GetSortMode),
    };
    return kTable;
}

}  // namespace orrery
