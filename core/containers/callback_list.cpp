/*
 * Keeps callbacks in fixed arrays and calls them in the order they were added. Functions of
 * different signatures are stored as one pointer type, and each invoke function casts an entry
 * back according to its user-data flag and the arguments it passes. A removal closes the gap at
 * once, except during a run, when it only empties the slot and CallbackList_InvokeEach compacts at
 * the end.
 */
#include "core/containers/callback_list.h"

#include <cstring>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr int kFullListLine = 191;
constexpr uint32_t kFullListMode = 0x11;

void RemoveEntry(CallbackList* list, CallbackFn function, void* userData) {
    uint32_t index = 0;
    while (index < list->count &&
           !(list->entries[index].function == function && list->entries[index].userData == userData)) {
        ++index;
    }
    if (index == list->count) return;
    list->entries[index] = CallbackEntry{nullptr, nullptr, 0};
    // Moving entries during a run would slide one that is still waiting under the running index,
    // and it would be skipped.
    if (list->invoking == list) {
        // Leave the cleared slot in place; the invoker compacts when it finishes.
        list->removalPending = 1;
        return;
    }
    // Lowered first, so count - index is the number of entries behind the gap: removing index 0 of
    // 3 moves 2.
    --list->count;
    std::memmove(&list->entries[index], &list->entries[index + 1],
                 (list->count - index) * sizeof(CallbackEntry));
    list->entries[list->count] = CallbackEntry{nullptr, nullptr, 0};
}

}  // namespace

void CallbackList_Init(CallbackList* list) {
    for (CallbackEntry& entry : list->entries) entry = CallbackEntry{nullptr, nullptr, 0};
    list->count = 0;
    list->invoking = nullptr;
    list->removalPending = 0;
}

void CallbackList_Add(CallbackList* list, CallbackFn plain, CallbackWithDataFn withData, void* userData) {
    // Slots emptied during a run still count towards the capacity until the run ends.
    if (list->count == kCallbackListCapacity) {
        LogRecord record;
        record.message =
            "Callback list is full: 134 callbacks are registered already; the new one is not added";
        record.file = __FILE__;
        record.line = kFullListLine;
        record.mode = kFullListMode;
        record.kind = kLogKindError;
        LogReport(record);
        return;
    }
    CallbackEntry& entry = list->entries[list->count];
    entry.function = plain != nullptr ? plain : reinterpret_cast<CallbackFn>(withData);
    entry.withUserData = plain == nullptr ? 1 : 0;
    entry.userData = userData;
    // A callback added during a run is called in that same run, because the loop reads count again
    // at each step.
    ++list->count;
}

void CallbackList_Remove(CallbackList* list, CallbackFn function, void* userData) {
    RemoveEntry(list, function, userData);
}

void CallbackList_Remove(CallbackList* list, CallbackWithDataFn function, void* userData) {
    RemoveEntry(list, reinterpret_cast<CallbackFn>(function), userData);
}

void CallbackList_InvokeAll(CallbackList* list) {
    CallbackList_InvokeEach(list, [](const CallbackEntry& entry) {
        if (entry.withUserData)
            reinterpret_cast<CallbackWithDataFn>(entry.function)(entry.userData);
        else
            entry.function();
    });
}

void CallbackList_Invoke(CallbackList* list, void* argument) { CallbackList_InvokeWith(list, argument); }

void CallbackList_Invoke4(CallbackList* list, void* a, void* b, void* c, void* d) {
    CallbackList_InvokeWith(list, a, b, c, d);
}

// The argument types fix the signature each entry is cast to, so a callback run from here must
// take exactly these types.
void CallbackList_Invoke6(CallbackList* list, void* a, void* b, void* c, void* d, int32_t code) {
    CallbackList_InvokeWith(list, a, b, c, d, code);
}

void GlobalCallbacks_Init(GlobalCallbacks* block) {
    for (CallbackList& list : block->lists) CallbackList_Init(&list);
}

GlobalCallbacks* GlobalCallbacks_Get() {
    static GlobalCallbacks* const block = [] {
        // Static storage with nothing to destroy, so the pointer stays valid during shutdown.
        static GlobalCallbacks storage;
        GlobalCallbacks_Init(&storage);
        return &storage;
    }();
    return block;
}

}  // namespace orrery
