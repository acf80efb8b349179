/*
 * Holds one process-wide pointer to the installed service.
 */
#include "components/animation_binding_service.h"

namespace orrery {

namespace {
// Not owned: uninstall the service before destroying it, or Get returns a dangling pointer.
AnimationBindingService* g_service = nullptr;
}  // namespace

AnimationBindingService* AnimationBindingService_Get() { return g_service; }

void AnimationBindingService_Install(AnimationBindingService* service) { g_service = service; }

}  // namespace orrery
