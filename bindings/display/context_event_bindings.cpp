/*
 * Gives scripts flat entry points over the interface layer's event records and its event queue. An
 * entry that takes a record checks the pointer for null, then reads or writes a field or hands
 * over to the display layer's function of the same name. Field access comes from a few templates
 * over member pointers, so the table at the end decides which fields a script can read, write or
 * both. Calls that need a manager find it through the slot stored in the record, not through the
 * current context, so the slot must be valid before the type is read or the event is handled. The
 * queue entries share one global queue.
 */
#include "bindings/display/context_event_bindings.h"

#include <cstdint>

#include "display/interface_layer/context_event.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace script {
namespace {

const ScriptArgDescriptor kSlotArgument = {"slot", nullptr, nullptr, nullptr};

// The record's manager; a slot outside the eight managers raises the index
// error (slot, 7) instead of reading past the table.
PerContextManager* ManagerOf(const ContextEvent* event) {
    if (!ContextEvent_SlotInRange(event)) {
        ScriptError error{};
        Script_MakeIndexRangeError(&error, &kSlotArgument, event->slot, kContextManagerCount - 1);
        // The table read below relies on this call not returning, because the slot is still out of
        // range here.
        FatalError(&error);
    }
    return ContextManagerTable[event->slot];
}

// If either pointer is null, nothing is copied and the destination comes back as it was. The
// orrery:: qualifier picks the display layer's function; the bare name would also find this
// wrapper.
ContextEvent* ContextEvent_Assign(ContextEvent* destination, const ContextEvent* source) {
    if (destination == nullptr || source == nullptr) return destination;
    return orrery::ContextEvent_Assign(destination, source);
}
// The target is memory for a record, not one yet: it is built there, so it
// is taken as an address rather than as a live record.
void* ContextEvent_CopyConstruct(void* target, const ContextEvent* source) {
    // With a null source nothing is built, and the target comes back still as raw memory.
    if (target == nullptr || source == nullptr) return target;
    return orrery::ContextEvent_CopyConstruct(static_cast<ContextEvent*>(target), source);
}
ContextEvent* ContextEvent_Clone(const ContextEvent* source) {
    return source != nullptr ? orrery::ContextEvent_Clone(source) : nullptr;
}

// A missing record reads as zeros and takes nothing.
template <class T, T ContextEvent::*Field>
T Get(const ContextEvent* event) {
    return event != nullptr ? event->*Field : T{};
}
template <class T, T ContextEvent::*Field>
void Set(ContextEvent* event, T value) {
    // Values are stored without a range check. The slot is set this way too, so a bad slot shows
    // up only later, when ManagerOf looks at it.
    if (event != nullptr) event->*Field = value;
}
template <Vector2f ContextEvent::*Field>
void GetPoint(const ContextEvent* event, Vector2f* out) {
    *out = event != nullptr ? event->*Field : Vector2f{0.0f, 0.0f};
}
template <Vector2f ContextEvent::*Field>
void SetPoint(ContextEvent* event, const Vector2f* value) {
    // Only the record may be null; the value is read whenever there is a record.
    if (event != nullptr) event->*Field = *value;
}
// 32-bit arguments widened to the 64-bit fields.
template <int64_t ContextEvent::*Field>
void SetWide(ContextEvent* event, int32_t value) {
    // The sign is kept: -1 becomes a 64-bit -1.
    if (event != nullptr) event->*Field = static_cast<int64_t>(value);
}
template <uint16_t ContextEvent::*Field>
uint32_t GetShort(const ContextEvent* event) {
    // Widened without a sign, so a stored 0xFFFF reads as 65535 and not as -1.
    return event != nullptr ? static_cast<uint32_t>(event->*Field) : 0u;
}
template <uint16_t ContextEvent::*Field>
void SetShort(ContextEvent* event, int32_t value) {
    // Only the low 16 bits are kept: 65537 is stored as 1 and -1 as 65535.
    if (event != nullptr) event->*Field = static_cast<uint16_t>(value & 0xFFFF);
}

int64_t ContextEvent_GetType(const ContextEvent* event) {
    if (event == nullptr) return 0;
    // Called only for its slot check; the manager it returns is not used.
    ManagerOf(event);
    return ContextEvent_FilteredType(event);
}
void ContextEvent_MarkUsed(ContextEvent* event) {
    if (event != nullptr) event->type = kContextEventUsedType;
}
void ContextEvent_GetText(const ContextEvent* event, ScriptStringView* out) {
    if (event == nullptr) {
        // The output is written for a missing record too, as an empty text.
        Utf16Buffer_FromUtf8(out, "", 0);
        return;
    }
    Utf16Buffer_FromUtf8(out, ShortString_CStr(event->text), ShortString_Size(event->text));
}
void ContextEvent_SetText(ContextEvent* event, const ScriptStringView* value) {
    // The converted text lives in this local, which has to last until ShortString_Assign has read
    // it.
    ScriptTextArg text(value);
    if (event != nullptr) ShortString_Assign(event->text, text.c_str(), text.size());
}
int32_t ContextEvent_Handle(ContextEvent* event, int32_t value) {
    // This test comes first because ManagerOf reads the record's slot.
    if (event == nullptr) return 0;
    return PerContextManager_HandleEvent(ManagerOf(event), event, value);
}
void ContextEvent_MakeCurrent(ContextEvent* event) {
    if (event == nullptr) return;
    PerContextManager_SetCurrentEvent(ManagerOf(event), event);
}

uint8_t ContextEventQueue_Pop(ContextEvent* buffer) {
    // Without a buffer the queue is left alone, so no event is lost.
    if (buffer == nullptr) return 0;
    return orrery::ContextEventQueue_Pop(g_contextEventQueue, buffer) ? 1 : 0;
}
void ContextEventQueue_Peek(int32_t index, ContextEvent* buffer) {
    if (buffer != nullptr) orrery::ContextEventQueue_Peek(g_contextEventQueue, index, buffer);
}
// Keeps the low 32 bits of the count, the width a script receives.
int32_t ContextEventQueue_Count() { return static_cast<int32_t>(g_contextEventQueue->count & 0xFFFFFFFFu); }
void ContextEventQueue_Push(const ContextEvent* event) {
    if (event != nullptr) orrery::ContextEventQueue_Push(g_contextEventQueue, event);
}
void ContextEventQueue_Clear() { orrery::ContextEventQueue_Clear(g_contextEventQueue); }

}  // namespace
}  // namespace script

