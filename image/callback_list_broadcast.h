// Broadcasting one 32-bit value (a state or an index) to every callback of a
// callback list; callbacks may remove themselves or others meanwhile (the
// removed slots are squeezed out afterwards). And two lazily made globals
// that sit beside it. One thread per list.
#pragma once

#include <cstdint>

#include "core/containers/callback_list.h"

namespace orrery {

// Entries with user data are called as (userData, value), the others as
// (value); their functions are stored in the list's plain slots.
using CallbackU32Fn = void (*)(uint32_t value);
using CallbackWithDataU32Fn = void (*)(void* userData, uint32_t value);
void CallbackList_InvokeAllU32(CallbackList* list, uint32_t value);
// Registering and removing value callbacks (user data null: a plain one).
void CallbackList_AddU32(CallbackList* list, CallbackU32Fn plain, CallbackWithDataU32Fn withData,
                         void* userData);
void CallbackList_RemoveU32(CallbackList* list, CallbackWithDataU32Fn function, void* userData);

// A 104-byte record whose first 99 bytes start zeroed.
struct BroadcastStateRecord {
    uint8_t bytes[104];
};
static_assert(sizeof(BroadcastStateRecord) == 104);
// Five {constant, 0} pairs.
struct BroadcastConstantPairs {
    struct Pair {
        const void* constant;
        uint64_t value;
    } pairs[5];
};
static_assert(sizeof(BroadcastConstantPairs) == 80);
BroadcastStateRecord* BroadcastStateRecord_Get();
BroadcastConstantPairs* BroadcastConstantPairs_Get();

}  // namespace orrery
