/*
 * Gives scripts a renderer's material slots, bounds and matrices. The functions in the entry
 * namespace are thin adapters over the RendererComponent routines: they turn ids into managed
 * objects and copy results through local values into the caller's memory. The macro and table
 * after them bind each one under its plain name.
 */
#include "bindings/script1/renderer_slot_bindings.h"

#include <algorithm>

#include <cstring>

#include "math/renderer_type_table.h"
#include "objects/entities/renderer_component.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {
namespace entry {

int32_t Renderer_GetSlotCount(const Renderer* r) { return static_cast<int32_t>(RendererComponent_GetMaterialCount(r)); }

ScriptObject* Renderer_GetFirstSlotObject(const Renderer* r) {
    return ObjectResult(InstanceIdRef{RendererComponent_GetMaterialIdAt(r, 0)});
}

// A renderer without slots gets one first.
void Renderer_SetFirstSlotObject(Renderer* r, const EngineObject* object) {
    // Raises the count but never lowers it: 0 becomes 1, while 3 stays 3. It must come first so
    // that slot 0 exists for the write below.
    RendererComponent_SetMaterialCount(r, std::max<int64_t>(RendererComponent_GetMaterialCount(r), 1));
    // A null object clears the slot by storing id 0.
    RendererComponent_SetMaterialId(r, 0, object != nullptr ? object->instanceId : 0);
}

ScriptObject* Renderer_GetSlotObjectArray(const Renderer* r) {
    ScriptObject* array = nullptr;
    // The call returns the address of an array reference, hence the dereference.
    return *InstanceIdArray_ToManagedObjects_C(&array, &r->materialIds);
}

// An alias, so that the macro below finds this name in the entry namespace like the others.
inline constexpr auto& Renderer_HasPropertySheet = ::orrery::Renderer_HasAnyPropertySheet;

// Bounds records {centre, extent}. A null renderer, or one whose transform
// has no hierarchy (logged), answers the default record, so the script never
// reads undefined bytes.
struct RendererBoundsOut {
    float centre[3];
    float extent[3];
};
// The record is filled through a float pointer, so it must be six floats without padding.
static_assert(sizeof(RendererBoundsOut) == 24);
constexpr RendererBoundsOut kDefaultBounds{{0, 0, 0}, {0, 0, 0}};

void ReadBounds(Renderer* r, int32_t block, RendererBoundsOut* out) {
    RendererBoundsOut bounds = kDefaultBounds;
    // Defaults are restored on failure in case the call had already written part of the record.
    if (r == nullptr || !RendererComponent_GetBounds(r, block, reinterpret_cast<float*>(&bounds))) bounds = kDefaultBounds;
    *out = bounds;
}
void Renderer_GetBoundsA(Renderer* r, RendererBoundsOut* out) { ReadBounds(r, 0, out); }
void Renderer_GetBoundsB(Renderer* r, RendererBoundsOut* out) { ReadBounds(r, 1, out); }

void Renderer_GetLocalToWorldMatrix(Renderer* r, float* out) {
    Matrix4x4f m{};
    // The flag picks the direction: false for local to world, true for the inverse.
    RendererComponent_GetMatrix(r, false, &m);
    std::memcpy(out, m.m, sizeof m.m);
}
void Renderer_GetWorldToLocalMatrix(Renderer* r, float* out) {
    Matrix4x4f m{};
    RendererComponent_GetMatrix(r, true, &m);
    std::memcpy(out, m.m, sizeof m.m);
}

}  // namespace entry

// Only the bare name becomes text, so scripts never see the namespace.
#define ORRERY_RENDERER_SLOT_ENTRY(name) ::orrery::Binding(#name, &entry::name)

const BindingEntry kBindings[] = {
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetSlotCount),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetFirstSlotObject),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_SetFirstSlotObject),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetSlotObjectArray),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_HasPropertySheet),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetBoundsA),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetBoundsB),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetLocalToWorldMatrix),
    ORRERY_RENDERER_SLOT_ENTRY(Renderer_GetWorldToLocalMatrix),
};

#undef ORRERY_RENDERER_SLOT_ENTRY

}  // namespace

BindingTable RendererSlot_Bindings() { return kBindings; }

void RendererSlot_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
