// The change-tracking service as the object model calls it: each object's
// 32-bit change flags, marking an object dirty, dispatching a change to the
// listeners of its class family, and the notices of objects being created
// (after registration) and removed (before unregistration).
//
//   uint32_t flags = ChangeNotify_GetFlags(object);
//   if (flags & kChangeFlagTracked) ChangeTracking_NotifyCreated(object);
//
// The service is whatever installs its hooks (a host or an editor; a test
// swaps them in); all are optional, since the library itself keeps no
// change tracking: the objects module installs them empty, and without
// them every object reads flags 0 and the calls do nothing.
#pragma once

#include <cstdint>

#include "services/hooks/hook_registry.h"

namespace orrery {

// Bit of the change flags that asks for the object to be marked and noticed.
inline constexpr uint32_t kChangeFlagTracked = 0x10000;

struct ChangeTrackingHooks {
    uint32_t* (*flags)(void* object) = nullptr;  // the object's flags word
    void (*markDirty)(void* object, uint32_t flags) = nullptr;
    void (*dispatch)(void* object, uint32_t flags) = nullptr;
    void (*created)(void* object) = nullptr;
    void (*removed)(void* object) = nullptr;
};
extern HookSlot<ChangeTrackingHooks> g_changeTrackingHooks;
void ChangeTracking_InstallHooks(const ChangeTrackingHooks& hooks);
void ChangeTracking_UninstallHooks();

// The object's flags word (may be null: a word reading 0).
uint32_t& ChangeNotify_GetFlags(void* object);
void ChangeNotify_MarkDirty(void* object, uint32_t flags);
void ChangeNotify_Dispatch(void* object, uint32_t flags);
void ChangeTracking_NotifyCreated(void* object);
void ChangeTracking_NotifyRemoved(void* object);

}  // namespace orrery
