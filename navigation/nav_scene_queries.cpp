/*
 * Answers scene-wide navigation queries and keeps the table of area names and costs. The query
 * functions build a filter on the stack, pass it with the global navigation manager to a NavMesh
 * function and return whether it found something. The short variants forward to the filtered ones
 * with agent type -1, except for path planning, where the two differ in the costs they use. The
 * area functions without a settings parameter work on g_navigationSettings and tolerate its
 * absence.
 */
#include "navigation/nav_scene_queries.h"

#include <cstring>

#include "navigation/navigation_service.h"
#include "objects/types/class_declaration.h"

namespace orrery {

NavigationSettings* g_navigationSettings = nullptr;

namespace {
constexpr MemoryLabel kNameCopyLabel = 77;

// Guards both cost accessors, so an index from a caller never reaches the array unchecked.
bool AreaInRange(int32_t area) { return area >= 0 && area < kNavAreaCount; }

}  // namespace

NavigationSettings::NavigationSettings(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(agentTypes, kNameCopyLabel);
    LabeledArray_Init(agentTypeNames, kNameCopyLabel);
}

// The area names sit in a fixed array and are destroyed one by one. The agent type names need the
// string array's own destroy function, while the build settings are released as a plain array.
NavigationSettings::~NavigationSettings() {
    for (NavAreaEntry& area : areas) ShortString_Destroy(area.name);
    LabeledArray_Free(agentTypes);
    ShortStringArray_Destroy(agentTypeNames);
}

float NavSettings_GetAreaCost(const NavigationSettings* settings, int32_t area) {
    if (settings == nullptr || !AreaInRange(area)) return 0;
    return settings->areas[area].cost;
}

void NavSettings_SetAreaCost(NavigationSettings* settings, int32_t area, float cost) {
    if (settings == nullptr || !AreaInRange(area)) return;
    settings->areas[area].cost = cost;
}

int32_t NavSettings_FindArea(const NavigationSettings* settings, const ShortString* name) {
    // Unnamed areas have empty names, so an empty search name would match the first of them; it is
    // refused instead. If two areas share a name, the lower index wins.
    if (settings == nullptr || ShortString_IsEmpty(*name)) return -1;
    for (int32_t i = 0; i < kNavAreaCount; ++i)
        if (ShortString_Equals(settings->areas[i].name, *name)) return i;
    return -1;
}

// The result is a snapshot: a cost set later does not change out. The buffer needs room for
// kNavAreaCount values.
const float* NavSettings_CopyAreaCosts(const NavigationSettings* settings, float* out) {
    for (int32_t i = 0; i < kNavAreaCount; ++i)
        out[i] = settings ? settings->areas[i].cost : kNavDefaultAreaCosts[i];
    return out;
}

bool Nav_Raycast(const Vector3f* source, const Vector3f* target, NavHit* out, int32_t areaMask) {
    return Nav_RaycastFiltered(source, target, out, -1, areaMask);
}
bool Nav_RaycastFiltered(const Vector3f* source, const Vector3f* target, NavHit* out, int32_t agentTypeId,
                         int32_t areaMask) {
    // Null costs select the default table, so costs set through Nav_SetAreaCost play no part here.
    const NavQueryFilter filter = NavQueryFilter_Make(nullptr, areaMask, agentTypeId);
    return NavMesh_Raycast(g_navigationManager, out, source, target, &filter);
}
bool Nav_NearestBoundary(const Vector3f* source, NavHit* out, int32_t areaMask) {
    return Nav_NearestBoundaryFiltered(source, out, -1, areaMask);
}
bool Nav_NearestBoundaryFiltered(const Vector3f* source, NavHit* out, int32_t agentTypeId, int32_t areaMask) {
    const NavQueryFilter filter = NavQueryFilter_Make(nullptr, areaMask, agentTypeId);
    return NavMesh_NearestBoundary(g_navigationManager, out, source, &filter);
}
bool Nav_NearestSurfacePoint(const Vector3f* source, NavHit* out, float maxDistance, int32_t areaMask) {
    return Nav_NearestSurfacePointFiltered(source, out, maxDistance, -1, areaMask);
}
bool Nav_NearestSurfacePointFiltered(const Vector3f* source, NavHit* out, float maxDistance,
                                     int32_t agentTypeId, int32_t areaMask) {
    const NavQueryFilter filter = NavQueryFilter_Make(nullptr, areaMask, agentTypeId);
    return NavMesh_NearestSurfacePoint(g_navigationManager, out, source, &filter, maxDistance);
}

// Takes the costs from the settings at the time of the call, so a change by Nav_SetAreaCost
// affects the next path planned here.
bool Nav_PlanPath(const Vector3f* source, const Vector3f* target, int32_t areaMask, NavPath* path) {
    float costs[kNavAreaCount];
    const NavQueryFilter filter =
        NavQueryFilter_Make(NavSettings_CopyAreaCosts(g_navigationSettings, costs), areaMask, -1);
    return NavMesh_PlanPath(g_navigationManager, path, source, target, &filter) > 0;
}

// Starts from the default costs and not from the settings, unlike Nav_PlanPath. With a costCount
// of 2, areas 0 and 1 are replaced and the other 30 keep their defaults; with 40 the loop stops
// after 32. If costs is null, costCount is ignored.
bool Nav_PlanPathFiltered(const Vector3f* source, const Vector3f* target, NavPath* path, int32_t agentTypeId,
                          int32_t areaMask, const float* costs, int32_t costCount) {
    NavQueryFilter filter = NavQueryFilter_Make(nullptr, areaMask, agentTypeId);
    if (costs != nullptr)
        for (int32_t i = 0; i < costCount && i < kNavAreaCount; ++i) filter.areaCosts[i] = costs[i];
    return NavMesh_PlanPath(g_navigationManager, path, source, target, &filter) > 0;
}

float Nav_GetAreaCost(int32_t area) { return NavSettings_GetAreaCost(g_navigationSettings, area); }
void Nav_SetAreaCost(int32_t area, float cost) { NavSettings_SetAreaCost(g_navigationSettings, area, cost); }
int32_t Nav_GetAreaFromName(const ShortString* name) {
    return NavSettings_FindArea(g_navigationSettings, name);
}

void Nav_CollectAreaNames(LabeledArray<ShortString>* out) {
    // Initialised before the settings check, so the caller gets a valid empty array even without
    // settings. Earlier contents of out are not released here.
    LabeledArray_Init(*out, kNameCopyLabel);
    const NavigationSettings* settings = g_navigationSettings;
    if (settings == nullptr) return;
    // Unnamed areas leave no gap, so a position in out is not an area index: names at areas 0 and
    // 3 alone land at positions 0 and 1. Nav_GetAreaFromName leads back to the index.
    for (const NavAreaEntry& area : settings->areas)
        if (!ShortString_IsEmpty(area.name)) ShortStringArray_Append(*out, area.name);
}

void Nav_Triangulate(LabeledArray<Vector3f>* vertices, LabeledArray<int32_t>* indices,
                     LabeledArray<int32_t>* areas) {
    // All three arrays are set up here, so the caller should pass ones that hold no storage yet.
    LabeledArray_Init(*vertices, kNameCopyLabel);
    LabeledArray_Init(*indices, kNameCopyLabel);
    LabeledArray_Init(*areas, kNameCopyLabel);
    NavMesh_Triangulate(g_navigationManager, vertices, indices, areas);
}

ORRERY_ENGINE_CLASS(NavigationSettings, ::orrery::RootClassDescriptor_Get(), 3508, kClassStored)

}  // namespace orrery
