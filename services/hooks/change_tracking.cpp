#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

ChangeTrackingHooks g_hooks;

}  // namespace

void ChangeTracking_SetHooks(const ChangeTrackingHooks* hooks) {
    g_hooks = hooks ? *hooks : ChangeTrackingHooks{};
}

uint32_t& ChangeNotify_GetFlags(void* object) {
    if (g_hooks.flags != nullptr) {
        if (uint32_t* word = g_hooks.flags(object)) return *word;
    }
    // Untracked objects read a zero word of their own thread.
    thread_local uint32_t untracked;
    untracked = 0;
    return untracked;
}

void ChangeNotify_MarkDirty(void* object, uint32_t flags) {
    if (g_hooks.markDirty != nullptr) g_hooks.markDirty(object, flags);
}

void ChangeNotify_Dispatch(void* object, uint32_t flags) {
    if (g_hooks.dispatch != nullptr) g_hooks.dispatch(object, flags);
}

void ChangeTracking_NotifyCreated(void* object) {
    if (g_hooks.created != nullptr) g_hooks.created(object);
}

void ChangeTracking_NotifyRemoved(void* object) {
    if (g_hooks.removed != nullptr) g_hooks.removed(object);
}

}  // namespace orrery
