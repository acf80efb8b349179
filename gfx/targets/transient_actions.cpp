// Surfaces without stored contents (transient) can be neither loaded nor
// stored: their actions are rewritten before a bind.
#include <algorithm>

#include "gfx/device/graphics_device.h"
#include "gfx/gfx_report.h"
#include "gfx/targets/render_target_setup.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Rewrites the two actions in place; a null surface or one without the transient flag leaves them
// untouched. Load and store are handled apart, so one surface can log two warnings.
void CheckSurface(const DeviceSurfaceRecord* s, bool depth, const DeviceCapabilities& caps, uint8_t* load,
                  uint8_t* store) {
    if (s == nullptr || (s->flags & kSurfaceFlagTransient) == 0) return;
    if (*load == kLoadActionLoad) {
        Gfx_Report(kLogKindWarning, 0,
                   "Transient surface cannot load its contents; load action set to don't care");
        *load = kLoadActionDontCare;
    }
    if (*store == kStoreActionStore) {
        if (caps.transientResolve != 0 && s->sampleCount > 1 && (s->flags & kSurfaceFlagNoResolve) == 0) {
            // A multisampled store can become a resolve without a warning. Depth needs both
            // capabilities, colour just its own; where a needed one is 0, the store action stays
            // as it is.
            const bool resolvable = depth ? caps.transientColorResolve != 0 && caps.transientDepthResolve != 0
                                          : caps.transientColorResolve != 0;
            if (resolvable) *store = kStoreActionResolve;
        } else {
            Gfx_Report(kLogKindWarning, 0,
                       "Transient surface cannot store its contents; store action set to don't care");
            *store = kStoreActionDontCare;
        }
    } else if (*store == kStoreActionStoreAndResolve) {
        // This applies to a single sample too and consults no capability: the store half is
        // dropped and the resolve kept.
        Gfx_Report(kLogKindWarning, 0,
                   "Transient surface cannot store its contents; store action set to resolve");
        *store = kStoreActionResolve;
    }
}

}  // namespace

void RenderTargetSetup_CheckTransientActions(RenderTargetSetup* setup) {
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    // A negative count becomes 0 and a large one is cut to kMaxColorTargets, which bounds the
    // index into the set-up's arrays.
    const int32_t count = setup->colorCount < 0 ? 0 : std::min(setup->colorCount, kMaxColorTargets);
    for (int32_t i = 0; i < count; ++i)
        CheckSurface(setup->colorSurfaces[i], false, caps, &setup->colorLoadActions[i],
                     &setup->colorStoreActions[i]);
    CheckSurface(setup->depthSurface, true, caps, &setup->depthLoadAction, &setup->depthStoreAction);
}

// Kind 2 answers 2 or 0 rather than the raw byte, and an unknown kind answers 0.
int32_t TargetCapability_Query(int32_t kind) {
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    if (kind == 1) return caps.eyeViewportMode;
    if (kind == 2) return caps.transientResolve != 0 ? 2 : 0;
    return 0;
}

}  // namespace orrery
