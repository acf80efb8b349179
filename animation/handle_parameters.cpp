/*
 * Implements a parameter table and the engine services that work on it. Writes go through
 * Writable, which finds the slot and checks its type and driven flag before a setter stores; reads
 * pass straight to the ParameterController. Services that use their target first narrow it with
 * TableOf and treat null as a target with no parameters. Some calls address a slot by id and
 * others by position, both over the same slots array.
 */
#include "animation/handle_parameters.h"

#include <cstdio>

#include "services/logging/log_report.h"

namespace orrery {

ORRERY_HOOK_SLOT(HandleParameterHooks, g_handleParameterHooks, HandleParameter,
                 ORRERY_HOOK_FIELD(HandleParameterHooks, reportStatus),
                 ORRERY_HOOK_FIELD(HandleParameterHooks, drivenStatus),
                 ORRERY_HOOK_FIELD(HandleParameterHooks, requestTransition),
                 ORRERY_HOOK_FIELD(HandleParameterHooks, hasParameterAt),
                 ORRERY_HOOK_FIELD(HandleParameterHooks, parameterAt),
                 ORRERY_HOOK_FIELD(HandleParameterHooks, parameterIds), ORRERY_HOOK_FIELD(HandleParameterHooks, setSwitch),
                 ORRERY_HOOK_FIELD(HandleParameterHooks, samePair))

namespace {

// A writable slot of the type, or the status that refuses the write.
ParameterStatus Writable(ParameterController& parameters, int32_t id, ParameterType type, ParameterSlot** out) {
    // The order of the checks decides the answer: a driven float written as an integer gives
    // kParameterWrongType, not kParameterDriven. On a refusal out is left alone, so callers test
    // the status before they use the slot.
    ParameterSlot* slot = parameters.Find(id);
    if (slot == nullptr) return kParameterNotFound;
    if (slot->type != type) return kParameterWrongType;
    if (slot->driven != 0) return kParameterDriven;
    *out = slot;
    return kParameterOk;
}

// Null for a null target as well as for another implementation, so the callers need a single test.
HandleParameterTable* TableOf(HandleParameterTarget* target) { return dynamic_cast<HandleParameterTable*>(target); }

const ParameterSlot* SlotAt(HandleParameterTable* table, int32_t index) {
    // The sign is tested before the cast to unsigned. With three slots, index 2 gives the last
    // one, while 3 and -1 give null.
    if (table == nullptr || index < 0 || static_cast<uint64_t>(index) >= table->parameters.slots.count) return nullptr;
    return &table->parameters.slots.data[index];
}

void EngineReportStatus(HandleParameterTarget*, ParameterStatus status, int32_t id) {
    char message[96];
    // The text takes at most 74 characters with two 11-character numbers, so it fits the buffer
    // with its terminator.
    std::snprintf(message, sizeof message, "Animation parameter %d: the operation answered status %d", id, status);
    LogReport_Simple(message, __FILE__, __LINE__);
}
ParameterStatus EngineDrivenStatus(HandleParameterTarget* target, int32_t id) {
    HandleParameterTable* table = TableOf(target);
    if (table == nullptr) return kParameterUnavailable;
    const ParameterSlot* slot = table->parameters.Find(id);
    if (slot == nullptr) return kParameterNotFound;
    return slot->driven != 0 ? kParameterDriven : kParameterOk;
}
void EngineRequestTransition(HandleParameterTarget* target, const TransitionRequest* request) {
    if (HandleParameterTable* table = TableOf(target)) {
        // The request is copied, so the caller may reuse it after the call. Each request
        // overwrites the last one, and the count tells how many came.
        table->lastTransition = *request;
        ++table->transitions;
    }
}
bool EngineHasParameterAt(HandleParameterTarget* target, int32_t index) { return SlotAt(TableOf(target), index) != nullptr; }
void EngineParameterAt(HandleParameterTarget* target, int32_t index, HandleParameterInfo* out) {
    HandleParameterTable* table = TableOf(target);
    const ParameterSlot* slot = SlotAt(table, index);
    if (slot == nullptr) return;
    // The names stand in an array parallel to the slots, so the checked index serves both. This
    // holds as long as parameters are added through ParameterController::Add, which appends to
    // both.
    const std::string& name = table->parameters.names[index];
    ShortString_Assign(out->name, name.data(), name.size());
    out->id = slot->id;
    // Bools and triggers come out as 0.0 or 1.0. An integer beyond 2^24 may be rounded, as a float
    // can't hold each one.
    out->value = slot->type == ParameterType::Float ? slot->floatValue : static_cast<float>(slot->intValue);
    out->type = static_cast<int32_t>(slot->type);
    out->driven = slot->driven;
}
void EngineParameterIds(HandleParameterTarget* target, LabeledArray<int32_t>* out) {
    HandleParameterTable* table = TableOf(target);
    if (table == nullptr) return;
    // Ids are appended in slot order after whatever the list already holds; the list is not
    // cleared here.
    for (uint64_t i = 0; i < table->parameters.slots.count; ++i)
        LabeledArray_PushBack(*out, table->parameters.slots.data[i].id);
}
void EngineSetSwitch(HandleParameterTarget* target, bool on) {
    if (HandleParameterTable* table = TableOf(target)) table->switchOn = on;
}
bool EngineSamePair(HandleParameterTarget* target, int32_t a, int32_t b) {
    HandleParameterTable* table = TableOf(target);
    const ParameterSlot* first = SlotAt(table, a);
    const ParameterSlot* second = SlotAt(table, b);
    // The driven flag plays no part, and an index paired with itself matches if it is in range.
    return first != nullptr && second != nullptr && first->type == second->type;
}

}  // namespace

HandleParameterHooks HandleParameter_EngineHooks() {
    // The values are matched to the hook fields by position, so this order follows the struct's
    // declaration.
    return {&EngineReportStatus,  &EngineDrivenStatus, &EngineRequestTransition, &EngineHasParameterAt,
            &EngineParameterAt,   &EngineParameterIds, &EngineSetSwitch,         &EngineSamePair};
}

// Reads don't look at the driven flag: a parameter that refuses a write can still be read.
ParameterStatus HandleParameterTable::GetFloat(int32_t id, float* out) { return parameters.GetFloat(id, out); }
ParameterStatus HandleParameterTable::GetInteger(int32_t id, int32_t* out) { return parameters.GetInteger(id, out); }
ParameterStatus HandleParameterTable::GetBool(int32_t id, uint8_t* out) { return parameters.GetBool(id, out); }

ParameterStatus HandleParameterTable::SetFloat(int32_t id, const float* value) {
    ParameterSlot* slot = nullptr;
    const ParameterStatus status = Writable(parameters, id, ParameterType::Float, &slot);
    // The value is read through the pointer after the slot has been accepted, not before.
    if (status == kParameterOk) slot->floatValue = *value;
    return status;
}
ParameterStatus HandleParameterTable::SetInteger(int32_t id, const int32_t* value) {
    ParameterSlot* slot = nullptr;
    const ParameterStatus status = Writable(parameters, id, ParameterType::Integer, &slot);
    if (status == kParameterOk) slot->intValue = *value;
    return status;
}
ParameterStatus HandleParameterTable::SetBool(int32_t id, const uint8_t* value) {
    ParameterSlot* slot = nullptr;
    const ParameterStatus status = Writable(parameters, id, ParameterType::Bool, &slot);
    // A nonzero byte such as 200 is stored as 1, so the slot holds 0 or 1.
    if (status == kParameterOk) slot->intValue = *value != 0 ? 1 : 0;
    return status;
}
// The trigger stays at 1 until SignalB; reading it with GetBool does not reset it.
ParameterStatus HandleParameterTable::SignalA(int32_t id) {
    ParameterSlot* slot = nullptr;
    const ParameterStatus status = Writable(parameters, id, ParameterType::Trigger, &slot);
    if (status == kParameterOk) slot->intValue = 1;
    return status;
}
ParameterStatus HandleParameterTable::SignalB(int32_t id) {
    ParameterSlot* slot = nullptr;
    const ParameterStatus status = Writable(parameters, id, ParameterType::Trigger, &slot);
    if (status == kParameterOk) slot->intValue = 0;
    return status;
}

}  // namespace orrery
