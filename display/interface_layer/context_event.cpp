/*
 * Makes and copies event records and keeps queued copies in a growing ring. Created and cloned
 * records are entered as held objects and end in ContextEvent_Destroy; the queue's own records are
 * not entered, and stay allocated for reuse until ContextEventQueue_Stop. ContextEventQueue_Start
 * must run first, as the global queue is null until then. Pushing copies a record in and popping
 * copies it out, so callers keep their own.
 */
#include "display/interface_layer/context_event.h"

#include <cstring>

#include "core/memory/memory_label.h"

namespace orrery {

ContextEventQueue* g_contextEventQueue = nullptr;

namespace {

// Starts the text afresh without releasing an old one, so the event must be raw memory or have its
// text already destroyed.
void InitFields(ContextEvent* event, int32_t slot, MemoryLabel textLabel) {
    event->type = kContextEventNewType;
    event->pointA = event->pointB = event->pointH = kContextEventDefaultPoint;
    event->valueC = 0;
    event->valueD = event->valueE = 0;
    event->valueF = 1.0f;
    event->valueG = 0.0f;
    event->valueI = event->valueJ = 0;
    event->valueK = event->valueL = 0;
    event->slot = slot;
    event->flag = 0;
    ShortString_InitWithLabel(event->text, textLabel);
}

ContextEvent* Allocate() {
    return static_cast<ContextEvent*>(AllocLabeled(LabelledAllocator_Instance(), sizeof(ContextEvent),
                                                   alignof(ContextEvent), kContextEventLabel, 0, __FILE__, __LINE__));
}

// Every field but the text, in the order a copy writes them.
void CopyFields(ContextEvent* d, const ContextEvent* s) {
    d->pointA = s->pointA;
    d->pointB = s->pointB;
    d->valueC = s->valueC;
    d->type = s->type;
    d->valueD = s->valueD;
    d->valueE = s->valueE;
    d->valueF = s->valueF;
    d->pointH = s->pointH;
    d->valueG = s->valueG;
    d->valueI = s->valueI;
    d->valueJ = s->valueJ;
    d->valueK = s->valueK;
    d->valueL = s->valueL;
    // The slot is copied too, so a copy is filtered by the same manager as its source.
    d->slot = s->slot;
    d->flag = s->flag;
}

}  // namespace

ContextEvent* ContextEvent_Create(int32_t slot) {
    ContextEvent* event = Allocate();
    if (event == nullptr) return nullptr;
    InitFields(event, slot, kContextEventTextLabel);
    HeldObject_Enter(event);
    return event;
}

ContextEvent* ContextEvent_Clone(const ContextEvent* source) {
    ContextEvent* event = Allocate();
    if (event == nullptr) return nullptr;
    ContextEvent_CopyConstruct(event, source);
    HeldObject_Enter(event);
    return event;
}

void ContextEvent_Destroy(ContextEvent* event) {
    if (event == nullptr) return;
    HeldObject_Leave(event);
    ShortString_Destroy(event->text);
    MemoryLabel_Release(event, kContextEventLabel, __FILE__, __LINE__);
}

// The destination needs a live text to assign over; on raw memory use ContextEvent_CopyConstruct.
ContextEvent* ContextEvent_Assign(ContextEvent* destination, const ContextEvent* source) {
    if (destination != source)
        ShortString_Assign(destination->text, ShortString_CStr(source->text), ShortString_Size(source->text));
    CopyFields(destination, source);
    return destination;
}

ContextEvent* ContextEvent_CopyConstruct(ContextEvent* target, const ContextEvent* source) {
    // Makes the text valid for the assignment below. The slot 0 passed here is replaced by
    // CopyFields.
    InitFields(target, 0, source->text.label);
    ShortString_Assign(target->text, ShortString_CStr(source->text), ShortString_Size(source->text));
    CopyFields(target, source);
    return target;
}

// A disabled layer lets 7, 8, 11 and 12 through and turns the rest into 11, so a new record's 1003
// reads as 11. An enabled layer hides only 0, 1, 9, 10 and 16, and only while filterFlag is 0. The
// stored type does not change.
int64_t ContextEvent_FilteredType(const ContextEvent* event) {
    const PerContextManager* manager = ContextManagerTable[event->slot];
    const uint64_t type = static_cast<uint64_t>(event->type);
    if (manager->enabled == 0)
        return (type == 7 || type == 8 || type == 11 || type == 12) ? event->type : kContextEventFilteredType;
    if (manager->filterFlag != 0) return event->type;
    if (type == 0 || type == 1 || type == 9 || type == 10 || type == 16) return kContextEventFilteredType;
    return event->type;
}

int32_t PerContextManager_HandleEvent(PerContextManager* manager, ContextEvent*, int32_t) {
    return manager->enabled != 0 ? 1 : 0;
}

void PerContextManager_SetCurrentEvent(PerContextManager* manager, ContextEvent* event) {
    // Setting the same event again must leave ownership alone: going on would destroy an owned
    // event and then store its dead address.
    if (manager->currentEvent == event) return;
    if (manager->ownsEvent == 1 && manager->currentEvent != nullptr) ContextEvent_Destroy(manager->currentEvent);
    manager->ownsEvent = 0;
    manager->currentEvent = event;
}

// Capacity must be a power of two, at least 1, because positions are masked with capacity - 1 and
// growth doubles it.
void ContextEventQueue_Start(uint64_t capacity) {
    auto* queue = static_cast<ContextEventQueue*>(MemoryLabel_Allocate(
        sizeof(ContextEventQueue), alignof(ContextEventQueue), kContextEventLabel, __FILE__, __LINE__));
    queue->reserved = 0;
    queue->capacity = capacity;
    queue->entries = static_cast<ContextEvent**>(MemoryLabel_Allocate(
        MemoryLabel_ArrayBytes(capacity, sizeof(ContextEvent*)), alignof(ContextEvent*), kContextEventLabel,
        __FILE__, __LINE__));
    // Null marks a slot that has no record yet; push and stop both test for it.
    std::memset(queue->entries, 0, capacity * sizeof(ContextEvent*));
    queue->head = 0;
    queue->count = 0;
    g_contextEventQueue = queue;
}

void ContextEventQueue_Stop() {
    ContextEventQueue* queue = g_contextEventQueue;
    if (queue == nullptr) return;
    ContextEventQueue_Clear(queue);
    // Walks the whole ring, since popped slots still own their records. The texts are already
    // released by the clear or an earlier pop.
    for (uint64_t i = 0; i < queue->capacity; ++i)
        if (queue->entries[i] != nullptr) MemoryLabel_Release(queue->entries[i], kContextEventLabel, __FILE__, __LINE__);
    MemoryLabel_Release(queue->entries, kContextEventLabel, __FILE__, __LINE__);
    MemoryLabel_Release(queue, kContextEventLabel, __FILE__, __LINE__);
    g_contextEventQueue = nullptr;
}

void ContextEventQueue_Push(ContextEventQueue* queue, const ContextEvent* event) {
    if (queue->count == queue->capacity) {
        // Unroll the ring into a twice larger one, oldest first.
        const uint64_t capacity = queue->capacity * 2;
        auto* entries = static_cast<ContextEvent**>(MemoryLabel_Allocate(
            MemoryLabel_ArrayBytes(capacity, sizeof(ContextEvent*)), alignof(ContextEvent*), kContextEventLabel,
            __FILE__, __LINE__));
        std::memset(entries, 0, capacity * sizeof(ContextEvent*));
        // A full ring has a record in every slot, so moving the pointers is enough. With capacity
        // 4 and head 3, old slots 3, 0, 1, 2 become 0 to 3, and the push then lands in slot (0 +
        // 4) & 7 = 4.
        for (uint64_t i = 0; i < queue->capacity; ++i)
            entries[i] = queue->entries[(queue->head + i) & (queue->capacity - 1)];
        MemoryLabel_Release(queue->entries, kContextEventLabel, __FILE__, __LINE__);
        queue->entries = entries;
        queue->capacity = capacity;
        queue->head = 0;
    }
    ContextEvent*& slot = queue->entries[(queue->head + queue->count) & (queue->capacity - 1)];
    if (slot == nullptr)
        slot = static_cast<ContextEvent*>(MemoryLabel_Allocate(sizeof(ContextEvent), alignof(ContextEvent),
                                                               kContextEventLabel, __FILE__, __LINE__));
    // A reused record has a destroyed text and a new one has none, so the slot is constructed, not
    // assigned.
    ContextEvent_CopyConstruct(slot, event);
    queue->count += 1;
}

// Only queued entries have a live text; touching the other slots would release theirs twice.
void ContextEventQueue_Clear(ContextEventQueue* queue) {
    for (uint64_t i = 0; i < queue->count; ++i)
        ShortString_Destroy(queue->entries[(queue->head + i) & (queue->capacity - 1)]->text);
    queue->count = 0;
    queue->head = 0;
}

// The buffer must be a constructed record, as it is assigned to. The popped record stays in its
// slot for a later push.
bool ContextEventQueue_Pop(ContextEventQueue* queue, ContextEvent* buffer) {
    if (queue->count == 0) return false;
    ContextEvent* entry = queue->entries[queue->head & (queue->capacity - 1)];
    ContextEvent_Assign(buffer, entry);
    ShortString_Destroy(entry->text);
    queue->count -= 1;
    // Head may run past capacity, because its uses as an index mask it.
    if (queue->count == 0)
        queue->head = 0;
    else
        queue->head += 1;
    return true;
}

// Index 0 is the oldest entry: with head 3 and capacity 4, index 2 reads slot (3 + 2) & 3 = 1.
bool ContextEventQueue_Peek(const ContextEventQueue* queue, int32_t index, ContextEvent* buffer) {
    // Outside the queued entries a slot holds released text or nothing at all.
    if (index < 0 || static_cast<uint64_t>(index) >= queue->count) return false;
    ContextEvent_Assign(buffer, queue->entries[(queue->head + static_cast<uint64_t>(index)) & (queue->capacity - 1)]);
    return true;
}

}  // namespace orrery
