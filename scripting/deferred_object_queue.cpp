#include "scripting/deferred_object_queue.h"

#include "core/memory/memory_label.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

DeferredObjectQueue g_deferredQueue{};

constexpr int kNodeLine = 101;

template <class Visit>
void Drain(DeferredObjectQueue* queue, Visit&& visit) {
    for (DeferredObjectNode* node = queue->head; node != nullptr;) {
        DeferredObjectNode* next = node->next;
        visit(node);
        // A runtime that has gone took its handles with it.
        if (node->handle != 0 && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr)
            ScriptRuntimeApi_FreeHandle(node->handle);
        MemoryLabel_Release(node, kDeferredQueueLabel, __FILE__, kNodeLine);
        node = next;
    }
    queue->head = queue->tail = nullptr;
    queue->count = 0;
}

}  // namespace

DeferredObjectQueue* DeferredObjectQueue_Get() { return &g_deferredQueue; }

void DeferredObjectQueue_Open(DeferredObjectQueue* queue, DeferredObjectReceiver receiver) {
    queue->receiver = receiver;
    queue->open = 1;
    queue->time = static_cast<float>(Clock_NowSeconds());
    queue->state = 0;
}

void DeferredObjectQueue_Append(DeferredObjectQueue* queue, ScriptObject* object) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    const ManagedHandle handle = held != nullptr ? ScriptRuntimeApi_NewUnpinnedHandle(held) : 0;
    auto* node = static_cast<DeferredObjectNode*>(
        MemoryLabel_Allocate(sizeof(DeferredObjectNode), 16, kDeferredQueueLabel, __FILE__, kNodeLine));
    *node = {nullptr, queue->tail, handle};
    if (queue->tail != nullptr)
        queue->tail->next = node;
    else
        queue->head = node;
    queue->tail = node;
    ++queue->count;
}

bool DeferredObjectQueue_IsOpen(DeferredObjectQueue* queue) {
    if (queue->open != 0 && Clock_NowSeconds() - static_cast<double>(queue->time) > kDeferredQueueTimeLimit)
        queue->open = 0;
    if (queue->open != 0) return true;
    queue->state = kDeferredQueueClosed;
    return false;
}

void DeferredObjectQueue_Flush(DeferredObjectQueue* queue) {
    Drain(queue, [&](DeferredObjectNode* node) {
        if (queue->receiver != nullptr)
            queue->receiver(node->handle != 0 ? ScriptRuntimeApi_HandleTarget(node->handle) : nullptr);
    });
}

void DeferredObjectQueue_Clear(DeferredObjectQueue* queue) {
    Drain(queue, [](DeferredObjectNode*) {});
    *queue = DeferredObjectQueue{};
}

}  // namespace orrery
