#include "components/rect_layout_service.h"

namespace orrery {

ORRERY_HOOK_SLOT(RectLayoutServiceHooks, g_rectLayoutServiceHooks, RectLayoutService,
                 ORRERY_OPTIONAL_HOOK_FIELD(RectLayoutServiceHooks, refresh),
                 ORRERY_OPTIONAL_HOOK_FIELD(RectLayoutServiceHooks, recompute))

void RectLayout_Update(RectLayoutComponent* component, bool full) {
    g_rectLayoutServiceHooks.Call(&RectLayoutServiceHooks::refresh, component, full);
}

void RectLayout_MarkChanged(RectLayoutComponent* component, bool notify, bool propagate) {
    g_rectLayoutServiceHooks.Call(&RectLayoutServiceHooks::recompute, component, notify, propagate);
}

}  // namespace orrery
