// The navigation engine service as the navigation module calls it: mesh and
// tile lookups, links, the crowd, path search, surface moves, ray casts,
// boundaries, path corners, triangulation, building and the build queue.
//
// What stands here is the least those callers need: an in-memory stand-in
// whose answers tests set in NavService_StandIn() and whose calls it records
// (by name, in order, with the arguments the tests look at). Mesh, tile and
// crowd records are populated directly by tests. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/labeled_array.h"
#include "math/matrix_services.h"  // Quaternion_ToMatrix
#include "navigation/nav_query.h"

namespace orrery {

class EngineObject;
class NavAgentComponent;
class NavLinkComponent;
class NavObstacleComponent;
class NavDataAsset;
struct NavPath;
struct NavBuildSettings;
struct NavBuildOperation;
struct NavLinkData;
class TransformComponent;

// An opaque record whose size the assert below pins, so lists of sources keep a fixed 96-byte
// stride. A plain byte array has alignment 1, so a wider value inside it has to be copied out with
// memcpy, not read through a cast pointer.
struct NavBuildSource {
    uint8_t bytes[96];
};
static_assert(sizeof(NavBuildSource) == 96);
// Passed as a pointer with a separate count, so the stride matters here as well: three markups
// span 96 bytes, and the assert catches a change of size at build time.
struct NavBuildMarkup {
    uint8_t bytes[32];
};
static_assert(sizeof(NavBuildMarkup) == 32);

struct NavServiceCall {
    std::string name;
    // Unsigned and 64 bits wide, so a signed argument sign-extends when stored: an int32_t of -1
    // becomes 0xFFFFFFFFFFFFFFFF. An expectation has to convert its value the same way before
    // comparing.
    uint64_t a = 0, b = 0, c = 0;  // the arguments tests look at
    float f = 0;
};

// The defaults describe calls that succeed but find nothing: the statuses are kNavSuccess while
// the polygon refs are 0 and the lists are empty. A test that needs a real polygon or path
// therefore has to set it as well as leave the status alone.
struct NavServiceStandIn {
    std::vector<NavServiceCall> calls;
    // Answers.
    NavStatus closestPointStatus = kNavSuccess;
    Vector3f closestPoint{};
    // NavQuery_FindNearestPolygon returns void, so this ref and the point after it are the whole
    // outcome; there is no status to go with them.
    PolygonRef nearestPolygon = 0;
    Vector3f nearestPoint{};
    NavStatus pairPointsStatus = kNavSuccess;
    NavStatus startPathStatus = kNavSuccess;
    // Held apart from startPathStatus, so a test can pair a successful start with an empty
    // corridor, or the reverse.
    std::vector<PolygonRef> pathResult;
    NavStatus moveStatus = kNavSuccess;
    Vector3f moveResult{};
    // NavQuery_MoveAlongSurface takes a visited buffer and a count pointer but no separate
    // capacity, so keep this list within what the caller's buffer holds.
    std::vector<PolygonRef> moveVisited;
    NavStatus raycastStatus = kNavSuccess;
    NavRayInfo rayInfo{};
    // A mask of 0 shares no bit with another mask, so a polygon that should pass a bitwise area
    // test has to be listed here.
    std::vector<std::pair<PolygonRef, uint32_t>> areaMasks;  // unlisted refs: 0
    bool linkOccupied = false;
    LinkInstanceHandle linkAddResult = 0;
    // Crowd and agents.
    Vector3f agentUp{0, 1, 0};
    // Ones, so that multiplying by the scale leaves sizes as they are; a zeroed default would
    // collapse them.
    Vector3f worldScale{1, 1, 1};
    Vector3f lastAgentPosition{};  // what NavCrowd_SetAgentPosition was given
    float agentScalar = 0;
    int32_t pathStatus = 0;
    bool onLink = false;
    bool addToCrowdSucceeds = true;
    PackedComponentHandle nextAgentHandle = 0;     // handle AddToCrowd gives
    std::vector<PolygonRef> corridorAfterSetPath;  // written into the agent's corridor
    uint32_t linkOwner = 0;
    NavQueryFilter agentFilter{};
    // Scene queries.
    bool meshQueryResult = true;
    NavHit meshHit{};
    int32_t planPathResult = 1;
    // Kept by value, because the queries take their filter by pointer and the caller's filter may
    // be gone by the time a test looks at it.
    NavQueryFilter lastFilter{};
    std::vector<Vector3f> triangulationVertices;
    // Nothing here ties the lengths of the three triangulation lists together; keeping them
    // consistent is up to the test that fills them.
    std::vector<int32_t> triangulationIndices, triangulationAreas;
    // For a buffer of capacity 8, -1 stands for 8 corners and the default 0 for none.
    int32_t cornersToWrite = 0;  // -1: as many as offered
    // Building.
    int32_t dataInstanceId = 1;
    std::vector<NavBuildSource> collectedSources;
    std::vector<std::string> validationMessages;
    // Lets a test reach the null result of NavBuildOperation_Allocate without running out of
    // memory.
    bool failNextOperationAllocation = false;
    // This pointer and the next are plain and not owned: the struct frees neither, so what they
    // point to must outlive the calls that hand it out.
    NavBuildSettings* providedAgentType = nullptr;
    EngineObject* foundObject = nullptr;
};

// Returned by reference so that tests edit the shared answers in place. Bind it with auto&: a
// plain auto copies the whole struct, and answers set on the copy reach nobody. The state is
// shared between tests, so reset it before relying on the defaults.
NavServiceStandIn& NavService_StandIn();
// Clears the recorded calls and every answer.
void NavService_ResetStandIn();
// How many calls of that name were recorded.
int NavService_CallCount(const char* name);
// The calls live in a std::vector, so a pointer to one of them goes stale when a later call makes
// the vector grow or a reset clears it. Copy out what is needed before calling further services.
const NavServiceCall* NavService_LastCall(const char* name);

// ---- Matrices of placements -----------------------------------------------------
// World-to-local matrix of a rigid placement (position, rotation).
void Matrix_InverseRigid(float* out16, const Vector3f* position, const float* rotation);

// ---- Mesh ----------------------------------------------------------------------------
void NavigationManager_CreateMesh(NavigationManager* manager);
// The storage comes from the caller and must be large enough and aligned for a NavQuery; the query
// must not outlive it.
NavQuery* NavQuery_Construct(void* memory, NavMesh* mesh, uint32_t nodeCount);
bool NavMesh_IsValidPolygon(const NavMesh* mesh, PolygonRef ref);
// Both results come back through out pointers to const records, so test the status before
// following either one.
NavStatus NavMesh_GetTileAndPolygon(const NavMesh* mesh, PolygonRef ref, const NavTile** tile,
                                    const NavPoly** poly);
NavStatus NavQuery_ClosestPointOnPolygon(NavQuery* query, PolygonRef ref, const Vector3f* point,
                                         Vector3f* out);
void NavQuery_FindNearestPolygon(NavQuery* query, const Vector3f* point, const Vector3f* extents,
                                 const NavQueryFilter* filter, bool exact, PolygonRef* polygon,
                                 Vector3f* position);
NavStatus NavQuery_PairPointsService(NavQuery* query, PolygonRef a, PolygonRef b, Vector3f* outA,
                                     Vector3f* outB);
uint32_t NavMesh_GetPolygonAreaMask(const NavMesh* mesh, PolygonRef ref);
// The owner goes in as int32_t, while NavMesh_GetLinkOwner hands it out as uint32_t. The bits of
// -5 read that way are 4294967291, so convert before comparing the two.
void NavMesh_SetPolygonOwner(NavMesh* mesh, PolygonRef ref, const int32_t* ownerId);
void NavMesh_RemoveLinkPolygon(NavMesh* mesh, PolygonRef ref);
void NavMesh_GetLinkOwner(const NavMesh* mesh, PolygonRef ref, uint32_t* ownerId);
void NavLinks_SetActivated(NavigationManager* manager, PolygonRef ref, bool activated);
bool NavLinks_IsOccupied(NavigationManager* manager, PolygonRef ref);
void NavLinks_SetScalar(NavigationManager* manager, PolygonRef ref, float value);
// The description is an untyped pointer, so the compiler accepts the address of a wrong record.
// The result is a LinkInstanceHandle, not the PolygonRef that the other NavLinks calls take.
LinkInstanceHandle NavLinks_Add(NavigationManager* manager, const void* description, int32_t agentTypeId,
                                int32_t ownerId);

// ---- Search, moves, ray casts --------------------------------------------------------
NavStatus NavQuery_StartPathSearch(NavQuery* query, PolygonRef start, PolygonRef end,
                                   const Vector3f* startPoint, const Vector3f* endPoint,
                                   const NavQueryFilter* filter);
// A path search is spread over four calls that share only the query: start, continue with a
// bounded number of iterations until enough is done, finish, then read. As no search id is passed,
// one query carries one search at a time, and two searches must not be interleaved on it.
NavStatus NavQuery_ContinuePathSearch(NavQuery* query, int32_t iterations, int32_t* done);
NavStatus NavQuery_FinishPathSearch(NavQuery* query);
// Count and capacity are in polygon refs, not bytes.
NavStatus NavQuery_ReadPathResult(NavQuery* query, PolygonRef* buffer, int32_t* count, int32_t capacity);
NavStatus NavQuery_MoveAlongSurface(NavQuery* query, PolygonRef start, const Vector3f* startPoint,
                                    const Vector3f* target, const NavQueryFilter* filter, Vector3f* result,
                                    PolygonRef* visited, int32_t* visitedCount, NavNodePool* pool);
// Unlike NavQuery_ClosestPointOnPolygon, this returns no status and takes its output before the
// ref. Both points are Vector3f pointers, so check the order when replacing one call by the other.
void NavQuery_ProjectToPolygon(NavQuery* query, Vector3f* out, PolygonRef ref, const Vector3f* point);
NavStatus NavQuery_RaycastService(NavQuery* query, PolygonRef start, const Vector3f* startPoint,
                                  const Vector3f* target, const NavQueryFilter* filter, NavRayInfo* info,
                                  PolygonRef* pathBuffer, int32_t* pathCount, int32_t pathCapacity);

// ---- Agents and the crowd ----------------------------------------------------------
void NavAgent_ApplySettings(NavAgentComponent* component);
void NavAgent_Sync(NavAgentComponent* component);
void NavAgent_WriteTransform(NavAgentComponent* component);
void NavAgent_RemoveFromCrowd(NavAgentComponent* component);
void NavAgent_AddToCrowd(NavAgentComponent* component);
// The record of a component whose handle resolves; callers resolve first.
AgentRecord* NavAgent_GetRecord(NavAgentComponent* component);
Vector3f* NavAgent_ComputePoint(NavAgentComponent* component, Vector3f* out);
const NavQueryFilter* NavAgent_GetFilter(NavAgentComponent* component);
void NavAgent_QueryNextLink(NavAgentComponent* component, NavLinkData* out);
void NavAgent_ResetPath(NavAgentComponent* component);
void NavAgent_Stop(NavAgentComponent* component);
void NavAgent_Resume(NavAgentComponent* component);
int32_t NavAgent_GetPathStatus(NavAgentComponent* component);
bool NavAgent_IsOnLink(NavAgentComponent* component);
void NavAgent_ServiceCallA(NavAgentComponent* component, int32_t value);
void NavAgent_ServiceCallB(NavAgentComponent* component, int32_t value);
int32_t NavAgent_ServiceCallC(NavAgentComponent* component);
int32_t NavAgent_ServiceCallD(NavAgentComponent* component);
// The crowd calls find their agent by crowd and packed handle, not by component.
// NavCrowd_CompleteTraversal is the exception and takes the agent's record.
float NavCrowd_GetAgentScalar(AgentCrowd* crowd, PackedComponentHandle handle);
void NavCrowd_GetAgentUp(AgentCrowd* crowd, Vector3f* up, PackedComponentHandle handle);
void NavCrowd_SetAgentPosition(AgentCrowd* crowd, PackedComponentHandle handle, bool teleport,
                               const Vector3f* p);
void NavCrowd_SetAgentPath(AgentCrowd* crowd, PackedComponentHandle handle, const Vector3f* source,
                           const Vector3f* target, const PolygonRef* refs, uint64_t count, bool partial);
LinkTraversalRecord* NavCrowd_GetTraversal(AgentCrowd* crowd, PackedComponentHandle handle);
void NavCrowd_CompleteTraversal(AgentCrowd* crowd, AgentRecord* record, bool done);
Vector3f* Transform_GetWorldScale(TransformComponent* transform, Vector3f* out);
void Transform_SetPosition(TransformComponent* transform, const Vector3f* position);

// ---- Scene-wide queries ----------------------------------------------------------------
bool NavMesh_Raycast(NavigationManager* manager, NavHit* hit, const Vector3f* source, const Vector3f* target,
                     const NavQueryFilter* filter);
bool NavMesh_NearestBoundary(NavigationManager* manager, NavHit* hit, const Vector3f* point,
                             const NavQueryFilter* filter);
bool NavMesh_NearestSurfacePoint(NavigationManager* manager, NavHit* hit, const Vector3f* point,
                                 const NavQueryFilter* filter, float maxDistance);
// Returns an int32_t where the neighbouring queries return bool; the path itself comes back
// through the path argument.
int32_t NavMesh_PlanPath(NavigationManager* manager, NavPath* path, const Vector3f* source,
                         const Vector3f* target, const NavQueryFilter* filter);
// The caller owns the three arrays: it initializes them beforehand and frees them afterwards.
void NavMesh_Triangulate(NavigationManager* manager, LabeledArray<Vector3f>* vertices,
                         LabeledArray<int32_t>* indices, LabeledArray<int32_t>* areas);
int32_t NavMesh_GetPathCorners(NavigationManager* manager, Vector3f* buffer, int32_t capacity,
                               const NavPath* path);

// ---- Components -------------------------------------------------------------------------
void NavObstacle_OnShapeChanged(NavObstacleComponent* component);
void NavLinkComponent_Rebuild(NavLinkComponent* component);

// ---- Data and building ----------------------------------------------------------------
void NavigationManager_Reset(NavigationManager* manager);
void NavigationManager_ClearAuxiliary(void* auxiliary);
int32_t NavigationManager_AddData(NavigationManager* manager, NavDataAsset* asset, const Vector3f* position,
                                  const float* rotation);
// Takes the id that NavigationManager_AddData returned, so the caller has to keep that id for as
// long as the data is registered.
void NavigationManager_RemoveData(NavigationManager* manager, int32_t id);
void NavBuild_CollectSources(int32_t scopeValue, const void* scopeBlock, EngineObject* root, bool flagA,
                             int32_t valueA, int32_t valueB, bool flagB, const NavBuildMarkup* markups,
                             uint64_t markupCount, bool flagC, int32_t zero,
                             LabeledArray<NavBuildSource>* out);
// Messages are appended when the list is given.
void NavBuild_ValidateSettings(NavBuildSettings* out, LabeledArray<struct ShortString>* messages,
                               const NavBuildSettings* settings, const float* bounds);
// The builder is an untyped pointer that goes through create, add sources, build, finish and
// destroy. Adding sources takes the builder first, while build and finish take the asset first;
// swapping a void* builder into the asset's place does not compile, since C++ has no implicit
// conversion from void*.
void* NavBuilder_Create();
void NavBuilder_AddSources(void* builder, const NavBuildSource* sources, int32_t count,
                           const Vector3f* position, const float* rotation, const float* bounds);
void NavBuilder_Build(NavDataAsset* asset, void* builder, const NavBuildSettings* settings,
                      const float* bounds);
void NavBuilder_Finish(NavDataAsset* asset, void* builder, const float* bounds);
void NavBuilder_Destroy(void* builder);
// An operation whose storage came from NavBuildOperation_Allocate needs its null check before it
// gets here.
void NavBuildQueue_Add(NavBuildQueue* queue, NavBuildOperation* operation);
void NavBuildOperation_Cancel(NavBuildOperation* operation);
// Allocation of a build operation (null on failure).
void* NavBuildOperation_Allocate(size_t bytes);
const NavBuildSettings* NavSettings_ProvideAgentType(class NavigationSettings* settings);
EngineObject* NavService_FindObject(int32_t a, int32_t b, int32_t c, int32_t d);

}  // namespace orrery
