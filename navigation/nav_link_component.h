// NavLinkComponent: joins two places of the navigation mesh the surface does
// not join, named by a start and an end object. Some settings are pushed
// into the mesh's link record while the link exists; others rebuild it.
#pragma once

#include <cstdint>

#include "navigation/nav_handles.h"
#include "objects/entities/component.h"

namespace orrery {

class NavLinkComponent : public BaseComponent {
public:
    explicit NavLinkComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;

    PolygonRef linkRef = 0;  // 0 while the link is not in the mesh
    int32_t startObjectId = 0;
    int32_t endObjectId = 0;
    float linkScalar = 0;
    int32_t linkSetting = 0;
    uint8_t autoRefresh = 0;
    uint8_t refreshPending = 0;
    uint8_t linkFlag = 0;
    uint8_t activated = 1;
};

ClassRecord* NavLinkComponent_Class();

bool NavLinkComponent_GetActivated(const NavLinkComponent* c);
void NavLinkComponent_SetActivated(NavLinkComponent* c, bool value);
float NavLinkComponent_GetScalar(const NavLinkComponent* c);
void NavLinkComponent_SetScalar(NavLinkComponent* c, float value);
bool NavLinkComponent_GetFlag(const NavLinkComponent* c);
void NavLinkComponent_SetFlag(NavLinkComponent* c, bool value);
int32_t NavLinkComponent_GetSetting(const NavLinkComponent* c);
void NavLinkComponent_SetSetting(NavLinkComponent* c, int32_t value);
bool NavLinkComponent_GetAutoRefresh(const NavLinkComponent* c);
void NavLinkComponent_SetAutoRefresh(NavLinkComponent* c, bool value);
// The objects the ids name, null when they do not resolve.
EngineObject* NavLinkComponent_GetStartObject(const NavLinkComponent* c);
void NavLinkComponent_SetStartObject(NavLinkComponent* c, EngineObject* object);
EngineObject* NavLinkComponent_GetEndObject(const NavLinkComponent* c);
void NavLinkComponent_SetEndObject(NavLinkComponent* c, EngineObject* object);
bool NavLinkComponent_IsOccupied(const NavLinkComponent* c);
void NavLinkComponent_Refresh(NavLinkComponent* c);
// Activation through an agent that traverses the link.
void NavLinkComponent_SetActivatedByAgent(NavLinkComponent* c, bool value);

}  // namespace orrery