namespace {

using namespace script;
using E = ContextEvent;

// ORRERY_SCRIPT_ENTRY uses one name for both script and function, while Binding pairs a script
// name with something named differently, such as a template instance. Some fields, among them
// valueC and slot, have a setter here but no getter.
const BindingEntry kBindings[] = {
    Binding("ContextEvent_Create", &ScriptForwarder<&orrery::ContextEvent_Create>::Call),
    ORRERY_SCRIPT_ENTRY(ContextEvent_Clone),
    BindingWithNullTarget("ContextEvent_Destroy", &ScriptForwarder<&orrery::ContextEvent_Destroy>::Call),
    ORRERY_SCRIPT_ENTRY(ContextEvent_CopyConstruct),
    ORRERY_SCRIPT_ENTRY(ContextEvent_Assign),
    ORRERY_SCRIPT_ENTRY(ContextEvent_GetType),
    Binding("ContextEvent_SetType", &SetWide<&E::type>),
    ORRERY_SCRIPT_ENTRY(ContextEvent_MarkUsed),
    Binding("ContextEvent_GetPointA", &GetPoint<&E::pointA>),
    Binding("ContextEvent_SetPointA", &SetPoint<&E::pointA>),
    Binding("ContextEvent_GetPointB", &GetPoint<&E::pointB>),
    Binding("ContextEvent_SetPointB", &SetPoint<&E::pointB>),
    Binding("ContextEvent_GetPointH", &GetPoint<&E::pointH>),
    Binding("ContextEvent_SetPointH", &SetPoint<&E::pointH>),
    Binding("ContextEvent_SetValueC", &SetWide<&E::valueC>),
    Binding("ContextEvent_SetValueD", &Set<int32_t, &E::valueD>),
    Binding("ContextEvent_GetValueE", &Get<int32_t, &E::valueE>),
    Binding("ContextEvent_SetValueE", &Set<int32_t, &E::valueE>),
    Binding("ContextEvent_SetValueF", &Set<float, &E::valueF>),
    Binding("ContextEvent_SetValueG", &Set<float, &E::valueG>),
    Binding("ContextEvent_SetValueI", &Set<int32_t, &E::valueI>),
    Binding("ContextEvent_GetValueK", &GetShort<&E::valueK>),
    Binding("ContextEvent_SetValueK", &SetShort<&E::valueK>),
    Binding("ContextEvent_GetValueL", &GetShort<&E::valueL>),
    Binding("ContextEvent_SetValueL", &SetShort<&E::valueL>),
    Binding("ContextEvent_SetSlot", &Set<int32_t, &E::slot>),
    ORRERY_SCRIPT_ENTRY(ContextEvent_GetText),
    ORRERY_SCRIPT_ENTRY(ContextEvent_SetText),
    ORRERY_SCRIPT_ENTRY(ContextEvent_Handle),
    ORRERY_SCRIPT_ENTRY(ContextEvent_MakeCurrent),
    ORRERY_SCRIPT_ENTRY(ContextEventQueue_Pop),
    ORRERY_SCRIPT_ENTRY(ContextEventQueue_Peek),
    ORRERY_SCRIPT_ENTRY(ContextEventQueue_Count),
    ORRERY_SCRIPT_ENTRY(ContextEventQueue_Push),
    ORRERY_SCRIPT_ENTRY(ContextEventQueue_Clear),
};

}  // namespace

// Listing and registering both use kBindings, so a new entry has to be added in one place only.
BindingTable ContextEventBindings_Table() { return kBindings; }

void ContextEventBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
