// The in-memory stand-in of the navigation engine service. It answers from
// NavService_StandIn() and records each call; records of the mesh and the
// crowd are the tests' own.
#include "navigation/navigation_service.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "math/matrix_services.h"
#include "navigation/nav_agent.h"
#include "navigation/nav_agent_types.h"
#include "navigation/nav_data.h"
#include "navigation/nav_path.h"
#include "navigation/nav_scene_queries.h"

namespace orrery {
namespace {

// Built on first use and kept for the whole process, so canned answers and recorded calls last
// until NavService_ResetStandIn.
NavServiceStandIn& State() {
    static NavServiceStandIn state;
    return state;
}

// Appends one call to the list. What a, b, c and f hold depends on the recording function, and
// arguments it leaves out read as 0.
void Record(const char* name, uint64_t a = 0, uint64_t b = 0, uint64_t c = 0, float f = 0) {
    State().calls.push_back({name, a, b, c, f});
}

// Turns an address into a number so that a test can compare identity; the recorded value keeps
// nothing alive.
uint64_t Ptr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

NavServiceStandIn& NavService_StandIn() { return State(); }
// Assigns over the state in place: references from NavService_StandIn() stay valid and see the
// defaults, but a pointer from NavService_LastCall no longer does.
void NavService_ResetStandIn() { State() = NavServiceStandIn{}; }

int NavService_CallCount(const char* name) {
    int n = 0;
    for (const NavServiceCall& call : State().calls) n += call.name == name ? 1 : 0;
    return n;
}

// Searches from the newest call backwards and returns null if the name was never recorded. The
// result points into the call list, so read it before the next recorded call, which may move the
// entries.
const NavServiceCall* NavService_LastCall(const char* name) {
    const auto& calls = State().calls;
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// Does real arithmetic instead of giving a canned answer: it builds the matrix from local to world
// space, with the translation in elements 12 to 14, and inverts it. For a tile at (10, 0, 0), the
// world point (10, 0, 0) comes out as the local origin.
void Matrix_InverseRigid(float* out16, const Vector3f* position, const float* rotation) {
    float m[16];
    Quaternion_ToMatrix(rotation, m);
    m[12] = position->x;
    m[13] = position->y;
    m[14] = position->z;
    Matrix4x4_Invert(m, out16);
}

// ---- Mesh ---------------------------------------------------------------------------

void NavigationManager_CreateMesh(NavigationManager* manager) {
    Record("NavigationManager_CreateMesh");
    // The manager owns this mesh; Navigation_Uninstall frees its dependencies and deletes it.
    manager->navMesh = new NavMesh();
}

// Sets up a query in memory supplied by the caller and returns the same address. The node count is
// only recorded; the pools and the queue have a fixed size of 4.
NavQuery* NavQuery_Construct(void* memory, NavMesh* mesh, uint32_t nodeCount) {
    Record("NavQuery_Construct", Ptr(mesh), nodeCount);
    auto* query = static_cast<NavQuery*>(memory);
    // Fields not assigned below must read as zero, since the caller's memory may hold anything.
    std::memset(static_cast<void*>(query), 0, sizeof(NavQuery));
    query->mesh = mesh;
    // No cost table, agent type -1, and a mask with every bit set.
    query->filter = NavQueryFilter_Make(nullptr, -1, -1);
    // Each call allocates a separate pool, so A and B never share storage. The three arrays are
    // given the same length, and everything is allocated under kNavPoolLabel, which the release
    // has to match.
    auto makePool = [] {
        auto* pool = static_cast<NavNodePool*>(
            MemoryLabel_Allocate(sizeof(NavNodePool), 8, kNavPoolLabel, __FILE__, __LINE__));
        *pool = NavNodePool{};
        LabeledArray_Init(pool->nodes, kNavPoolLabel);
        LabeledArray_Init(pool->first, kNavPoolLabel);
        LabeledArray_Init(pool->next, kNavPoolLabel);
        LabeledArray_Resize(pool->nodes, 4);
        LabeledArray_Resize(pool->first, 4);
        LabeledArray_Resize(pool->next, 4);
        return pool;
    };
    query->nodePoolA = makePool();
    query->nodePoolB = makePool();
    query->nodeQueue = static_cast<NavNodeQueue*>(
        MemoryLabel_Allocate(sizeof(NavNodeQueue), 8, kNavPoolLabel, __FILE__, __LINE__));
    *query->nodeQueue = NavNodeQueue{};
    LabeledArray_Init(query->nodeQueue->heap, kNavPoolLabel);
    LabeledArray_Resize(query->nodeQueue->heap, 4);
    return query;
}

// Resolves the reference against the test's own mesh, as a link first and then as ground. The
// ground result is scratch and is thrown away.
bool NavMesh_IsValidPolygon(const NavMesh* mesh, PolygonRef ref) {
    NavGroundPolygon ground;
    return PolygonRef_ResolveLink(mesh, ref) != nullptr || PolygonRef_ResolveGround(mesh, ref, &ground);
}

// On failure neither output is written, so callers must check the status before they use them.
NavStatus NavMesh_GetTileAndPolygon(const NavMesh* mesh, PolygonRef ref, const NavTile** tile,
                                    const NavPoly** poly) {
    NavGroundPolygon ground;
    if (!PolygonRef_ResolveGround(mesh, ref, &ground)) return kNavFailure;
    *tile = ground.tile;
    *poly = &ground.tile->polygons[ground.index];
    return kNavSuccess;
}

NavStatus NavQuery_ClosestPointOnPolygon(NavQuery*, PolygonRef ref, const Vector3f* point, Vector3f* out) {
    // Only the x coordinate of the point is kept, as a record has room for a single float.
    Record("NavQuery_ClosestPointOnPolygon", ref, 0, 0, point->x);
    *out = State().closestPoint;
    // The point is written even when the status set by the test is a failure.
    return State().closestPointStatus;
}

void NavQuery_FindNearestPolygon(NavQuery*, const Vector3f*, const Vector3f*, const NavQueryFilter* filter,
                                 bool exact, PolygonRef* polygon, Vector3f* position) {
    Record("NavQuery_FindNearestPolygon", exact ? 1 : 0);
    // Copied by value, so a test can inspect the filter after the caller's own has gone out of
    // scope.
    State().lastFilter = *filter;
    *polygon = State().nearestPolygon;
    *position = State().nearestPoint;
}

// Reuses the answers of two other queries: the first point is closestPoint and the second
// nearestPoint. A test that changes either one changes those queries too.
NavStatus NavQuery_PairPointsService(NavQuery*, PolygonRef a, PolygonRef b, Vector3f* outA, Vector3f* outB) {
    Record("NavQuery_PairPointsService", a, b);
    *outA = State().closestPoint;
    *outB = State().nearestPoint;
    return State().pairPointsStatus;
}

// Looks the reference up in the test's list of pairs. The first match wins if it is listed twice,
// and an unlisted polygon has mask 0, which is no area at all.
uint32_t NavMesh_GetPolygonAreaMask(const NavMesh*, PolygonRef ref) {
    for (const auto& [r, mask] : State().areaMasks)
        if (r == ref) return mask;
    return 0;
}

void NavMesh_SetPolygonOwner(NavMesh*, PolygonRef ref, const int32_t* ownerId) {
    // Going through uint32_t keeps a negative id to 32 bits: -1 is recorded as 4294967295, and a
    // test has to compare with that.
    Record("NavMesh_SetPolygonOwner", ref, static_cast<uint32_t>(*ownerId));
}
void NavMesh_RemoveLinkPolygon(NavMesh*, PolygonRef ref) { Record("NavMesh_RemoveLinkPolygon", ref); }
void NavMesh_GetLinkOwner(const NavMesh*, PolygonRef ref, uint32_t* ownerId) {
    Record("NavMesh_GetLinkOwner", ref);
    *ownerId = State().linkOwner;
}
// The link record in the mesh keeps its old activated value; only the call list shows the request.
void NavLinks_SetActivated(NavigationManager*, PolygonRef ref, bool activated) {
    Record("NavLinks_SetActivated", ref, activated ? 1 : 0);
}
bool NavLinks_IsOccupied(NavigationManager*, PolygonRef ref) {
    Record("NavLinks_IsOccupied", ref);
    return State().linkOccupied;
}
void NavLinks_SetScalar(NavigationManager*, PolygonRef ref, float value) {
    Record("NavLinks_SetScalar", ref, 0, 0, value);
}
LinkInstanceHandle NavLinks_Add(NavigationManager*, const void* description, int32_t agentTypeId,
                                int32_t ownerId) {
    Record("NavLinks_Add", Ptr(description), static_cast<uint32_t>(agentTypeId),
           static_cast<uint32_t>(ownerId));
    return State().linkAddResult;
}

// ---- Search, moves, ray casts ----------------------------------------------------

NavStatus NavQuery_StartPathSearch(NavQuery*, PolygonRef start, PolygonRef end, const Vector3f*,
                                   const Vector3f*, const NavQueryFilter* filter) {
    Record("NavQuery_StartPathSearch", start, end);
    State().lastFilter = *filter;
    return State().startPathStatus;
}
// Reports every requested iteration as done and succeeds at once. The done counter is optional.
NavStatus NavQuery_ContinuePathSearch(NavQuery*, int32_t iterations, int32_t* done) {
    Record("NavQuery_ContinuePathSearch", static_cast<uint32_t>(iterations));
    if (done) *done = iterations;
    return kNavSuccess;
}
NavStatus NavQuery_FinishPathSearch(NavQuery*) {
    Record("NavQuery_FinishPathSearch");
    return kNavSuccess;
}
// Copies at most capacity references and still reports success: with five in pathResult and a
// capacity of 3, count becomes 3 and the last two are dropped.
NavStatus NavQuery_ReadPathResult(NavQuery*, PolygonRef* buffer, int32_t* count, int32_t capacity) {
    Record("NavQuery_ReadPathResult", static_cast<uint32_t>(capacity));
    int32_t n = 0;
    for (PolygonRef ref : State().pathResult) {
        if (n >= capacity) break;
        buffer[n++] = ref;
    }
    *count = n;
    return kNavSuccess;
}
NavStatus NavQuery_MoveAlongSurface(NavQuery*, PolygonRef start, const Vector3f*, const Vector3f*,
                                    const NavQueryFilter* filter, Vector3f* result, PolygonRef* visited,
                                    int32_t* visitedCount, NavNodePool* pool) {
    // The pool address is recorded so that a test can tell which node pool the caller chose.
    Record("NavQuery_MoveAlongSurface", start, Ptr(pool), static_cast<uint32_t>(filter->areaMask));
    *result = State().moveResult;
    int32_t n = 0;
    // References beyond kNavMoveVisitedCapacity are skipped, so the caller's buffer must have room
    // for that many and visitedCount never exceeds it.
    for (PolygonRef ref : State().moveVisited)
        if (n < kNavMoveVisitedCapacity) visited[n++] = ref;
    *visitedCount = n;
    return State().moveStatus;
}
void NavQuery_ProjectToPolygon(NavQuery*, Vector3f* out, PolygonRef ref, const Vector3f* point) {
    // The projection is the identity: the point comes back unchanged, whatever the polygon.
    Record("NavQuery_ProjectToPolygon", ref);
    *out = *point;
}
NavStatus NavQuery_RaycastService(NavQuery*, PolygonRef start, const Vector3f*, const Vector3f*,
                                  const NavQueryFilter* filter, NavRayInfo* info, PolygonRef*,
                                  int32_t* pathCount, int32_t) {
    Record("NavQuery_RaycastService", start);
    State().lastFilter = *filter;
    *info = State().rayInfo;
    // The visited path is reported as empty and its buffer is never written; a caller that wants
    // no path may pass a null count.
    if (pathCount) *pathCount = 0;
    return State().raycastStatus;
}

// ---- Agents ------------------------------------------------------------------------

void NavAgent_ApplySettings(NavAgentComponent*) { Record("NavAgent_ApplySettings"); }
void NavAgent_Sync(NavAgentComponent*) { Record("NavAgent_Sync"); }
void NavAgent_WriteTransform(NavAgentComponent*) { Record("NavAgent_WriteTransform"); }
// Clears the handle as well as recording, so that the component no longer refers to an agent. The
// crowd's slots are left alone.
void NavAgent_RemoveFromCrowd(NavAgentComponent* component) {
    Record("NavAgent_RemoveFromCrowd");
    component->agentHandle = 0;
}
void NavAgent_AddToCrowd(NavAgentComponent* component) {
    Record("NavAgent_AddToCrowd");
    // A failed add shows up as handle 0, the same value that removal leaves behind.
    component->agentHandle = State().addToCrowdSucceeds ? State().nextAgentHandle : 0;
}
// Looks in the crowd the test attached, with a null crowd if there is no manager. The call is not
// recorded.
AgentRecord* NavAgent_GetRecord(NavAgentComponent* component) {
    NavigationManager* manager = g_navigationManager;
    return AgentHandle_Resolve(manager ? manager->crowd : nullptr, component->agentHandle);
}
Vector3f* NavAgent_ComputePoint(NavAgentComponent*, Vector3f* out) {
    Record("NavAgent_ComputePoint");
    *out = {7, 8, 9};
    return out;
}
// Hands out the address of the shared state, so later changes to agentFilter show through a
// pointer fetched earlier.
const NavQueryFilter* NavAgent_GetFilter(NavAgentComponent*) { return &State().agentFilter; }
void NavAgent_QueryNextLink(NavAgentComponent*, NavLinkData* out) {
    Record("NavAgent_QueryNextLink");
    // Only these two fields are written; the others keep what the caller put there.
    out->valid = 1;
    out->ownerInstanceId = static_cast<int32_t>(State().linkOwner);
}
void NavAgent_ResetPath(NavAgentComponent*) { Record("NavAgent_ResetPath"); }
void NavAgent_Stop(NavAgentComponent*) { Record("NavAgent_Stop"); }
void NavAgent_Resume(NavAgentComponent*) { Record("NavAgent_Resume"); }
// Answers straight from the state without recording, so NavService_CallCount stays 0 for this
// name; the same goes for NavAgent_IsOnLink.
int32_t NavAgent_GetPathStatus(NavAgentComponent*) { return State().pathStatus; }
bool NavAgent_IsOnLink(NavAgentComponent*) { return State().onLink; }
void NavAgent_ServiceCallA(NavAgentComponent*, int32_t value) {
    Record("NavAgent_ServiceCallA", static_cast<uint32_t>(value));
}
void NavAgent_ServiceCallB(NavAgentComponent*, int32_t value) {
    Record("NavAgent_ServiceCallB", static_cast<uint32_t>(value));
}
// This and the next function return different constants, so a caller that mixes them up is
// noticed.
int32_t NavAgent_ServiceCallC(NavAgentComponent*) { return 3; }
int32_t NavAgent_ServiceCallD(NavAgentComponent*) { return 4; }
float NavCrowd_GetAgentScalar(AgentCrowd*, PackedComponentHandle handle) {
    Record("NavCrowd_GetAgentScalar", handle);
    return State().agentScalar;
}
void NavCrowd_GetAgentUp(AgentCrowd*, Vector3f* up, PackedComponentHandle) { *up = State().agentUp; }
void NavCrowd_SetAgentPosition(AgentCrowd*, PackedComponentHandle handle, bool teleport, const Vector3f* p) {
    Record("NavCrowd_SetAgentPosition", handle, teleport ? 1 : 0);
    // Kept apart from the call record, which could not hold all three coordinates.
    State().lastAgentPosition = *p;
}
// Records the call even if the handle does not resolve. When it does, the agent's corridor is
// replaced by corridorAfterSetPath and not by the references passed in, so the test decides what
// the crowd made of the path; an empty list empties the corridor.
void NavCrowd_SetAgentPath(AgentCrowd* crowd, PackedComponentHandle handle, const Vector3f*, const Vector3f*,
                           const PolygonRef*, uint64_t count, bool partial) {
    Record("NavCrowd_SetAgentPath", handle, count, partial ? 1 : 0);
    if (AgentRecord* record = AgentHandle_Resolve(crowd, handle)) {
        const auto& refs = State().corridorAfterSetPath;
        LabeledArray_AssignRange(record->corridor, refs.data(), refs.data() + refs.size());
    }
}
// Resolves against the test's traversal records and leaves no trace in the call list.
LinkTraversalRecord* NavCrowd_GetTraversal(AgentCrowd* crowd, PackedComponentHandle handle) {
    return AgentHandle_ResolveTraversal(crowd, handle);
}
void NavCrowd_CompleteTraversal(AgentCrowd*, AgentRecord* record, bool done) {
    Record("NavCrowd_CompleteTraversal", Ptr(record), done ? 1 : 0);
}
Vector3f* Transform_GetWorldScale(TransformComponent*, Vector3f* out) {
    *out = State().worldScale;
    return out;
}
void Transform_SetPosition(TransformComponent* transform, const Vector3f* position) {
    // The transform itself does not move; a test sees the address and the x coordinate only.
    Record("Transform_SetPosition", Ptr(transform), 0, 0, position->x);
}

// ---- Scene-wide queries ----------------------------------------------------------

bool NavMesh_Raycast(NavigationManager*, NavHit* hit, const Vector3f*, const Vector3f*,
                     const NavQueryFilter* filter) {
    Record("NavMesh_Raycast");
    State().lastFilter = *filter;
    *hit = State().meshHit;
    return State().meshQueryResult;
}
bool NavMesh_NearestBoundary(NavigationManager*, NavHit* hit, const Vector3f*, const NavQueryFilter* filter) {
    Record("NavMesh_NearestBoundary");
    State().lastFilter = *filter;
    *hit = State().meshHit;
    return State().meshQueryResult;
}
bool NavMesh_NearestSurfacePoint(NavigationManager*, NavHit* hit, const Vector3f*,
                                 const NavQueryFilter* filter, float maxDistance) {
    // The distance goes into f, where a test can read back a limit such as 2.5.
    Record("NavMesh_NearestSurfacePoint", 0, 0, 0, maxDistance);
    State().lastFilter = *filter;
    *hit = State().meshHit;
    return State().meshQueryResult;
}
int32_t NavMesh_PlanPath(NavigationManager*, NavPath* path, const Vector3f*, const Vector3f*,
                         const NavQueryFilter* filter) {
    // The path's address is recorded but its contents are left as they were; only the returned
    // number tells success from failure.
    Record("NavMesh_PlanPath", Ptr(path));
    State().lastFilter = *filter;
    return State().planPathResult;
}
// Replaces the contents of all three arrays, so vectors left empty give empty arrays even if the
// caller's held data. Nothing checks that the indices fit the vertices.
void NavMesh_Triangulate(NavigationManager*, LabeledArray<Vector3f>* vertices, LabeledArray<int32_t>* indices,
                         LabeledArray<int32_t>* areas) {
    const auto& s = State();
    LabeledArray_AssignRange(*vertices, s.triangulationVertices.data(),
                             s.triangulationVertices.data() + s.triangulationVertices.size());
    LabeledArray_AssignRange(*indices, s.triangulationIndices.data(),
                             s.triangulationIndices.data() + s.triangulationIndices.size());
    LabeledArray_AssignRange(*areas, s.triangulationAreas.data(),
                             s.triangulationAreas.data() + s.triangulationAreas.size());
}
int32_t NavMesh_GetPathCorners(NavigationManager*, Vector3f* buffer, int32_t capacity, const NavPath*) {
    Record("NavMesh_GetPathCorners", static_cast<uint32_t>(capacity));
    // A negative cornersToWrite means fill the buffer. With a capacity of 4, -1 gives 4 corners, 2
    // gives 2 and 9 is cut to 4; they run (0, 0, 0), (1, 0, 0) and so on.
    int32_t n = State().cornersToWrite < 0 ? capacity : State().cornersToWrite;
    if (n > capacity) n = capacity;
    for (int32_t i = 0; i < n; ++i) buffer[i] = {static_cast<float>(i), 0, 0};
    return n;
}

// ---- Components ---------------------------------------------------------------------

void NavObstacle_OnShapeChanged(NavObstacleComponent*) { Record("NavObstacle_OnShapeChanged"); }
void NavLinkComponent_Rebuild(NavLinkComponent*) { Record("NavLinkComponent_Rebuild"); }

// ---- Data and building ---------------------------------------------------------------

void NavigationManager_Reset(NavigationManager*) { Record("NavigationManager_Reset"); }
void NavigationManager_ClearAuxiliary(void* auxiliary) {
    Record("NavigationManager_ClearAuxiliary", Ptr(auxiliary));
}
int32_t NavigationManager_AddData(NavigationManager*, NavDataAsset* asset, const Vector3f* position,
                                  const float*) {
    Record("NavigationManager_AddData", Ptr(asset), 0, 0, position->x);
    // Returns the id set by the test without adding an entry to the manager's dataInstances.
    return State().dataInstanceId;
}
void NavigationManager_RemoveData(NavigationManager*, int32_t id) {
    Record("NavigationManager_RemoveData", static_cast<uint32_t>(id));
}
void NavBuild_CollectSources(int32_t scopeValue, const void*, EngineObject* root, bool, int32_t, int32_t,
                             bool, const NavBuildMarkup*, uint64_t markupCount, bool, int32_t,
                             LabeledArray<NavBuildSource>* out) {
    Record("NavBuild_CollectSources", static_cast<uint32_t>(scopeValue), Ptr(root), markupCount);
    // Scope, root and markups do not select anything here: the output becomes exactly the sources
    // the test listed.
    const auto& sources = State().collectedSources;
    LabeledArray_AssignRange(*out, sources.data(), sources.data() + sources.size());
}
void NavBuild_ValidateSettings(NavBuildSettings* out, LabeledArray<ShortString>* messages,
                               const NavBuildSettings* settings, const float*) {
    // A null message list is allowed and is recorded as 0, so a test can see whether the caller
    // asked for messages. The settings pass through unchanged either way.
    Record("NavBuild_ValidateSettings", Ptr(messages));
    *out = *settings;
    if (messages == nullptr) return;
    for (const std::string& text : State().validationMessages) {
        ShortString* s = LabeledArray_EmplaceBack(*messages);
        // The string takes the array's label before any text is assigned, so its memory belongs to
        // the same label as the array's.
        ShortString_InitWithLabel(*s, messages->label);
        ShortString_Assign(*s, text.data(), text.size());
    }
}
void* NavBuilder_Create() {
    Record("NavBuilder_Create");
    // The builder is only a non-null token. The other builder functions ignore it, and
    // NavBuilder_Destroy has nothing to free.
    return &State();
}
void NavBuilder_AddSources(void*, const NavBuildSource*, int32_t count, const Vector3f*, const float*,
                           const float*) {
    Record("NavBuilder_AddSources", static_cast<uint32_t>(count));
}
void NavBuilder_Build(NavDataAsset* asset, void*, const NavBuildSettings* settings, const float*) {
    Record("NavBuilder_Build", Ptr(asset), static_cast<uint32_t>(settings->agentTypeId));
}
void NavBuilder_Finish(NavDataAsset* asset, void*, const float*) { Record("NavBuilder_Finish", Ptr(asset)); }
void NavBuilder_Destroy(void*) { Record("NavBuilder_Destroy"); }
void NavBuildQueue_Add(NavBuildQueue* queue, NavBuildOperation* operation) {
    Record("NavBuildQueue_Add", Ptr(operation));
    // The list stores the bare pointer: Navigation_Uninstall frees the list but not the operations
    // in it. With a null queue the call is only recorded.
    if (queue != nullptr) LabeledArray_PushBack(queue->operations, operation);
}
void NavBuildOperation_Cancel(NavBuildOperation* operation) {
    // The operation is not taken out of the queue and its own state is not changed.
    Record("NavBuildOperation_Cancel", Ptr(operation));
}
void* NavBuildOperation_Allocate(size_t bytes) {
    // Fails one time only: the flag clears itself, so the allocation after the failed one goes
    // through again.
    if (State().failNextOperationAllocation) {
        State().failNextOperationAllocation = false;
        return nullptr;
    }
    return AllocLabeled(LabelledAllocator_Instance(), bytes, 8, kNavBuildOperationLabel, 0, __FILE__,
                        __LINE__);
}
const NavBuildSettings* NavSettings_ProvideAgentType(NavigationSettings*) {
    // Static, so the returned address stays valid after the call. An agent type provided by a test
    // is used directly and must outlive its users.
    static NavBuildSettings fallback = kNavBuildDefaults;
    return State().providedAgentType ? State().providedAgentType : &fallback;
}
EngineObject* NavService_FindObject(int32_t a, int32_t b, int32_t c, int32_t d) {
    // Four 32-bit values go into three fields, with c in the upper half of the last and d in the
    // lower. Casting d to uint32_t stops its sign from spilling into c: c = 1 and d = -1 give
    // 8589934591.
    Record("NavService_FindObject", static_cast<uint32_t>(a), static_cast<uint32_t>(b),
           (uint64_t{static_cast<uint32_t>(c)} << 32) | static_cast<uint32_t>(d));
    return State().foundObject;
}

}  // namespace orrery
