/*
 * Small functions in a binding table turn script calls into reads and writes of native renderer,
 * request and tint components. The setters for the orders, the threshold, the source and the range
 * flag share one path: return when the value counts as unchanged, store it, let the renderer
 * update what depends on it, then fire the change notification. The source object is kept as an
 * instance id and turned back into a wrapper on reading. The registration function at the end
 * hands the table to the scripting side.
 */
#include "bindings/components/grid/layer_range_renderer_bindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bindings/components/grid/cell_grid_array_bindings.h"
#include "components/grid/layer_range_renderer.h"
#include "components/sprite.h"
#include "math/renderer_type_table.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

using Renderer = LayerRangeRenderer;

bool IsActive(Renderer* r) { return r->owner != nullptr && GameEntity_IsActiveCached(r->owner); }
int32_t GetFrontLayerId(Renderer* r) { return LayerRange_LayerIdOf(r->frontLayerIndex); }
int32_t GetBackLayerId(Renderer* r) { return LayerRange_LayerIdOf(r->backLayerIndex); }
void SetFrontLayerById(Renderer* r, int32_t id) { LayerRangeRenderer_SetLayerById(r, 1, id); }
void SetBackLayerById(Renderer* r, int32_t id) { LayerRangeRenderer_SetLayerById(r, 0, id); }
int32_t GetFrontOrder(Renderer* r) { return r->frontOrder; }
int32_t GetBackOrder(Renderer* r) { return r->backOrder; }

// The order parameter refers to the renderer's own field, so the front and back setters share this
// body. Both follow-up calls run after the store and so see the new order.
void SetOrder(Renderer* r, int16_t& order, int32_t value) {
    if (order == value) return;
    // Only the low 16 bits are kept: 40000 is stored as -25536, while -3 stays -3.
    order = static_cast<int16_t>(static_cast<uint16_t>(value));
    LayerRangeRenderer_OrderChanged(r);
    r->UpdateLayers(0);
    ChangeNotify_Fire(r);
}
void SetFrontOrder(Renderer* r, int32_t value) { SetOrder(r, r->frontOrder, value); }
void SetBackOrder(Renderer* r, int32_t value) { SetOrder(r, r->backOrder, value); }

float GetThreshold(Renderer* r) { return r->threshold; }
void SetThreshold(Renderer* r, float value) {
    // The compare uses the value before it is clamped. A value well past a limit therefore gets
    // through on each call, is clamped to the same limit again and still notifies.
    if (std::fabs(r->threshold - value) <= kLayerRangeEpsilon) return;
    // The argument order matters for NaN: std::max returns its first argument when the compare is
    // false, so a NaN becomes 0.
    r->threshold = std::min(std::max(0.0f, value), kLayerRangeThresholdLimit);
    LayerRangeRenderer_Apply(r);
    ChangeNotify_Fire(r);
}

ScriptObject* GetSourceObject(Renderer* r) { return InstanceId_ToManagedWrapper(r->source.instanceId); }
void SetSourceObject(Renderer* r, ScriptObject* object) {
    // The compare is between instance ids, with the wrapper reduced to its id first. The new id is
    // in place before the record is refreshed and the renderer applied.
    const int32_t id = CellGrid_WrapperInstanceId(&object);
    if (id == r->source.instanceId) return;
    r->source.instanceId = id;
    r->sourceRecord.Refresh(true);
    LayerRangeRenderer_Apply(r);
    ChangeNotify_Fire(r);
}

void SetCustomRange(Renderer* r, uint8_t flag) {
    // Normalising before the compare lets a flag of 2 match a stored 1 and return without an
    // update.
    const uint8_t normalised = flag != 0 ? 1 : 0;
    if (r->customRange == normalised) return;
    r->customRange = normalised;
    r->UpdateLayers(0);
    ChangeNotify_Fire(r);
}
void SetIntegerSetting(Renderer* r, int32_t value) {
    // There is no compare here, so setting the same value again notifies again.
    r->integerSetting = value;
    ChangeNotify_Fire(r);
}
void SetMode(Renderer* r, int32_t mode) {
    if (r->mode == mode) return;
    // The mode is stored first because the calls below take the renderer itself and must find the
    // new mode in it. Mode 0 needs the extra apply, a renderer slot of -1 skips the transform
    // marking, and the derived object is rebuilt last.
    r->mode = mode;
    if (mode == 0) LayerRangeRenderer_Apply(r);
    LayerRangeRenderer_ModeChanged(r);
    if (r->rendererSlot != -1) RendererTypeTable_MarkTransformDirty(g_rendererTypeTable, r);
    r->derivedObject = LayerRangeRenderer_BuildObject(r);
}
ScriptObject* GetDerivedObject(Renderer* r) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, r->derivedObject);
    return wrapper;
}

