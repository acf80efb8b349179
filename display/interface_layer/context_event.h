// The interface layer's event records and the process-wide event queue.
// A record remembers the slot of the context it belongs to and reaches that
// context's manager directly, whatever context is current. Script thread
// only, like the managers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "core/strings/short_string.h"
#include "display/interface_layer/per_context_manager.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr MemoryLabel kContextEventLabel = 132;
inline constexpr MemoryLabel kContextEventTextLabel = 75;
inline constexpr int64_t kContextEventNewType = 1003;
inline constexpr int64_t kContextEventUsedType = 12;
// What a suppressed type reads as.
inline constexpr int64_t kContextEventFilteredType = 11;
inline constexpr Vector2f kContextEventDefaultPoint = {0.0f, 0.0f};

// Scripts hold the records create and clone make by address, until they
// destroy them.
inline constexpr HeldKind kContextEventHeld{"context event"};
struct ContextEvent {
    static constexpr const HeldKind& kHeldByScripts = kContextEventHeld;
    int64_t type;
    Vector2f pointA;
    Vector2f pointB;
    int64_t valueC;
    int32_t valueD;
    int32_t valueE;
    float valueF;
    float valueG;
    Vector2f pointH;
    int32_t valueI;
    int32_t valueJ;
    uint16_t valueK;
    uint16_t valueL;
    int32_t slot;  // indexes ContextManagerTable
    uint8_t flag;
    ShortString text;  // label 75
};
static_assert(sizeof(ContextEvent) == 120);
static_assert(offsetof(ContextEvent, slot) == 68);
static_assert(offsetof(ContextEvent, text) == 80);

// A new record of the slot; null only when memory runs out.
ContextEvent* ContextEvent_Create(int32_t slot);
ContextEvent* ContextEvent_Clone(const ContextEvent* source);
void ContextEvent_Destroy(ContextEvent* event);
// Text first (unless the same record), then every other field.
ContextEvent* ContextEvent_Assign(ContextEvent* destination, const ContextEvent* source);
// Initialises target as a new record, then copies source into it; the text
// keeps the source's label.
ContextEvent* ContextEvent_CopyConstruct(ContextEvent* target, const ContextEvent* source);

// True when the slot names one of the managers.
inline bool ContextEvent_SlotInRange(const ContextEvent* event) {
    return event->slot >= 0 && event->slot < kContextManagerCount;
}
// The type as the event's manager lets scripts see it (the slot in range).
int64_t ContextEvent_FilteredType(const ContextEvent* event);

// The manager takes the event; answers 1 when its layer is enabled, else 0.
int32_t PerContextManager_HandleEvent(PerContextManager* manager, ContextEvent* event, int32_t value);
// The record becomes the manager's current event (not owned by it); an
// owned previous event is freed.
void PerContextManager_SetCurrentEvent(PerContextManager* manager, ContextEvent* event);

// First in, first out, over a power-of-two ring of owned records. An entry
// outside the queued range keeps its record for the next push, its text
// already released.
struct ContextEventQueue {
    uint64_t reserved;
    ContextEvent** entries;
    uint64_t capacity;
    uint64_t head;
    uint64_t count;
};

extern ContextEventQueue* g_contextEventQueue;
void ContextEventQueue_Start(uint64_t capacity);
void ContextEventQueue_Stop();

// Appends a copy of the record (the ring doubles when full).
void ContextEventQueue_Push(ContextEventQueue* queue, const ContextEvent* event);
void ContextEventQueue_Clear(ContextEventQueue* queue);
bool ContextEventQueue_Pop(ContextEventQueue* queue, ContextEvent* buffer);
// Copies the queued entry at index into buffer; false, the buffer untouched,
// for an index outside the queued entries.
bool ContextEventQueue_Peek(const ContextEventQueue* queue, int32_t index, ContextEvent* buffer);

}  // namespace orrery
