// The rectangle-layout system as the layout components call it: bringing a
// component's stored values up to date before they are read or written, and
// recomputing its rectangle from its layout pairs. The system proper
// installs its routines here; until it is built the components module
// installs none, so both are optional and the calls then do nothing.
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

}  // namespace orrery
