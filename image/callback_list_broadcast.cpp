/*
 * Sends one 32-bit value through a list that holds generic function pointers, casting each pointer
 * back to its real signature at the call. Adding and removing use the same casts, so a callback
 * keeps one pointer value throughout. The two globals are built on demand and then shared by later
 * callers.
 */
#include "image/callback_list_broadcast.h"

#include <cstring>

#include "services/memory/lazy_global.h"

namespace orrery {

namespace {

void* g_stateRecord = nullptr;
void* g_constantPairs = nullptr;
constexpr uint32_t kPairConstants[5] = {0, 1, 2, 3, 4};

}  // namespace

// The list stores every function in its untyped slot; the entry's flag
// says which form it was registered as.
using Untyped = void (*)();

void CallbackList_InvokeAllU32(CallbackList* list, uint32_t value) {
    CallbackList_InvokeEach(list, [value](const CallbackEntry& entry) {
        const auto untyped = reinterpret_cast<Untyped>(entry.function);
        if (entry.withUserData != 0)
            reinterpret_cast<CallbackWithDataU32Fn>(untyped)(entry.userData, value);
        else
            reinterpret_cast<CallbackU32Fn>(untyped)(value);
    });
}

// withData wins when both functions are given; for a plain function userData is dropped and null
// is passed on.
void CallbackList_AddU32(CallbackList* list, CallbackU32Fn plain, CallbackWithDataU32Fn withData,
                         void* userData) {
    if (withData != nullptr)
        CallbackList_Add(list, nullptr,
                         reinterpret_cast<CallbackWithDataFn>(reinterpret_cast<Untyped>(withData)), userData);
    else
        CallbackList_Add(list, reinterpret_cast<CallbackFn>(reinterpret_cast<Untyped>(plain)), nullptr,
                         nullptr);
}

void CallbackList_RemoveU32(CallbackList* list, CallbackWithDataU32Fn function, void* userData) {
    CallbackList_Remove(list, reinterpret_cast<CallbackWithDataFn>(reinterpret_cast<Untyped>(function)),
                        userData);
}

BroadcastStateRecord* BroadcastStateRecord_Get() {
    // The initialiser writes bytes 0 to 98 only, so nothing may count on a starting value for the
    // last five.
    return static_cast<BroadcastStateRecord*>(LazyGlobal_Create(
        &g_stateRecord, sizeof(BroadcastStateRecord), [](void* object) { std::memset(object, 0, 99); }));
}

BroadcastConstantPairs* BroadcastConstantPairs_Get() {
    return static_cast<BroadcastConstantPairs*>(
        LazyGlobal_Create(&g_constantPairs, sizeof(BroadcastConstantPairs), [](void* object) {
            auto* pairs = static_cast<BroadcastConstantPairs*>(object);
            // A pair points at its constant in static storage instead of holding the number: pair
            // 3 becomes {&kPairConstants[3], 0}.
            for (int i = 0; i < 5; ++i) pairs->pairs[i] = {&kPairConstants[i], 0};
        }));
}

}  // namespace orrery
