// Fixed-capacity callback lists, one per engine event kind, all in one global
// block created on first use. Each list is used from one thread at a time (the
// main thread in practice) and takes no lock. Removal is safe while the list
// is being invoked: the slot is cleared and the list compacted afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

using CallbackFn = void (*)();
using CallbackWithDataFn = void (*)(void* userData);

inline constexpr uint32_t kCallbackListCapacity = 134;

struct CallbackEntry {
    CallbackFn function;  // null marks a free slot
    void* userData;
    uint8_t withUserData;  // 1: called with the user data, 0: without arguments
};
static_assert(sizeof(CallbackEntry) == 24);

struct CallbackList {
    CallbackEntry entries[kCallbackListCapacity];
    uint32_t count;
    CallbackList* invoking;  // the list itself while it is being invoked
    uint8_t removalPending;
};
static_assert(offsetof(CallbackList, count) == 24 * kCallbackListCapacity);

// Exactly one of the two functions is given. A full list logs and adds nothing.
void CallbackList_Add(CallbackList* list, CallbackFn plain, CallbackWithDataFn withData, void* userData);
// Removes the first entry with this function and user data; absent: nothing.
void CallbackList_Remove(CallbackList* list, CallbackFn function, void* userData);
void CallbackList_Remove(CallbackList* list, CallbackWithDataFn function, void* userData);
// Calls every live entry in index order, re-reading the count at each step,
// then compacts away entries removed meanwhile.
void CallbackList_InvokeAll(CallbackList* list);
// The same with one argument: entries with user data are called as
// (userData, argument), the others as (argument).
void CallbackList_Invoke(CallbackList* list, void* argument);
// The same with four arguments, and with five (six with the user data) for
// the extra-light providers, whose last argument is a type code.
void CallbackList_Invoke4(CallbackList* list, void* a, void* b, void* c, void* d);
void CallbackList_Invoke6(CallbackList* list, void* a, void* b, void* c, void* d, int32_t code);
void CallbackList_Init(CallbackList* list);
// Calls call(entry) for every live entry in index order (the count re-read
// at each step), then compacts away entries removed meanwhile; the list is
// marked as invoking throughout.
template <class Call>
void CallbackList_InvokeEach(CallbackList* list, Call call) {
    list->invoking = list;
    for (uint32_t i = 0; i < list->count; ++i) {
        const CallbackEntry entry = list->entries[i];
        if (entry.function != nullptr) call(entry);
    }
    if (list->removalPending) {
        uint32_t kept = 0;
        for (uint32_t i = 0; i < list->count; ++i) {
            if (list->entries[i].function != nullptr) list->entries[kept++] = list->entries[i];
        }
        for (uint32_t i = kept; i < list->count; ++i) list->entries[i] = CallbackEntry{nullptr, nullptr, 0};
        list->count = kept;
        list->removalPending = 0;
    }
    list->invoking = nullptr;
}
// Calls every live entry with the arguments: entries with user data as
// (userData, arguments...), the others as (arguments...).
template <class... Args>
void CallbackList_InvokeWith(CallbackList* list, Args... arguments) {
    CallbackList_InvokeEach(list, [=](const CallbackEntry& entry) {
        if (entry.withUserData)
            reinterpret_cast<void (*)(void*, Args...)>(entry.function)(entry.userData, arguments...);
        else
            reinterpret_cast<void (*)(Args...)>(entry.function)(arguments...);
    });
}

inline constexpr size_t kGlobalCallbackListCount = 102;
inline constexpr size_t kGlobalCallbackGroupFirst = 67;  // then 20 lists in one array
inline constexpr size_t kGlobalCallbackGroupSize = 20;

struct GlobalCallbacks {
    CallbackList lists[kGlobalCallbackListCount];
    CallbackList* Group() { return lists + kGlobalCallbackGroupFirst; }
};

// Thread-safe one-time creation; concurrent first callers wait for it.
GlobalCallbacks* GlobalCallbacks_Get();
void GlobalCallbacks_Init(GlobalCallbacks* block);

}  // namespace orrery
