/*
 * Counts preference notices and flush requests in two process-wide atomics.
 */
#include "platform/preference_sync.h"

#include <atomic>

namespace orrery {
namespace {

// Relaxed order is enough in this file, since the counters publish no other data; a reset clears
// them one after the other, not as a single step.
std::atomic<uint32_t> g_preferencesChanged{0};
std::atomic<uint32_t> g_preferencesFlushed{0};

}  // namespace

void Platform_PreferencesChanged() { g_preferencesChanged.fetch_add(1, std::memory_order_relaxed); }
void Platform_PreferencesFlush() { g_preferencesFlushed.fetch_add(1, std::memory_order_relaxed); }

uint32_t Platform_PreferencesChangedCount() { return g_preferencesChanged.load(std::memory_order_relaxed); }
uint32_t Platform_PreferencesFlushCount() { return g_preferencesFlushed.load(std::memory_order_relaxed); }

void Platform_PreferenceSyncReset() {
    g_preferencesChanged.store(0, std::memory_order_relaxed);
    g_preferencesFlushed.store(0, std::memory_order_relaxed);
}

}  // namespace orrery
