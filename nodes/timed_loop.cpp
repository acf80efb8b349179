/*
 * Fixes one clock reading as zero on first use and measures later times from it.
 */
#include "nodes/timed_loop.h"

#include <new>

#include "services/frame/time_service.h"
#include "services/memory/lazy_global.h"

namespace orrery {
namespace {
void* g_timeOrigin = nullptr;
}  // namespace

double TimedLoop_Origin() {
    void* origin = LazyGlobal_Create(&g_timeOrigin, sizeof(double),
                                     [](void* memory) { new (memory) double(Clock_NowSeconds()); });
    return *static_cast<double*>(origin);
}

// When this is the first use, the origin is created during the call.
double TimedLoop_Now() { return Clock_NowSeconds() - TimedLoop_Origin(); }

}  // namespace orrery
