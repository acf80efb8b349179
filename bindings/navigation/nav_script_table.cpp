/*
 * Ties each managed method name of the navigation module to the C++ function that runs when a
 * script calls it. Names whose arguments or results are managed values, such as owners, corner
 * arrays, area names and source lists, lead to the marshalling functions of nav_script.h, while
 * most others go straight to the plain navigation functions. One name, NavPath::SetPolygonCount,
 * passes through a local range check first. The whole set sits in a single constant array that has
 * to be registered with the script runtime through NavBindings_RegisterBindings; the same array
 * can be walked through NavBindings_Table.
 */
#include "bindings/navigation/nav_script_table.h"

#include "bindings/navigation/nav_script.h"
#include "navigation/nav_agent.h"
#include "navigation/nav_obstacle.h"
#include "navigation/nav_query.h"
#include "navigation/nav_scene_queries.h"
#include "navigation/navigation_service.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// A script's polygon count is an array length: a negative one, or more
// polygons than any path crosses (a navigation mesh of more would not fit in
// memory either), is refused before anything is reserved.
inline constexpr uint64_t kNavPathPolygonLimit = 16777216;

// Stands between the script's count and NavPath_SetPolygonCount, which is the function native code
// calls directly, as the tests do. The count arrives as an unsigned 64-bit value, so a script's
// negative number turns up as a very large one and a single upper comparison catches both kinds of
// bad input: -1 widened to 64 bits is 18446744073709551615, far above the limit, and even widened
// without its sign it is 4294967295, which is above it too. Changing the parameter to a signed
// type would let negative counts slip under the comparison, and a separate test for them would
// then be needed.
void NavPath_SetPolygonCountChecked(NavPath* path, uint64_t n) {
    // The limit itself is still allowed, as the message's range says: 16777216 goes through and
    // 16777217 is refused. Zero goes through as well, so a path can be given no polygons. The
    // number appears twice in this function, once as the constant and once spelled out in the
    // message text, so a change to one has to be made in the other.
    if (n > kNavPathPolygonLimit) {
        ScriptError error{};
        // The cast brings the value back to the form the script wrote. A count of -1 that became
        // 18446744073709551615 is printed as -1 again, and so is one that became 4294967295. It is
        // also what the %d in the format needs, because passing the 64-bit value itself to a
        // variadic function under %d would be undefined.
        Script_MakeOutOfRangeError(&error, "A path holds 0 to 16777216 polygons, not %d", static_cast<int32_t>(n));
        // The error is built first and raised here, as a separate step. There is no return after
        // this call, so the refusal depends on control not coming back from it: if it did, the
        // rejected count would go on to the line below.
        FatalError(&error);
    }
    // Reached with a count from 0 to 16777216. The count is handed on unchanged, so whatever the
    // path does to make room happens in the navigation code and not here.
    NavPath_SetPolygonCount(path, n);
}

