/*
 * Keeps a process-wide table of metric values that start at 0, together with a count of the reads.
 */
#include "platform/system_metrics.h"

#include <atomic>

namespace orrery {
namespace {
constexpr int32_t kMetricCount = 128;
std::atomic<int32_t> g_metrics[kMetricCount] = {};
std::atomic<uint64_t> g_queries{0};
}  // namespace

int32_t Platform_GetSystemMetric(int32_t index) {
    // Counted before the range check, so a query for index -1 or 128 counts too, although it
    // answers 0.
    g_queries.fetch_add(1, std::memory_order_relaxed);
    return index >= 0 && index < kMetricCount ? g_metrics[index].load(std::memory_order_relaxed) : 0;
}

void Platform_SetSystemMetric(int32_t index, int32_t value) {
    if (index >= 0 && index < kMetricCount) g_metrics[index].store(value, std::memory_order_relaxed);
}

uint64_t Platform_SystemMetricQueries() { return g_queries.load(std::memory_order_relaxed); }

}  // namespace orrery
