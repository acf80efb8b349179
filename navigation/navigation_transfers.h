// The stored forms of the navigation components, the navigation data asset
// and the navigation settings, the project's own: the base component (for a
// component), then the fields the setters write, in declaration order,
// version 1; the link's end objects as references. Agent, link and obstacle
// handles into the navigation world and built mesh data are not stored: the
// copy registers again when it wakes, and an asset's data is built again.
#pragma once

#include "navigation/nav_agent.h"
#include "navigation/nav_data.h"
#include "navigation/nav_link_component.h"
#include "navigation/nav_obstacle.h"
#include "navigation/nav_scene_queries.h"

namespace orrery {

inline constexpr int16_t kNavigationFormVersion = 1;

template <class T>
void NavAgentComponent_Transfer(NavAgentComponent& c, T& t);
template <class T>
void NavLinkComponent_Transfer(NavLinkComponent& c, T& t);
template <class T>
void NavObstacleComponent_Transfer(NavObstacleComponent& c, T& t);
template <class T>
void NavDataAsset_Transfer(NavDataAsset& a, T& t);
template <class T>
void NavigationSettings_Transfer(NavigationSettings& s, T& t);

}  // namespace orrery
