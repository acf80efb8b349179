/*
 * Lets scripts read and change a weighted renderer's references, weights, flags, words and
 * internal buffer through one table of entry points. References are kept as instance ids: setters
 * turn a script object into its id, and getters turn the id back into an object when called. Where
 * a setter has dependent work, it stores the new value and then tells whoever depends on it, be it
 * the renderer's own handlers, the renderer manager or the change notification. Those calls depend
 * on their order around the store, so keep it when editing.
 */
#include "bindings/components/weighted_renderer_bindings.h"

#include "components/weighted_renderer.h"
#include "gfx/device/graphics_device.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_array_arg.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Gives 0 both for a null script object and for one with no native object behind it, so setting
// null clears a reference. The object is held in a local slot while its native side is read.
int32_t IdOf(ScriptObject* object) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    const EngineObject* native = held != nullptr ? ManagedToNativeObject(held) : nullptr;
    return native != nullptr ? native->instanceId : 0;
}

// A list with an element that is not an engine object raises before the
// renderer changes.
void WeightedRenderer_SetReferenceList(WeightedRenderer* renderer, ScriptObject* objects) {
    ArrayArgCall(objects, ArrayArgWriteBack::None, [renderer](LabeledArray<int32_t>& ids) {
        WeightedRendererManager_Touch(WeightedRendererManager_Get(), renderer);
        WeightedRenderer_AssignReferenceList(renderer->referenceList, ids);
        ChangeNotify_Fire(renderer);
        // An empty list is still assigned and notified; only this follow-up is skipped.
        if (ids.count != 0) WeightedRenderer_OnReferencesSet(renderer);
    });
}

ScriptObject* WeightedRenderer_GetReferenceList(const WeightedRenderer* renderer) {
    ScriptObject* array = nullptr;
    // The result is read through the returned pointer while the local slot is still in scope.
    return *InstanceIdArray_ToManagedObjects_C(&array, &renderer->referenceList);
}

void WeightedRenderer_SetReferenceA(WeightedRenderer* renderer, ScriptObject* object) {
    WeightedRendererManager_Touch(WeightedRendererManager_Get(), renderer);
    renderer->referenceA = IdOf(object);
    // The handler runs after the id is stored, so it finds the new reference on the renderer.
    WeightedRenderer_OnReferenceAChanged(renderer);
    ChangeNotify_Fire(renderer);
}
void WeightedRenderer_SetReferenceC(WeightedRenderer* renderer, ScriptObject* object) {
    renderer->referenceC = IdOf(object);
    WeightedRenderer_OnBoundsSourceChanged(renderer);
}
void WeightedRenderer_SetReferenceD(WeightedRenderer* renderer, ScriptObject* object) {
    renderer->referenceD = IdOf(object);
    // References C and D share this bounds handler, which must follow the store to see the new id.
    WeightedRenderer_OnBoundsSourceChanged(renderer);
    ChangeNotify_Fire(renderer);
}

ScriptObject* WeightedRenderer_GetReferenceA(const WeightedRenderer* r) { return ObjectResult(InstanceIdRef{r->referenceA}); }
// B can only be read from scripts: the table below has no setter for it.
ScriptObject* WeightedRenderer_GetReferenceB(const WeightedRenderer* r) { return ObjectResult(InstanceIdRef{r->referenceB}); }
ScriptObject* WeightedRenderer_GetReferenceC(const WeightedRenderer* r) { return ObjectResult(InstanceIdRef{r->referenceC}); }
ScriptObject* WeightedRenderer_GetReferenceD(const WeightedRenderer* r) { return ObjectResult(InstanceIdRef{r->referenceD}); }

namespace entry {
// Shares its name with the engine function, so the call must be fully qualified; unqualified, it
// would find this wrapper and recurse.
float WeightedRenderer_GetWeight(const WeightedRenderer* renderer, int32_t index) {
    return ::orrery::WeightedRenderer_GetWeight(renderer, index);
}
}  // namespace entry

// A registered renderer's slot is counted as changed once, however often it
// is set, until the manager's frame clears it.
void WeightedRenderer_SetFlagG(WeightedRenderer* renderer, bool on) {
    // A slot of -1 means the renderer is not registered: the manager is left alone and only the
    // renderer's own flag changes.
    if (const int32_t slot = renderer->managerSlot; slot != -1) {
        WeightedRendererManager* manager = WeightedRendererManager_Get();
        // The bit has to be tested before MarkSlot sets it, or the count would never rise.
        if (!WeightedRendererManager_SlotBit(manager, slot)) ++manager->changedCount;
        WeightedRendererManager_MarkSlot(manager, slot);
        WeightedRendererManager_SetSlotFlag(manager->slotFlags, slot, on);
        // The manager updates with the slot flag already new but renderer->flagG still old, as
        // that is stored below.
        WeightedRendererManager_Update(manager, renderer);
    }
    renderer->flagG = on ? 1 : 0;
    ChangeNotify_Fire(renderer);
}

