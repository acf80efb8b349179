/*
 * Keeps one handler in an atomic pointer, so calls and installs may overlap on different threads.
 */
#include "image/format_service_call.h"

#include <atomic>

namespace orrery {

namespace {
std::atomic<FormatServiceHandler> g_handler{nullptr};
}

int32_t FormatServiceCall(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    // Loaded once, so the null test and the call use the same pointer.
    const FormatServiceHandler handler = g_handler.load(std::memory_order_acquire);
    return handler != nullptr ? handler(a, b, c, d, e) : 0;
}

FormatServiceHandler FormatServiceCall_Install(FormatServiceHandler handler) {
    return g_handler.exchange(handler, std::memory_order_acq_rel);
}

}  // namespace orrery
