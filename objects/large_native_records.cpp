/*
 * Records the commands, queries and object calls that reach the native side, and keeps a circular
 * list whose head is a global link. The controller functions append to the controller's own
 * vectors or counter, while the list functions only relink nodes their callers own.
 */
#include "objects/large_native_records.h"

#include <cstring>

namespace orrery {

ObjectListLink g_objectListHead{&g_objectListHead, &g_objectListHead};
ORRERY_HOOK_SLOT(OptionalHooks, g_optionalHook, OptionalHook, ORRERY_HOST_HOOK_FIELD(OptionalHooks, routine,
                                        "the routine scripts run through the optional hook; without it the call does nothing"))
ManagedArgTarget g_managedArgTarget;

void CommandController_Send(CommandController* controller, int32_t code, const int32_t* value, int32_t flag) {
    controller->sent.push_back({code, value != nullptr ? int64_t{*value} : 0, flag});
}

void CommandController_Forward(CommandController* controller, int32_t operation, int32_t value, uint8_t flag) {
    controller->forwarded.push_back({operation, value, flag});
}

void CommandController_QueryBegin(CommandController* controller, int32_t kind, uint8_t* work, size_t size) {
    // The pattern wraps at a byte: kind 250 gives 250 to 255, then 0.
    for (size_t i = 0; i < size; ++i) work[i] = static_cast<uint8_t>(kind + i);
    ++controller->queries;
}

void CommandController_QueryEnd(CommandController* controller, int32_t kind, uint8_t* work, size_t size) {
    // A work area too small for both stamps is left as QueryBegin filled it.
    if (size < 8) return;
    std::memcpy(work, &kind, 4);
    std::memcpy(work + 4, &controller->queries, 4);
}

// Inserts before the head, which is the tail of the circle; with an empty list, both neighbours
// are the head itself.
void ObjectList_Append(ObjectListLink* link) {
    link->previous = g_objectListHead.previous;
    link->next = &g_objectListHead;
    g_objectListHead.previous->next = link;
    g_objectListHead.previous = link;
}

void ObjectList_Remove(ObjectListLink* link) {
    link->previous->next = link->next;
    link->next->previous = link->previous;
    // Linking the node to itself makes a second removal harmless.
    link->next = link->previous = link;
}

void ManagedArgTarget_Receive(EngineObject* object, int32_t value) {
    g_managedArgTarget.instanceId = object != nullptr ? object->instanceId : 0;
    g_managedArgTarget.value = value;
    ++g_managedArgTarget.calls;
}

}  // namespace orrery
