#include "components/rect_layout_service.h"

namespace orrery {
namespace {

RectLayoutServiceHooks g_hooks;

}  // namespace

void RectLayoutService_SetHooks(const RectLayoutServiceHooks* hooks) {
    g_hooks = hooks != nullptr ? *hooks : RectLayoutServiceHooks{};
}

void RectLayout_Refresh(RectLayoutComponent* component, bool full) {
    if (g_hooks.refresh != nullptr) g_hooks.refresh(component, full);
}

void RectLayout_Recompute(RectLayoutComponent* component, bool notify, bool propagate) {
    if (g_hooks.recompute != nullptr) g_hooks.recompute(component, notify, propagate);
}

}  // namespace orrery
