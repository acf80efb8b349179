#include "bindings/objects/renderer_slot_bindings.h"

#include <algorithm>

#include <cstring>

#include "components/weighted_renderer.h"
#include "gfx/property_block.h"
#include "math/transform_component.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_registry.h"
#include "render/probes/environment_probe.h"
#include "render/probes/probe_selection.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "math/renderer_type_table.h"
#include "objects/entities/renderer_component.h"
#include "objects/identity/change_notification.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {
namespace entry {

inline constexpr auto& Renderer_GetSlotCount = ::orrery::SlotList_GetCount;

ScriptObject* Renderer_GetFirstSlotInstance(Renderer* r) { return ObjectResult(Renderer_GetSlotInstance(r, 0)); }

ScriptObject* Renderer_GetFirstSlotObject(Renderer* r) {
    const int32_t* id = SlotList_GetCount(r) != 0 ? SlotList_GetIdAddress(r, nullptr, 0) : nullptr;
    return ObjectResult(InstanceIdRef{id != nullptr ? *id : 0});
}

// A new managed array of the renderer's own instance of every slot.
ScriptObject* Renderer_GetSlotInstanceArray(Renderer* r) {
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kMemoryLabelTemp);
    Renderer_CollectSlotInstanceIds(r, ids);
    ScriptObject* array = nullptr;
    InstanceIdArray_ToManagedObjects_C(&array, &ids);
    LabeledArray_FreeAndReset(ids);
    return array;
}

int32_t Renderer_SlotOperationA(Renderer* r, int32_t argument) { return SlotList_OperationA(r, argument); }
int32_t Renderer_SlotOperationB(Renderer* r, int32_t /*first*/, int32_t second) {
    return SlotList_OperationB(r, 0, second);
}
int32_t Renderer_SlotOperationC(Renderer* r, int32_t argument) { return SlotList_OperationC(r, argument, 0); }
int32_t Renderer_SlotOperationD(Renderer* r, int32_t /*first*/, int32_t second) {
    return SlotList_OperationD(r, 0, second);
}
int32_t Renderer_SlotOperationE(Renderer* r, int32_t argument) { return SlotList_OperationE(r, argument, 0); }

// The renderer's own operations, as a concrete renderer defines them.
void Renderer_ForwardA(Renderer* r) { r->VirtualA(); }
void Renderer_ForwardB(Renderer* r) { r->VirtualB(); }
void Renderer_ForwardC(Renderer* r) { r->VirtualC(); }
void Renderer_ForwardD(Renderer* r) { r->VirtualD(); }
void Renderer_ForwardE(Renderer* r) { r->VirtualE(); }
void Renderer_ForwardF(Renderer* r, uint8_t flag) { r->VirtualF(Script_NormaliseBool(flag) != 0); }

// A renderer without slots gets one first.
void Renderer_SetFirstSlotObject(Renderer* r, const EngineObject* object) {
    RendererComponent_SetMaterialCount(r, std::max<int64_t>(RendererComponent_GetMaterialCount(r), 1));
    RendererComponent_SetMaterialId(r, 0, object != nullptr ? object->instanceId : 0);
}

ScriptObject* Renderer_GetSlotObjectArray(const Renderer* r) {
    ScriptObject* array = nullptr;
    return *InstanceIdArray_ToManagedObjects_C(&array, &r->materialIds);
}

inline constexpr auto& Renderer_HasPropertySheet = ::orrery::Renderer_HasAnyPropertySheet;

// The lines scripts know the slot-sheet index reports by.
constexpr int32_t kSetSlotSheetLine = 1106;
constexpr int32_t kGetSlotSheetLine = 1122;

// Sheets carry no content key: a sheet holds the same values as another only
// when it is that sheet, so every other sheet is copied. Sheets keep their
// values directly and need no preparation before they are read.
PropertySheet* SheetAt(RefCountedObject* const& holder) { return static_cast<PropertySheet*>(holder); }

// Copies sheet into the holder's sheet, made private (or made) first.
void AssignInto(RefCountedObject*& holder, const PropertySheet* sheet) {
    if (SheetAt(holder) == sheet) return;
    PropertySheet* own = SheetAt(holder);
    PropertySheet_MakeUnique(&own, kPropertyBlockLabel);
    holder = own;
    if (own != nullptr) PropertySheet_Assign(own, sheet);
}

// The sheet emptied in place, storage kept.
void ClearOut(PropertySheet* out) {
    PropertySheet_Clear(out);
    out->reserved = 0;
}

