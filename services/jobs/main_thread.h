// Id of the engine's main thread (Platform_CurrentThreadId() of the thread
// that started the engine). Recorded once at start-up with
// MainThread_Record(); 0 until then. Read from any thread.
//
//   MainThread_Record();                  // on the main thread, at start-up
//   if (MainThread_IsCurrent()) { ... }
#pragma once

#include <atomic>
#include <cstdint>

namespace orrery {

extern std::atomic<uint64_t> MainThreadId;

void MainThread_Record();
bool MainThread_IsCurrent();

}  // namespace orrery
