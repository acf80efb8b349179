// Globals created on first use:
//
//   static void* g_registry;   // the global slot, null until created
//   auto* r = static_cast<Registry*>(LazyGlobal_Create(&g_registry, sizeof(Registry),
//                                                      [](void* p) { new (p) Registry(); }));
//
// The object is created once, when the slot is still empty, also when several
// threads ask at once; later calls return the same object. The memory comes
// from the allocator under kLazyGlobalLabel and lives until the process ends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uint16_t kLazyGlobalLabel = 58;

void* LazyGlobal_Create(void** slot, size_t size, void (*construct)(void* object));

// Registers a lazily created global for destruction at shutdown: the
// destroying routine runs once, last registered first, from
// LazyGlobal_RunTeardowns. The creating routine is kept with it so one
// global registered twice is torn down once.
using LazyGlobalRoutine = void (*)();
void LazyGlobal_RegisterTeardown(LazyGlobalRoutine create, LazyGlobalRoutine destroy);
void LazyGlobal_RunTeardowns();

}  // namespace orrery
