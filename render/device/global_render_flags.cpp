/*
 * Keeps one process-wide flag word in a relaxed atomic: a reader gets a whole word, but no
 * ordering with other data.
 */
#include "render/device/global_render_flags.h"

#include <atomic>

namespace orrery {
namespace {
std::atomic<uint32_t> g_flags{0};
}  // namespace

uint32_t GlobalRenderFlags() { return g_flags.load(std::memory_order_relaxed); }
void GlobalRenderFlags_Set(uint32_t flags) { g_flags.store(flags, std::memory_order_relaxed); }

}  // namespace orrery
