/*
 * Script calls are forwarded to surface layers, to components that refer to a grid data object and
 * to two static queries. The layer setters notify only when a compare or the store reports a
 * change, and the array getters copy into memory the caller provides. Object references are held
 * as instance ids. Creation binds a managed object to a new native layer in a fixed order of
 * steps, and the queries work on local copies of the query record and the hit.
 */
#include "bindings/components/grid/surface_layer_bindings.h"

#include <cstring>

#include "bindings/components/grid/cell_grid_array_bindings.h"
#include "components/grid/layer_range_renderer.h"
#include "components/grid/surface_layer.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

using Layer = SurfaceLayer;

// The stored parameter refers to a field of the layer, so both object setters share this body. Ids
// are compared, not wrappers.
void SetId(Layer* layer, int32_t& stored, ScriptObject* object) {
    const int32_t id = CellGrid_WrapperInstanceId(&object);
    if (id == stored) return;
    stored = id;
    ChangeNotify_Fire(layer);
}
void SetObjectA(Layer* layer, ScriptObject* object) { SetId(layer, layer->objectAId, object); }
void SetObjectB(Layer* layer, ScriptObject* object) { SetId(layer, layer->objectBId, object); }

// Exact compares: a NaN on either side counts as different.
template <size_t N>
void SetExact(Layer* layer, float (&stored)[N], const float* value) {
    bool same = true;
    // One differing element is enough to copy the whole array: stored {1, 2} against {1, 3} copies
    // both values. Since 0.0 equals -0.0, a change of sign on zero alone is dropped.
    for (size_t k = 0; k < N; ++k) same = same && value[k] == stored[k];
    if (same) return;
    std::memcpy(stored, value, sizeof(stored));
    ChangeNotify_Fire(layer);
}
template <size_t N>
void Copy(float* out, const float (&stored)[N]) {
    // The length comes from the stored array, not from out, so the caller must provide room for
    // all N floats.
    std::memcpy(out, stored, sizeof(stored));
}

void GetV1(Layer* l, float* out) { Copy(out, l->v1); }
void GetV2(Layer* l, float* out) { Copy(out, l->v2); }
void SetV1(Layer* l, const float* v) { SetExact(l, l->v1, v); }
void SetV2(Layer* l, const float* v) { SetExact(l, l->v2, v); }
void GetC(Layer* l, float* out) { Copy(out, l->c); }
void SetC(Layer* l, const float* v) {
    // The four values are copied into a local array first, so the store reads from that and not
    // from the script's pointer.
    float value[4];
    std::memcpy(value, v, sizeof(value));
    if (TintComponent_Store(l->c, value)) ChangeNotify_Fire(l);
}
void SetF(Layer* l, float v) {
    // This is an exact compare as well, so setting NaN stores and notifies on each call.
    if (v == l->f) return;
    l->f = v;
    ChangeNotify_Fire(l);
}
void SetD(Layer* l, const float* v) { SetExact(l, l->d, v); }
void SetE(Layer* l, const float* v) { SetExact(l, l->e, v); }
void SetG(Layer* l, const float* v) { SetExact(l, l->g, v); }
void SetH(Layer* l, const float* v) { SetExact(l, l->h, v); }
void GetH(Layer* l, float* out) { Copy(out, l->h); }
void SetI(Layer* l, int32_t v) {
    if (l->i == v) return;
    l->i = v;
    ChangeNotify_Fire(l);
}

void Create(ScriptObject* managed) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, managed);
    // The check on the managed object comes before the native layer is created, so a refusal here
    // leaves no layer behind.
    ManagedObject_RequireWrapperToBind(local, "self");
    SurfaceLayer* layer = GridModule_CreateObject(kSurfaceLayerLabel);
    // The order is registration, first set-up, binding to the wrapper, then the set-up with a
    // mode. That last step therefore runs on a layer that already has its managed object.
    Object_RegisterNewInstance(layer);
    layer->SetUp();
    NativeObject_BindWrapper(&local, local, layer);
    layer->SetUpWithMode(4);
}

ScriptObject* GetReferencedObject(GridDataUserComponent* c) { return InstanceId_ToManagedWrapper(c->referenceId); }
void SetReferencedObject(GridDataUserComponent* c, ScriptObject* object) {
    const int32_t id = CellGrid_WrapperInstanceId(&object);
    if (id == c->referenceId) return;
    c->referenceId = id;
    // The component is told after the new id is stored, so it reacts to the new reference. The
    // general notification follows.
    c->GridDataChanged(0);
    ChangeNotify_Fire(c);
}

void ListOperation(ScriptArraySpan span, const SurfaceLayerQuery* query, uint8_t flag) {
    LabeledArray<int32_t> result;
    // The list that the operation fills lives for this call only and is freed after either branch.
    LabeledArray_Init(result, kBindingTempLabel);
    SurfaceLayerQuery local;
    std::memcpy(&local, query, sizeof(local));
    // A global switch selects the variant. The span and the flag matter only with items; the other
    // variant gets just the query.
    if (g_surfaceLayerListWithItems != 0) {
        // The items point straight into the span's data without a copy, so that memory must stay
        // in place until the operation returns.
        const SurfaceLayerItems items{static_cast<const int32_t*>(span.data), span.count};
        StaticListOperation_WithItems(1, &result, &items, &local, flag != 0 ? 1 : 0);
    } else {
        StaticListOperation(1, &result, &local);
    }
    LabeledArray_FreeAndReset(result);
}
void HitQuery(uint64_t a, uint64_t b, uint64_t c, uint8_t flag, uint8_t* hit, SurfaceLayerHit* out) {
    // The hit starts zeroed and is copied out whatever the query returns, so out is filled on a
    // miss too.
    SurfaceLayerHit area{};
    area.i = 0;
    // Only the low byte of the result is passed on through hit.
    const uint32_t r = StaticHitQuery(a, b, c, flag != 0 ? 1 : 0, &area);
    *hit = static_cast<uint8_t>(r & 0xFF);
    std::memcpy(out, &area, sizeof(area));
}

const BindingEntry kBindings[] = {
    Binding("SurfaceLayer_SetObjectA", &SetObjectA),
    Binding("SurfaceLayer_SetObjectB", &SetObjectB),
    Binding("SurfaceLayer_GetV1", &GetV1),
    Binding("SurfaceLayer_GetV2", &GetV2),
    Binding("SurfaceLayer_SetV1", &SetV1),
    Binding("SurfaceLayer_SetV2", &SetV2),
    Binding("SurfaceLayer_GetC", &GetC),
    Binding("SurfaceLayer_SetC", &SetC),
    Binding("SurfaceLayer_SetF", &SetF),
    Binding("SurfaceLayer_SetD", &SetD),
    Binding("SurfaceLayer_SetE", &SetE),
    Binding("SurfaceLayer_SetG", &SetG),
    Binding("SurfaceLayer_SetH", &SetH),
    Binding("SurfaceLayer_GetH", &GetH),
    Binding("SurfaceLayer_SetI", &SetI),
    Binding("SurfaceLayer_Create", &Create),
    Binding("GridDataUserComponent_GetReferencedObject", &GetReferencedObject),
    Binding("GridDataUserComponent_SetReferencedObject", &SetReferencedObject),
    Binding("SurfaceLayer_ListOperation", &ListOperation),
    Binding("SurfaceLayer_HitQuery", &HitQuery),
};

}  // namespace

BindingTable SurfaceLayerBindings_Bindings() { return kBindings; }

void SurfaceLayerBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