// Only a sprite has a shape to take bounds from; anything else reads as none.
void GetSourceBounds(Renderer* r, SpriteBounds* out) {
    // The source is looked up from its id on each call, and a lookup that gives null falls through
    // to the default bounds. The class test is a range test on class indices: with a sprite index
    // of 40 and a count of 3, indices 40 to 42 pass and 43 does not.
    EngineObject* source = ResolveInstanceId(&r->source.instanceId);
    const ClassRecord* sprite = Sprite_Class();
    if (source != nullptr && Object_ClassIndex(source) - sprite->classIndex < sprite->descendantCount) {
        Sprite_ComputeLocalBounds(static_cast<const Sprite*>(source), out, false, false, false);
        return;
    }
    // The centre and the extent are filled from the same constant, so out is written when there is
    // no sprite as well.
    std::memcpy(out->center, kLayerRangeDefaultBounds, sizeof(out->center));
    std::memcpy(out->extent, kLayerRangeDefaultBounds, sizeof(out->extent));
}
bool AnyInstanceInRange(const LayerRange* range) { return LayerRangeRenderer_AnyInRange(*range); }

// ---- The request and tint components ---------------------------------------------------

void Request(PendingRequestComponent* c, float value, uint8_t flag, ScriptObject* object) {
    // An enabled layer range renderer on the same entity makes the request return with nothing
    // recorded. Only the first component found in the class range is tested, and a component
    // without an owner skips the test.
    if (c->owner != nullptr) {
        const ClassRecord* blocking = LayerRangeRenderer_Class();
        Component* first =
            GameEntity_FindComponentInClassRange(c->owner, {blocking->classIndex, blocking->descendantCount});
        if (first != nullptr && static_cast<LayerRangeRenderer*>(first)->IsEnabled()) return;
    }
    // There is room for one request, so a new one replaces whatever was pending.
    c->requestValue = value;
    c->pending = 1;
    c->requestFlag = flag != 0 ? 1 : 0;
    c->requestObject.instanceId = CellGrid_WrapperInstanceId(&object);
}
void ClearRequest(PendingRequestComponent* c) {
    // The flag and the object id keep what the last request left in them; only the pending mark
    // and the value are reset.
    c->pending = 0;
    c->requestValue = 0.0f;
}
void SetTint(TintComponent* c, const float* tint) {
    // The return value of the store decides whether the change is notified.
    if (TintComponent_Store(c->tint, tint)) ChangeNotify_Fire(c);
}

const BindingEntry kBindings[] = {
    Binding("LayerRangeRenderer_IsActive", &IsActive),
    Binding("LayerRangeRenderer_GetFrontLayerId", &GetFrontLayerId),
    Binding("LayerRangeRenderer_GetBackLayerId", &GetBackLayerId),
    Binding("LayerRangeRenderer_SetFrontLayerById", &SetFrontLayerById),
    Binding("LayerRangeRenderer_SetBackLayerById", &SetBackLayerById),
    Binding("LayerRangeRenderer_GetFrontOrder", &GetFrontOrder),
    Binding("LayerRangeRenderer_GetBackOrder", &GetBackOrder),
    Binding("LayerRangeRenderer_SetFrontOrder", &SetFrontOrder),
    Binding("LayerRangeRenderer_SetBackOrder", &SetBackOrder),
    Binding("LayerRangeRenderer_GetThreshold", &GetThreshold),
    Binding("LayerRangeRenderer_SetThreshold", &SetThreshold),
    Binding("LayerRangeRenderer_GetSourceObject", &GetSourceObject),
    Binding("LayerRangeRenderer_SetSourceObject", &SetSourceObject),
    Binding("LayerRangeRenderer_SetCustomRange", &SetCustomRange),
    Binding("LayerRangeRenderer_SetIntegerSetting", &SetIntegerSetting),
    Binding("LayerRangeRenderer_SetMode", &SetMode),
    Binding("LayerRangeRenderer_GetDerivedObject", &GetDerivedObject),
    Binding("LayerRangeRenderer_GetSourceBounds", &GetSourceBounds),
    Binding("LayerRangeRenderer_AnyInstanceInRange", &AnyInstanceInRange),
    Binding("PendingRequestComponent_Request", &Request),
    Binding("PendingRequestComponent_ClearRequest", &ClearRequest),
    Binding("TintComponent_SetTint", &SetTint),
};

}  // namespace

BindingTable LayerRangeRendererBindings_Bindings() { return kBindings; }

void LayerRangeRendererBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
