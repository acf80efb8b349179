/*
 * Holds one listener pointer without owning it; setting returns the former one, so a caller can
 * restore it.
 */
#include "gfx/targets/surface_listener.h"

#include <utility>

namespace orrery {
namespace {
SurfaceListener* g_listener = nullptr;
}  // namespace

SurfaceListener* SurfaceListener_Get() { return g_listener; }

SurfaceListener* SurfaceListener_Set(SurfaceListener* listener) {
    return std::exchange(g_listener, listener);
}

}  // namespace orrery
