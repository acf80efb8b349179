#pragma once
// One-time initialisation guard: exactly one caller runs the initialisation,
// every other caller waits until that one has completed it. Completion
// publishes everything the initialising thread wrote (release / acquire).
#include <atomic>
#include <cstdint>

namespace orrery {

struct PlatformOnceGuard {
    std::atomic<uint32_t> state{0};  // 0 not started, 1 running, 2 done
};

// Sets *pending for the one caller that must run the initialisation (and then
// call PlatformOnceComplete); for every other caller *pending is false and
// the initialisation has completed when this returns. `flags` must be 0 and
// `context` null. Returns false on a misuse of the guard.
bool PlatformOnceBegin(PlatformOnceGuard* guard, uint32_t flags, bool* pending, void* context);
bool PlatformOnceComplete(PlatformOnceGuard* guard, uint32_t flags, void* context);

}  // namespace orrery
