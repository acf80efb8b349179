// The deferred object queue: managed objects scripts hand over, held by
// runtime handles until the queue is flushed to its receiver.
//
//   DeferredObjectQueue_Open(DeferredObjectQueue_Get(), Receive);
//   ...                                   // scripts add objects
//   DeferredObjectQueue_Flush(DeferredObjectQueue_Get());
//
// An open queue closes once its recorded time lies more than
// kDeferredQueueTimeLimit seconds in the past; a closed queue keeps what it
// holds (its state reads 1) until it is opened again. Script thread only.
#pragma once

#include <cstdint>

#include "core/memory/memory_label.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr MemoryLabel kDeferredQueueLabel = 9;
inline constexpr uint64_t kDeferredQueueMaxNodes = 0x7FFFFFFF;
inline constexpr double kDeferredQueueTimeLimit = 1.0;
inline constexpr int32_t kDeferredQueueClosed = 1;

struct DeferredObjectNode {
    DeferredObjectNode* next;
    DeferredObjectNode* previous;
    ManagedHandle handle;  // 0 for a null object
};
static_assert(sizeof(DeferredObjectNode) == 24);

using DeferredObjectReceiver = void (*)(ScriptObject* object);

struct DeferredObjectQueue {
    DeferredObjectNode* head;
    DeferredObjectNode* tail;
    uint64_t count;
    uint8_t open;
    float time;  // the engine clock when the queue was opened
    int32_t state;
    DeferredObjectReceiver receiver;  // may be null: flushed objects are dropped
};

DeferredObjectQueue* DeferredObjectQueue_Get();
void DeferredObjectQueue_Open(DeferredObjectQueue* queue, DeferredObjectReceiver receiver);
// Appends the object's handle (a runtime handle for a non-null object).
void DeferredObjectQueue_Append(DeferredObjectQueue* queue, ScriptObject* object);
bool DeferredObjectQueue_IsOpen(DeferredObjectQueue* queue);
void DeferredObjectQueue_Flush(DeferredObjectQueue* queue);
// Frees every node and its handle without handing anything over.
void DeferredObjectQueue_Clear(DeferredObjectQueue* queue);

}  // namespace orrery
