/*
 * Forwards the object model's change calls to the functions held in g_changeTrackingHooks. They go
 * through HookSlot's Call, which gives a zero result for a null hook, so an empty slot turns the
 * notices into no-ops and sends GetFlags to its fallback word.
 */
#include "services/hooks/change_tracking.h"

namespace orrery {
ORRERY_HOOK_SLOT(ChangeTrackingHooks, g_changeTrackingHooks, ChangeTracking,
                 ORRERY_HOOK_FIELD(ChangeTrackingHooks, flags),
                 ORRERY_HOOK_FIELD(ChangeTrackingHooks, markDirty),
                 ORRERY_HOOK_FIELD(ChangeTrackingHooks, dispatch),
                 ORRERY_HOOK_FIELD(ChangeTrackingHooks, created),
                 ORRERY_HOOK_FIELD(ChangeTrackingHooks, removed))

uint32_t& ChangeNotify_GetFlags(void* object) {
    if (uint32_t* word = g_changeTrackingHooks.Call(&ChangeTrackingHooks::flags, object)) return *word;
    // Untracked objects read a zero word of their own thread.
    thread_local uint32_t untracked;
    // Cleared on each fallback because callers get a writable reference: bits set through it must
    // not appear as flags of the next untracked object.
    untracked = 0;
    return untracked;
}

void ChangeNotify_MarkDirty(void* object, uint32_t flags) {
    g_changeTrackingHooks.Call(&ChangeTrackingHooks::markDirty, object, flags);
}

void ChangeNotify_Dispatch(void* object, uint32_t flags) {
    g_changeTrackingHooks.Call(&ChangeTrackingHooks::dispatch, object, flags);
}

void ChangeTracking_NotifyCreated(void* object) {
    g_changeTrackingHooks.Call(&ChangeTrackingHooks::created, object);
}

void ChangeTracking_NotifyRemoved(void* object) {
    g_changeTrackingHooks.Call(&ChangeTrackingHooks::removed, object);
}

}  // namespace orrery
