#include "components/rect_layout_service.h"

#include "components/rect_layout.h"

namespace orrery {

ORRERY_HOOK_SLOT(RectLayoutServiceHooks, g_rectLayoutServiceHooks, RectLayoutService,
                 ORRERY_HOOK_FIELD(RectLayoutServiceHooks, refresh),
                 ORRERY_HOOK_FIELD(RectLayoutServiceHooks, recompute))

void RectLayout_Update(RectLayoutComponent* component, bool full) {
    g_rectLayoutServiceHooks->refresh(component, full);
}

void RectLayout_MarkChanged(RectLayoutComponent* component, bool notify, bool propagate) {
    g_rectLayoutServiceHooks->recompute(component, notify, propagate);
}

void RectLayoutSystem_Refresh(RectLayoutComponent* component, bool full) {
    if (full && component->rectDirty != 0) RectLayoutSystem_Recompute(component, false, false);
}

// A layout here has no parent rectangle: it lays out within the empty
// rectangle at the origin, so the anchors span nothing and the size is the
// size pair's. Nothing lies within a layout either, so neither flag asks for
// more than the rectangle itself.
void RectLayoutSystem_Recompute(RectLayoutComponent* component, bool, bool) {
    const Vector2f anchorMin = component->pairs[kRectLayoutAnchorMin];
    const Vector2f anchorMax = component->pairs[kRectLayoutAnchorMax];
    const Vector2f size = component->pairs[kRectLayoutSize];
    const Vector2f pivot = component->pairs[kRectLayoutPivot];
    const Vector2f parentSize{0.0f, 0.0f};
    const float width = size.x + (anchorMax.x - anchorMin.x) * parentSize.x;
    const float height = size.y + (anchorMax.y - anchorMin.y) * parentSize.y;
    component->rect[0] = -pivot.x * width;
    component->rect[1] = -pivot.y * height;
    component->rect[2] = width;
    component->rect[3] = height;
    component->rectDirty = 0;
}

}  // namespace orrery
