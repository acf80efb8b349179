/*
 * Stamps a scope with the platform counter when it begins, and counts begun and ended scopes
 * across threads. ProfilerScope_End computes no duration; it clears the open mark and raises the
 * second total.
 */
#include "services/logging/profiler_scope.h"

#include <atomic>

#include "platform/clock.h"

namespace orrery {
namespace {
std::atomic<uint64_t> g_begun{0};
std::atomic<uint64_t> g_ended{0};
}  // namespace

void ProfilerScope_Begin(ProfilerScope* scope, int32_t mode) {
    scope->startCounter = Platform_QueryCounter();
    scope->mode = mode;
    scope->open = 1;
    g_begun.fetch_add(1, std::memory_order_relaxed);
}

void ProfilerScope_End(ProfilerScope* scope) {
    scope->open = 0;
    g_ended.fetch_add(1, std::memory_order_relaxed);
}

ProfilerScopeTotals ProfilerScope_Totals() {
    return {g_begun.load(std::memory_order_relaxed), g_ended.load(std::memory_order_relaxed)};
}

}  // namespace orrery
