/*
 * Implements the link component's properties. Most setters return early when the value is
 * unchanged; otherwise they store it and fire a change notification. While linkRef is non-zero,
 * activation and the scalar are also passed to the live link. A new setting rebuilds the link at
 * once, whereas a new start or end object only marks a refresh when autoRefresh is on.
 */
#include "navigation/nav_link_component.h"

#include "objects/types/class_declaration.h"

#include <cmath>

#include "navigation/nav_component_support.h"
#include "navigation/navigation_service.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

EngineObject* Resolve(int32_t id) { return id != 0 ? ResolveInstanceId(&id) : nullptr; }

// Compares resolved objects and not ids, so an id that no longer resolves counts as null. The
// member pointer lets the start and end setters share these steps.
void SetObject(NavLinkComponent* c, int32_t NavLinkComponent::*field, EngineObject* object) {
    if (Resolve(c->*field) == object) return;
    c->*field = object != nullptr ? object->instanceId : 0;
    c->refreshPending = c->autoRefresh;
    ChangeNotify_Fire(c);
}

}  // namespace

ORRERY_ENGINE_CLASS(NavLinkComponent, BaseComponent_Class(), 3062, kClassStored)

bool NavLinkComponent_GetActivated(const NavLinkComponent* c) { return c->activated != 0; }
void NavLinkComponent_SetActivated(NavLinkComponent* c, bool value) {
    if ((c->activated != 0) == value) return;
    c->activated = value ? 1 : 0;
    // Without a link the value is only stored.
    if (c->linkRef != 0) NavLinks_SetActivated(g_navigationManager, c->linkRef, value);
    ChangeNotify_Fire(c);
}

float NavLinkComponent_GetScalar(const NavLinkComponent* c) { return c->linkScalar; }
void NavLinkComponent_SetScalar(NavLinkComponent* c, float value) {
    if (NavFloat_Unchanged(c->linkScalar, value)) return;
    c->linkScalar = value;
    if (c->linkRef != 0) NavLinks_SetScalar(g_navigationManager, c->linkRef, value);
    ChangeNotify_Fire(c);
}

bool NavLinkComponent_GetFlag(const NavLinkComponent* c) { return c->linkFlag != 0; }
void NavLinkComponent_SetFlag(NavLinkComponent* c, bool value) {
    if ((c->linkFlag != 0) == value) return;
    c->linkFlag = value ? 1 : 0;
    ChangeNotify_Fire(c);
}

int32_t NavLinkComponent_GetSetting(const NavLinkComponent* c) { return c->linkSetting; }
// Rebuilds before notifying, unlike the flag setter, which only stores its value.
void NavLinkComponent_SetSetting(NavLinkComponent* c, int32_t value) {
    if (c->linkSetting == value) return;
    c->linkSetting = value;
    NavLinkComponent_Rebuild(c);
    ChangeNotify_Fire(c);
}

bool NavLinkComponent_GetAutoRefresh(const NavLinkComponent* c) { return c->autoRefresh != 0; }
// Has no early return, so setting the same value again still notifies. It doesn't start a refresh
// itself.
void NavLinkComponent_SetAutoRefresh(NavLinkComponent* c, bool value) {
    c->autoRefresh = value ? 1 : 0;
    ChangeNotify_Fire(c);
}

EngineObject* NavLinkComponent_GetStartObject(const NavLinkComponent* c) { return Resolve(c->startObjectId); }
void NavLinkComponent_SetStartObject(NavLinkComponent* c, EngineObject* object) {
    SetObject(c, &NavLinkComponent::startObjectId, object);
}
EngineObject* NavLinkComponent_GetEndObject(const NavLinkComponent* c) { return Resolve(c->endObjectId); }
void NavLinkComponent_SetEndObject(NavLinkComponent* c, EngineObject* object) {
    SetObject(c, &NavLinkComponent::endObjectId, object);
}

bool NavLinkComponent_IsOccupied(const NavLinkComponent* c) {
    return NavLinks_IsOccupied(g_navigationManager, c->linkRef);
}
void NavLinkComponent_Refresh(NavLinkComponent* c) { NavLinkComponent_Rebuild(c); }

void NavLinkComponent_SetActivatedByAgent(NavLinkComponent* c, bool value) {
    NavLinkComponent_SetActivated(c, value);
}

}  // namespace orrery
