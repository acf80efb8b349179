// What the system hears of preference writes: a notice that the stored
// preferences changed and a request to write them out now. This machine
// keeps preferences in the process, so both only count their calls, which
// is what callers and tests can see of them. Any thread.
#pragma once

#include <cstdint>

namespace orrery {

void Platform_PreferencesChanged();
void Platform_PreferencesFlush();

// Calls since start-up (or the last reset).
uint32_t Platform_PreferencesChangedCount();
uint32_t Platform_PreferencesFlushCount();
void Platform_PreferenceSyncReset();

}  // namespace orrery