// The string on the left is the contract with the managed side: namespace, class, two colons,
// method. The C++ name on the right may differ and can be renamed freely, as with NavData::Create,
// which leads to NavDataAsset_CreateFromScript, or NavBuilder::CancelBuilds, which leads to
// NavData_CancelBuilds. To add an entry point, declare it in one of the included headers and add
// one line here; a function that is declared but not listed is not registered by this table. The
// table test catches a null function and a repeated name, but not a name paired with the wrong
// function, so check neighbouring getters and setters with care.
const BindingEntry kBindings[] = {
    // Handles.
    Binding("Orrery.AI.NavQuery::GetPolygonAgentType", &NavQuery_GetPolygonAgentType),
    Binding("Orrery.AI.NavQuery::GetPolygonType", &NavQuery_GetPolygonType),
    Binding("Orrery.AI.NavLinkInstance::IsValid", &LinkInstance_IsValid),
    Binding("Orrery.AI.NavLinkInstance::GetOwner", &LinkInstance_GetOwner),
    Binding("Orrery.AI.NavLinkInstance::SetOwner", &LinkInstance_SetOwner),
    Binding("Orrery.AI.NavLinkInstance::Add", &LinkInstance_Add),
    Binding("Orrery.AI.NavLinkInstance::Remove", &LinkInstance_Remove),
    Binding("Orrery.AI.NavLinkInstance::IsOccupied", &LinkInstance_IsOccupied),
    Binding("Orrery.AI.NavLinkInstance::HasArea", &LinkInstance_HasArea),
    Binding("Orrery.AI.NavLinkInstance::SetActivated", &LinkInstance_SetActivated),
    Binding("Orrery.AI.NavDataInstance::IsValid", &DataInstance_IsValid),
    Binding("Orrery.AI.NavDataInstance::GetOwner", &DataInstance_GetOwner),
    Binding("Orrery.AI.NavDataInstance::SetOwner", &DataInstance_SetOwner),
    // Lookups.
    Binding("Orrery.AI.NavBindings::ObjectFromId", &Nav_ObjectFromId),
    Binding("Orrery.AI.NavBindings::LinkComponentFromId", &Nav_LinkComponentFromId),
    Binding("Orrery.AI.NavBindings::FilteredObjectFromId", &Nav_FilteredObjectFromId),
    Binding("Orrery.AI.NavBindings::AnyObjectFromId", &Nav_AnyObjectFromId),
    Binding("Orrery.AI.NavBindings::TransformFromId", &Nav_TransformFromId),
    Binding("Orrery.AI.NavBindings::WrapServiceObject", &Nav_WrapServiceObject),
    // Query objects.
    Binding("Orrery.AI.NavQuery::Create", &NavQuery_Create),
    Binding("Orrery.AI.NavQuery::Destroy", &NavQuery_Destroy),
    Binding("Orrery.AI.NavWorld::GetMesh", &NavWorld_GetMesh),
    Binding("Orrery.AI.NavMesh::AddDependency", &NavMesh_AddDependency),
    Binding("Orrery.AI.NavQuery::IsValidPolygon", &NavQuery_IsValidPolygon),
    Binding("Orrery.AI.NavQuery::GetClosestPoint", &NavQuery_GetClosestPoint),
    Binding("Orrery.AI.NavQuery::IsPointOnPolygon", &NavQuery_IsPointOnPolygon),
    Binding("Orrery.AI.NavQuery::MapLocation", &NavQuery_MapLocation),
    Binding("Orrery.AI.NavQuery::PolygonPairPoints", &NavQuery_PolygonPairPoints),
    Binding("Orrery.AI.NavQuery::GetTileToWorld", &NavQuery_GetTileToWorld),
    Binding("Orrery.AI.NavQuery::GetWorldToTile", &NavQuery_GetWorldToTile),
    Binding("Orrery.AI.NavQuery::GetPolygonGeometry", &NavQuery_GetPolygonGeometry),
    Binding("Orrery.AI.NavQuery::BeginPathSearch", &NavQuery_BeginPathSearch),
    Binding("Orrery.AI.NavQuery::PathSearchCallA", &NavQuery_PathSearchCallA),
    Binding("Orrery.AI.NavQuery::PathSearchCallB", &NavQuery_PathSearchCallB),
    Binding("Orrery.AI.NavQuery::GetPathResult", &NavQuery_GetPathResult),
    Binding("Orrery.AI.NavQuery::MoveLocations", &NavQuery_MoveLocations, ArrayCount<1, 4>{}, ArrayCount<2, 4>{},
            ArrayCount<3, 4>{}),
    Binding("Orrery.AI.NavQuery::MoveLocationsSameMask", &NavQuery_MoveLocationsSameMask, ArrayCount<1, 3>{},
            ArrayCount<2, 3>{}),
    Binding("Orrery.AI.NavQuery::MoveLocation", &NavQuery_MoveLocation),
    Binding("Orrery.AI.NavQuery::Raycast", &NavQuery_Raycast),
    // Paths.
    Binding("Orrery.AI.NavPath::Create", &NavPath_Create),
    Binding("Orrery.AI.NavPath::Destroy", &NavPath_Destroy),
    Binding("Orrery.AI.NavPath::Clear", &NavPath_Clear),
    Binding("Orrery.AI.NavPath::SetPolygonCount", &NavPath_SetPolygonCountChecked),
    Binding("Orrery.AI.NavPath::GetCorners", &NavPath_GetCornersToScript),
    Binding("Orrery.AI.NavPath::GetCornersInto", &NavPath_GetCornersInto),
    // Agents.
    Binding("Orrery.AI.NavAgent::SetAgentTypeId", &NavAgent_SetAgentTypeId),
    Binding("Orrery.AI.NavAgent::SetScalarA", &NavAgent_SetScalarA),
    Binding("Orrery.AI.NavAgent::SetScalarB", &NavAgent_SetScalarB),
    Binding("Orrery.AI.NavAgent::SetSurfaceOffset", &NavAgent_SetSurfaceOffset),
    Binding("Orrery.AI.NavAgent::SetScalarC", &NavAgent_SetScalarC),
    Binding("Orrery.AI.NavAgent::SetScalarD", &NavAgent_SetScalarD),
    Binding("Orrery.AI.NavAgent::SetScalarE", &NavAgent_SetScalarE),
    Binding("Orrery.AI.NavAgent::GetScalarF", &NavAgent_GetScalarF),
    Binding("Orrery.AI.NavAgent::SetScalarF", &NavAgent_SetScalarF),
    Binding("Orrery.AI.NavAgent::SetIntA", &NavAgent_SetIntA),
    Binding("Orrery.AI.NavAgent::SetIntB", &NavAgent_SetIntB),
    Binding("Orrery.AI.NavAgent::SetIntC", &NavAgent_SetIntC),
    Binding("Orrery.AI.NavAgent::GetBoolA", &NavAgent_GetBoolA),
    Binding("Orrery.AI.NavAgent::SetBoolA", &NavAgent_SetBoolA),
    Binding("Orrery.AI.NavAgent::GetBoolB", &NavAgent_GetBoolB),
    Binding("Orrery.AI.NavAgent::SetBoolB", &NavAgent_SetBoolB),
    Binding("Orrery.AI.NavAgent::GetBoolC", &NavAgent_GetBoolC),
    Binding("Orrery.AI.NavAgent::SetBoolC", &NavAgent_SetBoolC),
    Binding("Orrery.AI.NavAgent::GetSyncTransform", &NavAgent_GetSyncTransform),
    Binding("Orrery.AI.NavAgent::SetSyncTransform", &NavAgent_SetSyncTransform),
    Binding("Orrery.AI.NavAgent::GetFlagB", &NavAgent_GetFlagB),
    Binding("Orrery.AI.NavAgent::SetFlagB", &NavAgent_SetFlagB),
    Binding("Orrery.AI.NavAgent::GetFlagC", &NavAgent_GetFlagC),
    Binding("Orrery.AI.NavAgent::SetFlagC", &NavAgent_SetFlagC),
    Binding("Orrery.AI.NavAgent::HasAgent", &NavAgent_HasAgent),
    Binding("Orrery.AI.NavAgent::GetTarget", &NavAgent_GetTarget),
    Binding("Orrery.AI.NavAgent::GetPathTarget", &NavAgent_GetPathTarget),
    Binding("Orrery.AI.NavAgent::GetComputedPoint", &NavAgent_GetComputedPoint),
    Binding("Orrery.AI.NavAgent::GetSteeringTarget", &NavAgent_GetSteeringTarget),
    Binding("Orrery.AI.NavAgent::GetReadVectorA", &NavAgent_GetReadVectorA),
    Binding("Orrery.AI.NavAgent::GetReadVectorB", &NavAgent_GetReadVectorB),
    Binding("Orrery.AI.NavAgent::SetWritableVector", &NavAgent_SetWritableVector),
    Binding("Orrery.AI.NavAgent::GetCrowdScalar", &NavAgent_GetCrowdScalar),
    Binding("Orrery.AI.NavAgent::HasPath", &NavAgent_HasPath),
    Binding("Orrery.AI.NavAgent::IsRequestPending", &NavAgent_IsRequestPending),
    Binding("Orrery.AI.NavAgent::IsPathStale", &NavAgent_IsPathStale),
    Binding("Orrery.AI.NavAgent::IsStopped", &NavAgent_IsStopped),
    Binding("Orrery.AI.NavAgent::PlaceAt", &NavAgent_PlaceAt),
    Binding("Orrery.AI.NavAgent::MoveBy", &NavAgent_MoveBy),
    Binding("Orrery.AI.NavAgent::Relocate", &NavAgent_Relocate),
    Binding("Orrery.AI.NavAgent::PlanPath", &NavAgent_PlanPath),
    Binding("Orrery.AI.NavAgent::Raycast", &NavAgent_Raycast),
    Binding("Orrery.AI.NavAgent::NearestBoundary", &NavAgent_NearestBoundary),
    Binding("Orrery.AI.NavAgent::SetPath", &NavAgent_SetPath),
    Binding("Orrery.AI.NavAgent::CopyPath", &NavAgent_CopyPath),
    Binding("Orrery.AI.NavAgent::SetStopped", &NavAgent_SetStopped),
    Binding("Orrery.AI.NavAgent::ResetPath", &NavAgent_ResetPath),
    Binding("Orrery.AI.NavAgent::Stop", &NavAgent_Stop),
    Binding("Orrery.AI.NavAgent::Resume", &NavAgent_Resume),
    Binding("Orrery.AI.NavAgent::GetPathStatus", &NavAgent_GetPathStatus),
    Binding("Orrery.AI.NavAgent::IsOnLink", &NavAgent_IsOnLink),
    Binding("Orrery.AI.NavAgent::ServiceCallA", &NavAgent_ServiceCallA),
    Binding("Orrery.AI.NavAgent::ServiceCallB", &NavAgent_ServiceCallB),
    Binding("Orrery.AI.NavAgent::ServiceCallC", &NavAgent_ServiceCallC),
    Binding("Orrery.AI.NavAgent::ServiceCallD", &NavAgent_ServiceCallD),
    Binding("Orrery.AI.NavAgent::ActivateCurrentLink", &NavAgent_ActivateCurrentLink),
    Binding("Orrery.AI.NavAgent::GetCurrentLinkData", &NavAgent_GetCurrentLinkData),
    Binding("Orrery.AI.NavAgent::GetNextLinkData", &NavAgent_GetNextLinkData),
    Binding("Orrery.AI.NavAgent::CompleteLink", &NavAgent_CompleteLink),
    // Links and obstacles.
    Binding("Orrery.AI.NavLink::GetActivated", &NavLinkComponent_GetActivated),
    Binding("Orrery.AI.NavLink::SetActivated", &NavLinkComponent_SetActivated),
    Binding("Orrery.AI.NavLink::GetScalar", &NavLinkComponent_GetScalar),
    Binding("Orrery.AI.NavLink::SetScalar", &NavLinkComponent_SetScalar),
    Binding("Orrery.AI.NavLink::GetFlag", &NavLinkComponent_GetFlag),
    Binding("Orrery.AI.NavLink::SetFlag", &NavLinkComponent_SetFlag),
    Binding("Orrery.AI.NavLink::GetSetting", &NavLinkComponent_GetSetting),
    Binding("Orrery.AI.NavLink::SetSetting", &NavLinkComponent_SetSetting),
    Binding("Orrery.AI.NavLink::GetAutoRefresh", &NavLinkComponent_GetAutoRefresh),
    Binding("Orrery.AI.NavLink::SetAutoRefresh", &NavLinkComponent_SetAutoRefresh),
    Binding("Orrery.AI.NavLink::GetStartObject", &NavLinkComponentScript_GetStartObject),
    Binding("Orrery.AI.NavLink::SetStartObject", &NavLinkComponentScript_SetStartObject),
    Binding("Orrery.AI.NavLink::GetEndObject", &NavLinkComponentScript_GetEndObject),
    Binding("Orrery.AI.NavLink::SetEndObject", &NavLinkComponentScript_SetEndObject),
    Binding("Orrery.AI.NavLink::IsOccupied", &NavLinkComponent_IsOccupied),
    Binding("Orrery.AI.NavLink::Refresh", &NavLinkComponent_Refresh),
    Binding("Orrery.AI.NavObstacle::SetShape", &NavObstacle_SetShape),
    Binding("Orrery.AI.NavObstacle::GetCenter", &NavObstacle_GetCenter),
    Binding("Orrery.AI.NavObstacle::SetCenter", &NavObstacle_SetCenter),
    Binding("Orrery.AI.NavObstacle::GetSize", &NavObstacle_GetSize),
    Binding("Orrery.AI.NavObstacle::SetHeight", &NavObstacle_SetHeight),
    Binding("Orrery.AI.NavObstacle::SetRadius", &NavObstacle_SetRadius),
    Binding("Orrery.AI.NavObstacle::SetSize", &NavObstacle_SetSize),
    Binding("Orrery.AI.NavObstacle::RefreshShape", &NavObstacle_RefreshShape),
    Binding("Orrery.AI.NavObstacle::SetFlagA", &NavObstacle_SetFlagA),
    Binding("Orrery.AI.NavObstacle::GetFlagB", &NavObstacle_GetFlagB),
    Binding("Orrery.AI.NavObstacle::SetFlagB", &NavObstacle_SetFlagB),
    Binding("Orrery.AI.NavObstacle::SetScalarA", &NavObstacle_SetScalarA),
    Binding("Orrery.AI.NavObstacle::GetScalarB", &NavObstacle_GetScalarB),
    Binding("Orrery.AI.NavObstacle::SetScalarB", &NavObstacle_SetScalarB),
    Binding("Orrery.AI.NavObstacle::GetMotionVector", &NavObstacle_GetMotionVector),
    Binding("Orrery.AI.NavObstacle::SetMotionVector", &NavObstacle_SetMotionVector),
    // Scene-wide queries, areas and agent types.
    Binding("Orrery.AI.Navigation::Raycast", &Nav_Raycast),
    Binding("Orrery.AI.Navigation::RaycastFiltered", &Nav_RaycastFiltered),
    Binding("Orrery.AI.Navigation::NearestBoundary", &Nav_NearestBoundary),
    Binding("Orrery.AI.Navigation::NearestBoundaryFiltered", &Nav_NearestBoundaryFiltered),
    Binding("Orrery.AI.Navigation::NearestSurfacePoint", &Nav_NearestSurfacePoint),
    Binding("Orrery.AI.Navigation::NearestSurfacePointFiltered", &Nav_NearestSurfacePointFiltered),
    Binding("Orrery.AI.Navigation::PlanPath", &Nav_PlanPath),
    Binding("Orrery.AI.Navigation::PlanPathFiltered", &Nav_PlanPathFilteredScript),
    Binding("Orrery.AI.Navigation::GetAreaCost", &Nav_GetAreaCost),
    Binding("Orrery.AI.Navigation::SetAreaCost", &Nav_SetAreaCost),
    Binding("Orrery.AI.Navigation::GetAreaFromName", &Nav_GetAreaFromNameScript),
    Binding("Orrery.AI.Navigation::GetAreaNames", &Nav_GetAreaNames),
    Binding("Orrery.AI.Navigation::CalculateTriangulation", &Nav_CalculateTriangulation),
    Binding("Orrery.AI.NavSettings::GetAgentTypeById", &NavSettings_GetAgentTypeById),
    Binding("Orrery.AI.NavSettings::GetAgentTypeCount", &NavSettings_GetAgentTypeCount),
    Binding("Orrery.AI.NavSettings::GetAgentTypeByIndex", &NavSettings_GetAgentTypeByIndex),
    Binding("Orrery.AI.NavSettings::GetAgentTypeName", &NavSettings_GetAgentTypeNameUtf16),
    Binding("Orrery.AI.NavSettings::MakeAgentTypeRecord", &NavSettings_MakeAgentTypeRecord),
    Binding("Orrery.AI.NavSettings::RemoveAgentType", &NavSettings_RemoveAgentType),
    // Data and building.
    Binding("Orrery.AI.NavData::GetSourceBounds", &NavDataAsset_GetSourceBounds),
    Binding("Orrery.AI.NavData::GetPosition", &NavDataAsset_GetPosition),
    Binding("Orrery.AI.NavData::SetPosition", &NavDataAsset_SetPosition),
    Binding("Orrery.AI.NavData::GetRotation", &NavDataAsset_GetRotation),
    Binding("Orrery.AI.NavData::SetRotation", &NavDataAsset_SetRotation),
    Binding("Orrery.AI.NavData::HasData", &NavDataAsset_HasData),
    Binding("Orrery.AI.NavData::GetBuildSettings", &NavDataAsset_GetBuildSettings),
    Binding("Orrery.AI.NavData::Create", &NavDataAsset_CreateFromScript),
    Binding("Orrery.AI.NavData::AddInstance", &NavData_AddInstance),
    Binding("Orrery.AI.NavData::AddInstanceAt", &NavData_AddInstanceAt),
    Binding("Orrery.AI.NavData::RemoveInstance", &NavData_RemoveInstance),
    Binding("Orrery.AI.Navigation::ResetAll", &Nav_ResetAll),
    Binding("Orrery.AI.Navigation::GetTuningScalar", &Nav_GetTuningScalar),
    Binding("Orrery.AI.Navigation::SetTuningScalar", &Nav_SetTuningScalar),
    Binding("Orrery.AI.Navigation::GetTuningCount", &Nav_GetTuningCount),
    Binding("Orrery.AI.Navigation::SetTuningCount", &Nav_SetTuningCount),
    Binding("Orrery.AI.NavBuilder::CollectSources", &Nav_CollectSources),
    Binding("Orrery.AI.NavBuilder::BuildNow", &NavData_BuildNowScript),
    Binding("Orrery.AI.NavBuilder::BuildAsync", &NavData_BuildAsyncScript),
    Binding("Orrery.AI.NavBuilder::CancelBuilds", &NavData_CancelBuilds),
    Binding("Orrery.AI.NavBuilder::ValidationReport", &NavBuild_ValidationReport),
};

}  // namespace

// Gives the entries without registering them, so that they can be inspected with no script runtime
// in place; the table test loops over the result and looks at each entry's name and function. The
// array has internal linkage, which makes this function and the one below the only ways to reach
// it from outside. It also has static storage, so the entries last as long as the program does.
BindingTable NavBindings_Table() { return kBindings; }

// Hands the complete table to the runtime in one call, so entries added above are picked up with
// no change here. Nothing in this function remembers whether it has run before: each call passes
// the full table again, and the effect of a repeated registration is decided by
// BindingTable_Register. No result comes back to the caller. Native code that calls the navigation
// functions directly does not depend on this step; it matters for calls that come in by managed
// name.
void NavBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
