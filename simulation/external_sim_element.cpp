/*
 * Turns reads and writes of an element's properties into synchronous commands to the external
 * simulation. A call first checks readiness, then fills a small record on the stack, sends it
 * through the owner object and, for getters, reads the answer from the same record. Some setters
 * then ask the simulation to refresh the owner. The plain copies of vector, scalar and the two
 * byte records bypass all this and read the component's own fields. The settings at the end are a
 * separate, lazily created global.
 */
#include "simulation/external_sim_element.h"

#include <cmath>
#include <cstring>
#include <new>

#include "objects/identity/weak_ref.h"
#include "objects/types/class_declaration.h"
#include "services/logging/log_report.h"
#include "services/memory/lazy_global.h"
#include "simulation/external_dispatch.h"

namespace orrery {
namespace {

// Null until ExternalSimSettings_Get first runs, so go through that function rather than reading
// the pointer directly.
void* g_externalSimSettings = nullptr;

// Reads the owner without a null check, so callers must have passed ExternalSimElement_IsReady.
// The handle is cast to 32 bits before it widens to the 64-bit target; widened directly, -2 would
// be sign-extended to 0xfffffffffffffffe instead of 0xfffffffe.
void Send(const ExternalSimElement* element, uint32_t command, void* record) {
    const ExternalSimObject* owner = element->ownerObject;
    const SimAddress input{owner->wordY, owner->wordX};
    ExternalDispatchFn->dispatch(static_cast<uint32_t>(owner->simulationHandle), &input, command, record);
}

// Unlike Send, this targets wordX itself, with wordY as the scene, and not the simulation handle.
void Refresh(const ExternalSimElement* element) {
    const ExternalSimObject* owner = element->ownerObject;
    if (owner->noRefresh != 0 || owner->wordX == 0 || owner->wordY == 0) return;
    const SimAddress input{owner->wordY, 0};
    uint8_t scratch[16] = {};
    ExternalDispatchFn->dispatch(owner->wordX, &input, kSimObjectRefresh, scratch);
}

float GetScalar(ExternalSimElement* element, uint32_t command) {
    if (!ExternalSimElement_IsReady(element)) return 0.0f;
    // The index goes in and the value comes back in one record; a command that leaves the value
    // alone reads as 0.
    ElementScalarRecord record{element->elementIndex, 0.0f};
    Send(element, command, &record);
    return record.value;
}

// Sends the scalar; the refresh follows when asked for.
void SetScalar(ExternalSimElement* element, uint32_t command, float value, bool refresh) {
    if (!ExternalSimElement_IsReady(element)) return;
    ElementScalarRecord record{element->elementIndex, value};
    Send(element, command, &record);
    if (refresh) Refresh(element);
}

// Runs when the owner is destroyed. Clearing the pointer makes IsReady false, so later calls stop
// before they reach Send.
void OwnerObjectGone(void* element, EngineObject*, int) {
    static_cast<ExternalSimElement*>(element)->ownerObject = nullptr;
}

}  // namespace

// Drops the weak reference; otherwise the owner's later destruction would write into a freed
// element.
ExternalSimElement::~ExternalSimElement() { ExternalSimElement_SetOwnerObject(this, nullptr); }

void ExternalSimElement_SetOwnerObject(ExternalSimElement* element, ExternalSimObject* ownerObject) {
    // Setting the same owner again must not add a second registration, since one removal is made
    // per change of owner.
    if (element->ownerObject == ownerObject) return;
    if (element->ownerObject != nullptr) WeakRef_Remove(element->ownerObject, &OwnerObjectGone, element);
    element->ownerObject = ownerObject;
    if (ownerObject != nullptr) WeakRef_Add(ownerObject, &OwnerObjectGone, element);
}

// Only -1 means no handle here; a handle of 0 passes, while either word being 0 does not.
bool ExternalSimElement_IsReady(const ExternalSimElement* element) {
    const ExternalSimObject* owner = element->ownerObject;
    return element->elementIndex != -1 && owner != nullptr && owner->wordX != 0 && owner->wordY != 0 &&
           owner->simulationHandle != -1;
}

// Copies the local field even when the element is not ready; out needs room for three floats.
void ExternalSimElement_GetVector(ExternalSimElement* element, float* out) {
    std::memcpy(out, element->vector, sizeof element->vector);
}
float ExternalSimElement_GetScalar(ExternalSimElement* element) { return element->scalar; }
void ExternalSimElement_GetRecordA(ExternalSimElement* element, void* out) {
    std::memcpy(out, element->recordA, sizeof element->recordA);
}
void ExternalSimElement_GetRecordB(ExternalSimElement* element, void* out) {
    std::memcpy(out, element->recordB, sizeof element->recordB);
}

bool ExternalSimElement_GetFlag(ExternalSimElement* element) {
    if (!ExternalSimElement_IsReady(element)) return false;
    // This record has no element index, so the command is addressed by the owner alone.
    ElementFlagRecord record{0};
    Send(element, kSimElementGetFlag, &record);
    return record.value != 0;
}

void ExternalSimElement_SetFlag(ExternalSimElement* element, bool value) {
    if (!ExternalSimElement_IsReady(element)) return;
    ElementFlagRecord record{static_cast<uint8_t>(value ? 1 : 0)};
    Send(element, kSimElementSetFlag, &record);
}

float ExternalSimElement_GetValueA(ExternalSimElement* element) { return GetScalar(element, kSimElementGetValueA); }
float ExternalSimElement_GetValueB(ExternalSimElement* element) { return GetScalar(element, kSimElementGetValueB); }
void ExternalSimElement_SetValueA(ExternalSimElement* element, float value) {
    SetScalar(element, kSimElementSetValueA, value, true);
}
void ExternalSimElement_SetValueB(ExternalSimElement* element, float value) {
    SetScalar(element, kSimElementSetValueB, value, true);
}

// With the present constants a raw 0.25 becomes 0.25 * 0.5 / 0.5 * 100 = 25, the inverse of the
// setter.
float ExternalSimElement_GetScaledC(ExternalSimElement* element) {
    return GetScalar(element, kSimElementGetScaledC) * kSimElementK1 / kSimElementK2 * kSimElementHigh;
}

void ExternalSimElement_SetScaledC(ExternalSimElement* element, float value) {
    // A value that is not a number, or infinite either way, sends 0 rather
    // than a bound.
    float c = value < kSimElementLow ? kSimElementLow : (value < kSimElementHigh ? value : kSimElementHigh);
    // Tests value and not c, because the clamp has already made c finite: NaN fails both
    // comparisons and lands on 100. In range, 25 is sent as 25 / 100 * 2 * 0.5 = 0.25, and 150 is
    // sent as 1.
    if (!std::isfinite(value) || std::fabs(c) < kSimElementZero) c = 0.0f;
    SetScalar(element, kSimElementSetScaledC, c / kSimElementHigh * 2.0f * kSimElementK2, true);
}

float ExternalSimElement_GetScaledD(ExternalSimElement* element) {
    return GetScalar(element, kSimElementGetScaledD) * kSimElementK1 / kSimElementK2 * kSimElementHigh;
}

// Reads the same simulation value as GetScaledD on another scale: a raw 0.25 gives 0.125 here and
// 25 there.
float ExternalSimElement_GetScaledB(ExternalSimElement* element) {
    return GetScalar(element, kSimElementGetScaledD) / kSimElementK3 * kSimElementK4;
}

// Neither clamps nor refreshes, unlike SetScaledC: 150 goes out as 1.5.
void ExternalSimElement_SetScaledD(ExternalSimElement* element, float value) {
    SetScalar(element, kSimElementSetScaledD, value / kSimElementHigh * 2.0f * kSimElementK2, false);
}

float ExternalSimElement_GetRecordValue(ExternalSimElement* element) {
    if (!ExternalSimElement_IsReady(element)) return 0.0f;
    ElementRecordValue record{};
    record.elementIndex = element->elementIndex;
    Send(element, kSimElementGetRecordValue, &record);
    return record.value;
}

// Switches the record flag off, then reads the record, changes it and writes it back. The read
// fetches the 16 leading bytes; without it they would be sent as zeros.
void ExternalSimElement_SetRecordValue(ExternalSimElement* element, float value) {
    if (!ExternalSimElement_IsReady(element)) return;
    ElementFlagRecord off{0};
    Send(element, kSimElementSetRecordFlag, &off);
    element->cachedRecordValue = value;
    ElementRecordValue record{};
    record.elementIndex = element->elementIndex;
    Send(element, kSimElementGetRecordValue, &record);
    record.value = value;
    // Set again because the simulation may have written over the whole record during the read.
    record.elementIndex = element->elementIndex;
    Send(element, kSimElementSetRecordValue, &record);
}

void ExternalSimElement_Configure(ExternalSimElement* element, float a, int32_t b, int32_t c) {
    if (!ExternalSimElement_IsReady(element)) return;
    // Written as !(a > 0) so that NaN is refused too; a <= 0 would let it through.
    if (!(a > 0.0f) || b <= 0 || c <= 0) {
        LogReport_Simple("The element's configuration values must all be positive", __FILE__,
                         kSimElementConfigureLine, element->instanceId);
        return;
    }
    ElementTripleRecord record{a, b, c};
    Send(element, kSimElementConfigure, &record);
}

bool ExternalSimElement_HasStateObject(ExternalSimElement* element) {
    if (!ExternalSimElement_IsReady(element)) return false;
    // Zeroed first, so object stays null and the answer is false if the simulation fills in
    // nothing.
    ElementStateRecord record{};
    record.elementIndex = element->elementIndex;
    Send(element, kSimElementGetState, &record);
    return record.object != nullptr;
}

// Undoes the flag change of SetRecordValue. No value is sent, and the service is told last, with
// the owner rather than the element.
void ExternalSimElement_Reset(ExternalSimElement* element) {
    if (!ExternalSimElement_IsReady(element)) return;
    element->cachedRecordValue = 0.0f;
    ElementFlagRecord on{1};
    Send(element, kSimElementSetRecordFlag, &on);
    ExternalSimService_OnElementReset(element->ownerObject);
}

bool ExternalSimElement_QueryState(ExternalSimElement* element, ElementStateRecord* out) {
    if (!ExternalSimElement_IsReady(element)) return false;
    // Filled locally and copied out only on success, which keeps the caller's record intact on
    // failure.
    ElementStateRecord record{};
    record.elementIndex = element->elementIndex;
    Send(element, kSimElementGetState, &record);
    if (record.object == nullptr) return false;
    *out = record;
    return true;
}

ORRERY_ENGINE_CLASS_NO_SETTINGS(ExternalSimObject, Component_Class(), 3053,
                                "its words, handle and refresh flag are the external simulation's, set at run time "
                                "by whoever attaches it there")
ORRERY_ENGINE_CLASS_NO_SETTINGS(ExternalSimElement, Component_Class(), 3054,
                                "its values live in the external simulation; its fields are run-time copies and "
                                "its owner object is set by whoever attaches it")

ORRERY_HOOK_SLOT(ExternalSimServiceHooks, ExternalSimService, ExternalSimServiceHooks,
                 ORRERY_STANDIN_HOOK_FIELD(ExternalSimServiceHooks, onElementReset))

void ExternalSimService_OnElementReset(ExternalSimObject* owner) {
    ExternalSimService.Call(&ExternalSimServiceHooks::onElementReset, owner);
}

ExternalSimSettings* ExternalSimSettings_Get() {
    return static_cast<ExternalSimSettings*>(
        LazyGlobal_Create(&g_externalSimSettings, sizeof(ExternalSimSettings), [](void* p) {
            auto* settings = new (p) ExternalSimSettings{};
            LabeledArray_Init(settings->profiles, 77);
            // Zero would select the first profile as soon as one exists; -1 keeps the base record
            // active.
            settings->currentProfile = -1;
        }));
}

bool ExternalSimSettings_GetActiveFlag5() {
    ExternalSimSettings* settings = ExternalSimSettings_Get();
    const int32_t index = settings->currentProfile;
    // With two profiles, index 1 picks the second, while 2 and -1 both fall back to the base. The
    // sign is checked before the index is cast to unsigned.
    const ExternalSimSettingsRecord& active =
        index >= 0 && static_cast<uint64_t>(index) < settings->profiles.count ? settings->profiles.data[index]
                                                                              : settings->base;
    return (active.flags & (1u << 5)) != 0;
}

}  // namespace orrery