// Off: the device resource and the internal buffer go with it.
void WeightedRenderer_SetFlagH(WeightedRenderer* renderer, bool on) {
    // Reduced to 0 or 1 so that it compares directly with the stored byte; setting the current
    // value again does nothing.
    const uint8_t value = on ? 1 : 0;
    if (renderer->flagH == value) return;
    if (value == 0) {
        if (GraphicsDevice* device = GetGraphicsDevice(); device != nullptr && !renderer->deviceResource.IsNull())
            device->DestroyBuffer(renderer->deviceResource);
        // The handle is cleared even when there is no device to destroy the buffer with, so a
        // later switch-off finds it null and does not destroy it twice.
        renderer->deviceResource = {};
        WeightedRenderer_ReleaseInternalBuffer(renderer);
    }
    renderer->flagH = value;
    ChangeNotify_Fire(renderer);
}

bool WeightedRenderer_GetFlagG(const WeightedRenderer* r) { return r->flagG != 0; }
bool WeightedRenderer_GetFlagH(const WeightedRenderer* r) { return r->flagH != 0; }
bool WeightedRenderer_GetFlagI(const WeightedRenderer* r) { return r->flagI != 0; }
void WeightedRenderer_SetFlagI(WeightedRenderer* r, bool on) { r->flagI = on ? 1 : 0; }

// Created on the first request; later calls wrap the buffer that is already there.
GpuBufferObject* WeightedRenderer_GetInternalBuffer(WeightedRenderer* renderer) {
    if (renderer->internalBuffer == nullptr) return WeightedRenderer_CreateInternalBuffer(renderer);
    return WeightedRenderer_WrapInternalBuffer(renderer);
}

uint32_t WeightedRenderer_GetWordE(const WeightedRenderer* r) { return r->wordE; }
// Bit 0 is forced on, so the getter can return a different value from the one set: 4 reads back as
// 5, and 0 as 1.
void WeightedRenderer_SetWordE(WeightedRenderer* r, uint32_t value) { r->wordE = value | 1u; }
uint32_t WeightedRenderer_GetWordF(const WeightedRenderer* r) { return r->wordF; }
void WeightedRenderer_SetWordF(WeightedRenderer* r, uint32_t value) {
    // An unchanged value sends no notification.
    if (r->wordF == value) return;
    r->wordF = value;
    ChangeNotify_Fire(r);
}
uint16_t WeightedRenderer_GetWordJ(const WeightedRenderer* r) { return r->wordJ; }
void WeightedRenderer_SetWordJ(WeightedRenderer* r, uint16_t value) { r->wordJ = value; }

// Takes the script name from the bare identifier and the address from namespace entry, so the
// wrapper is registered without the namespace in its name.
#define ORRERY_WEIGHTED_ENTRY(name) ::orrery::Binding(#name, &entry::name)

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(WeightedRenderer_SetReferenceList),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetReferenceList),
    ORRERY_ENTRY_POINT(WeightedRenderer_SetReferenceA),
    ORRERY_ENTRY_POINT(WeightedRenderer_SetReferenceC),
    ORRERY_ENTRY_POINT(WeightedRenderer_SetReferenceD),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetReferenceA),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetReferenceB),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetReferenceC),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetReferenceD),
    ORRERY_WEIGHTED_ENTRY(WeightedRenderer_GetWeight),
    ORRERY_ENTRY_POINT(WeightedRenderer_SetFlagG),
    ORRERY_ENTRY_POINT(WeightedRenderer_SetFlagH),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetFlagG),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetFlagH),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetFlagI),
    ORRERY_ENTRY_POINT(WeightedRenderer_SetFlagI),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetInternalBuffer),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetWordE),
    ORRERY_ENTRY_POINT(WeightedRenderer_SetWordE),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetWordF),
    ORRERY_ENTRY_POINT(WeightedRenderer_SetWordF),
    ORRERY_ENTRY_POINT(WeightedRenderer_GetWordJ),
    ORRERY_ENTRY_POINT(WeightedRenderer_SetWordJ),
};

}  // namespace

BindingTable WeightedRenderer_Bindings() { return kBindings; }
void WeightedRenderer_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
