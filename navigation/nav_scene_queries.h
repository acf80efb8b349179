// Scene-wide navigation queries (ray casts, boundaries, surface points, path
// planning, the mesh as triangles) and the area table: 32 areas with names
// and traversal costs, area a being bit a of every area mask.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "navigation/nav_agent_types.h"
#include "navigation/nav_path.h"
#include "navigation/nav_query.h"
#include "objects/identity/engine_object.h"

namespace orrery {

struct NavAreaEntry {
    ShortString name;
    float cost = 1.0f;
};

// The global settings object of the navigation module.
class NavigationSettings : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit NavigationSettings(uint16_t label);
    ~NavigationSettings() override;

    NavAreaEntry areas[kNavAreaCount];
    LabeledArray<NavBuildSettings> agentTypes;
    LabeledArray<ShortString> agentTypeNames;  // same order as agentTypes
};

ClassRecord* NavigationSettings_Class();

// Set before any binding runs (null: none).
extern NavigationSettings* g_navigationSettings;

// The area table's storage. Indices outside 0..31 read 0 and write nothing;
// a name not in the table gives -1.
float NavSettings_GetAreaCost(const NavigationSettings* settings, int32_t area);
void NavSettings_SetAreaCost(NavigationSettings* settings, int32_t area, float cost);
int32_t NavSettings_FindArea(const NavigationSettings* settings, const ShortString* name);
// Copies the 32 current costs into out (the defaults without settings); returns out.
const float* NavSettings_CopyAreaCosts(const NavigationSettings* settings, float* out);

bool Nav_Raycast(const Vector3f* source, const Vector3f* target, NavHit* out, int32_t areaMask);
bool Nav_RaycastFiltered(const Vector3f* source, const Vector3f* target, NavHit* out, int32_t agentTypeId,
                         int32_t areaMask);
bool Nav_NearestBoundary(const Vector3f* source, NavHit* out, int32_t areaMask);
bool Nav_NearestBoundaryFiltered(const Vector3f* source, NavHit* out, int32_t agentTypeId, int32_t areaMask);
bool Nav_NearestSurfacePoint(const Vector3f* source, NavHit* out, float maxDistance, int32_t areaMask);
bool Nav_NearestSurfacePointFiltered(const Vector3f* source, NavHit* out, float maxDistance,
                                     int32_t agentTypeId, int32_t areaMask);
bool Nav_PlanPath(const Vector3f* source, const Vector3f* target, int32_t areaMask, NavPath* path);
// costs: the first min(costCount, 32) replace the defaults.
bool Nav_PlanPathFiltered(const Vector3f* source, const Vector3f* target, NavPath* path, int32_t agentTypeId,
                          int32_t areaMask, const float* costs, int32_t costCount);

float Nav_GetAreaCost(int32_t area);
void Nav_SetAreaCost(int32_t area, float cost);
int32_t Nav_GetAreaFromName(const ShortString* name);
// The non-empty names in area order (label 77 copies); the caller destroys them.
void Nav_CollectAreaNames(LabeledArray<ShortString>* out);
// The mesh as three label-77 arrays; the caller frees them.
void Nav_Triangulate(LabeledArray<Vector3f>* vertices, LabeledArray<int32_t>* indices,
                     LabeledArray<int32_t>* areas);

}  // namespace orrery