bool SlotIndexFits(const Renderer* r, int32_t index, int32_t line) {
    if (index >= 0 && index < RendererComponent_GetMaterialCount(r)) return true;
    std::string text;
    FormatString(text, "Slot index %d is out of bounds", index);
    LogReport_Simple(text.c_str(), __FILE__, line, r->instanceId);
    return false;
}

// A null sheet drops the renderer's own sheet without notifying.
void Renderer_SetPropertySheet(Renderer* r, const PropertySheet* sheet) {
    if (sheet == nullptr) {
        Renderer_ClearPropertySheet(r);
        return;
    }
    AssignInto(r->propertyBlock, sheet);
    ChangeNotify_Fire(r);
}

// The sheet to copy into is the script's own: a null one is its error.
void Renderer_GetPropertySheet(const Renderer* r, PropertySheet* out) {
    Script_RequireObject(out, "sheet");
    if (r->propertyBlock == nullptr)
        ClearOut(out);
    else
        PropertySheet_Assign(out, SheetAt(r->propertyBlock));
}

void Renderer_SetSlotPropertySheet(Renderer* r, const PropertySheet* sheet, int32_t index) {
    if (!SlotIndexFits(r, index, kSetSlotSheetLine)) return;
    if (sheet == nullptr) {
        Renderer_ClearSlotPropertySheet(r, index);
        return;
    }
    Renderer_EnsureSlotPropertySheets(r);
    AssignInto(r->materialRefs[static_cast<uint64_t>(index)], sheet);
    ChangeNotify_Fire(r);
}

// An index without an entry reads as a null entry: the out sheet is emptied.
void Renderer_GetSlotPropertySheet(const Renderer* r, PropertySheet* out, int32_t index) {
    Script_RequireObject(out, "sheet");
    if (!SlotIndexFits(r, index, kGetSlotSheetLine)) return;
    const uint64_t at = static_cast<uint64_t>(index);
    if (at < r->materialRefs.count && r->materialRefs[at] != nullptr)
        PropertySheet_Assign(out, SheetAt(r->materialRefs[at]));
    else
        ClearOut(out);
}

// Bounds records {centre, extent}. A null renderer, or one whose transform
// has no hierarchy (logged), answers the default record, so the script never
// reads undefined bytes.
struct RendererBoundsOut {
    float centre[3];
    float extent[3];
};
static_assert(sizeof(RendererBoundsOut) == 24);
constexpr RendererBoundsOut kDefaultBounds{{0, 0, 0}, {0, 0, 0}};

void ReadBounds(Renderer* r, int32_t block, RendererBoundsOut* out) {
    RendererBoundsOut bounds = kDefaultBounds;
    if (r == nullptr || !RendererComponent_GetBounds(r, block, reinterpret_cast<float*>(&bounds))) bounds = kDefaultBounds;
    *out = bounds;
}
void Renderer_GetBoundsA(Renderer* r, RendererBoundsOut* out) { ReadBounds(r, 0, out); }

// The weighted renderer keeps bounds of its own: a pending update of them
// reaches block B first and B is answered; otherwise its own record is.
void Renderer_GetBoundsB(Renderer* r, RendererBoundsOut* out) {
    if (r == nullptr || !ClassIndex_IsDerivedFrom(Object_ClassIndex(r), WeightedRenderer_Class())) {
        ReadBounds(r, 1, out);
        return;
    }
    auto* weighted = static_cast<WeightedRenderer*>(r);
    if (weighted->boundsUpdatePending != 0) {
        DerivedRenderer_UpdateBounds(weighted);
        std::memcpy(out, weighted->bounds[1], sizeof *out);
        return;
    }
    if (g_rendererTypeTable != nullptr) {
        RendererUpdateContext context{nullptr};
        RendererTypeTable_Register(g_rendererTypeTable, r, &context);
    }
    std::memcpy(out, weighted->ownBounds, sizeof *out);
}

// A probe and its weight as the script's list holds them.
struct ManagedProbeWeight {
    ScriptObject* probe;
    float weight;
    uint32_t padding;
};
static_assert(sizeof(ManagedProbeWeight) == 16);

ScriptClass* ProbeWeightClass() {
    ScriptClass* klass = nullptr;
    Script_FindClass(&klass, "Orrery", "Orrery", "ProbeWeight");
    return klass;
}

