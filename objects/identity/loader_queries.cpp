#include "objects/identity/loader_queries.h"

#include <atomic>

namespace orrery {
namespace {
std::atomic<const LoaderQueries*> g_queries{nullptr};
}  // namespace

const LoaderQueries* LoaderQueries_Get() { return g_queries.load(std::memory_order_acquire); }

void LoaderQueries_Install(const LoaderQueries* queries) {
    g_queries.store(queries, std::memory_order_release);
}

}  // namespace orrery
