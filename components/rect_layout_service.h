// The rectangle-layout system as the layout components call it: bringing a
// component's stored values up to date before they are read or written, and
// recomputing its rectangle from its layout pairs. The components module
// installs the library's system (RectLayoutSystem_Refresh and
// RectLayoutSystem_Recompute); tests may watch the calls instead.
//
//   ++g_rectLayoutNesting;
//   RectLayout_Update(component, true);
//   ...store a pair...
//   RectLayout_MarkChanged(component, true);
//   --g_rectLayoutNesting;
#pragma once

#include "services/hooks/hook_registry.h"

namespace orrery {

class RectLayoutComponent;

struct RectLayoutServiceHooks {
    void (*refresh)(RectLayoutComponent* component, bool full) = nullptr;
    void (*recompute)(RectLayoutComponent* component, bool notify, bool propagate) = nullptr;
};
extern HookSlot<RectLayoutServiceHooks> g_rectLayoutServiceHooks;
void RectLayoutService_InstallHooks(const RectLayoutServiceHooks& hooks);
void RectLayoutService_UninstallHooks();

// Afterwards the component's stored values are current.
void RectLayout_Update(RectLayoutComponent* component, bool full);
// Recomputes the rectangle from the layout pairs. Setters pass notify true;
// readers of a dirty rectangle pass (false, false).
void RectLayout_MarkChanged(RectLayoutComponent* component, bool notify, bool propagate = true);

// The pairs as the system reads them (scripts know them as layouts A to E):
// the anchors' lower and upper corners in the parent rectangle, the pivot's
// position from the anchors (the component's own: nothing here moves it),
// the size beyond what the anchors span, and the pivot within the rectangle.
inline constexpr int kRectLayoutAnchorMin = 0;
inline constexpr int kRectLayoutAnchorMax = 1;
inline constexpr int kRectLayoutPosition = 2;
inline constexpr int kRectLayoutSize = 3;
inline constexpr int kRectLayoutPivot = 4;
// The refresh: with full, a dirty rectangle (a loaded layout's) is
// recomputed, so the stored values are current afterwards.
void RectLayoutSystem_Refresh(RectLayoutComponent* component, bool full);
// The rectangle from the pairs: width and height are the size pair plus
// the anchors' span of the parent's size, x and y put the pivot at the
// origin; the rectangle is clean afterwards.
void RectLayoutSystem_Recompute(RectLayoutComponent* component, bool notify, bool propagate);

}  // namespace orrery