// The list's items become one element per selected probe: new items of the
// needed length when they are missing or shorter, else the elements past
// the new count cleared. A null list raises before anything changes.
void ProbeWeights_ToManagedList(ScriptObject* list, ScriptClass* elementClass,
                                const LabeledArray<ProbeBlendEntry>& weights) {
    static const ScriptArgDescriptor kList = {"list", nullptr, nullptr, nullptr};
    ScriptObject* held = ManagedList_HoldOrRaise(list, &kList);
    ManagedListItems* items = ManagedList_Items(held);
    auto& version = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(held) + kManagedListVersionOffset);
    const auto n = static_cast<uint32_t>(weights.count);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, items->items);
    const uint32_t capacity = ManagedArray_CheckedLength(array, sizeof(ManagedProbeWeight));
    if (capacity < n) {
        if (elementClass == nullptr) Script_RaiseArgumentError("The runtime has no probe-weight type for the list");
        ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), elementClass, n));
        if (array == nullptr) Script_RaiseArgumentError("No list items of %u probe weights could be made", n);
        ScriptSlot_Store(&items->items, array);
    } else if (items->size > 0 && static_cast<uint32_t>(items->size) > n) {
        const uint32_t stale = std::min(static_cast<uint32_t>(items->size), capacity);
        for (uint32_t i = n; i < stale; ++i) {
            auto* element = reinterpret_cast<ManagedProbeWeight*>(ScriptArray_Data(array)) + i;
            ScriptSlot_Store(&element->probe, nullptr);
            element->weight = 0.0f;
            element->padding = 0;
        }
    }
    items->size = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) {
        auto* element = reinterpret_cast<ManagedProbeWeight*>(ScriptArray_Data(array)) + i;
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, weights[i].probe);
        ScriptSlot_Store(&element->probe, wrapper);
        element->weight = weights[i].weight;
        element->padding = 0;
    }
    ++version;
}

// The probes that light the renderer's bounds A (or its anchor), by its
// probe mode; mode 0 selects none.
void Renderer_GetProbeWeights(Renderer* r, ScriptObject* list) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, list);
    const auto mode = static_cast<int32_t>(Renderer_GetFlagField(r, kRendererProbeMode));
    const int32_t anchorId = static_cast<int32_t>(r->transformIndex);
    EngineObject* anchor = anchorId != 0 ? ResolveInstanceId(&anchorId) : nullptr;
    LabeledArray<ProbeBlendEntry> weights;
    LabeledArray_Init(weights, kMemoryLabelTemp);
    RendererBoundsOut bounds;
    ReadBounds(r, 0, &bounds);
    if (EnvironmentProbeManager* manager = EnvironmentProbeManager_Get()) {
        CenterExtentBox box;
        std::memcpy(&box, &bounds, sizeof box);
        EnvironmentProbes_SelectForBounds(manager, box, dynamic_cast<TransformComponent*>(anchor), mode, &weights);
    }
    ProbeWeights_ToManagedList(held, ProbeWeightClass(), weights);
    LabeledArray_FreeAndReset(weights);
}

void Renderer_GetLocalToWorldMatrix(Renderer* r, float* out) {
    Matrix4x4f m{};
    RendererComponent_GetMatrix(r, false, &m);
    std::memcpy(out, m.m, sizeof m.m);
}
void Renderer_GetWorldToLocalMatrix(Renderer* r, float* out) {
    Matrix4x4f m{};
    RendererComponent_GetMatrix(r, true, &m);
    std::memcpy(out, m.m, sizeof m.m);
}

}  // namespace entry

#define ORRERY_RENDERER_SLOT_ENTRY(name) ::orrery::Binding(#name, &entry::name)
// The renderer or null.
#define ORRERY_RENDERER_SLOT_ENTRY_NULL_TARGET(name) ::orrery::BindingWithNullTarget(#name, &entry::name)

const BindingEntry kBindings[] = {
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetSlotCount),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetFirstSlotInstance),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetFirstSlotObject),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetSlotInstanceArray),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_SlotOperationA),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_SlotOperationB),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_SlotOperationC),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_SlotOperationD),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_SlotOperationE),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_ForwardA),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_ForwardB),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_ForwardC),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_ForwardD),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_ForwardE),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_ForwardF),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_SetFirstSlotObject),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetSlotObjectArray),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_HasPropertySheet),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_SetPropertySheet),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetPropertySheet),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_SetSlotPropertySheet),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetSlotPropertySheet),
    ORRERY_RENDERER_SLOT_ENTRY_NULL_TARGET(Renderer_GetBoundsA),
    ORRERY_RENDERER_SLOT_ENTRY_NULL_TARGET(Renderer_GetBoundsB),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetProbeWeights),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetLocalToWorldMatrix),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetWorldToLocalMatrix),
};

#undef ORRERY_RENDERER_SLOT_ENTRY
#undef ORRERY_RENDERER_SLOT_ENTRY_NULL_TARGET

}  // namespace

BindingTable RendererSlot_Bindings() { return kBindings; }

void RendererSlot_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
