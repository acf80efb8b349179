// Path search in steps, surface moves and ray casts of a NavQuery.
#include <cmath>
#include <cstring>
#include <limits>

#include "navigation/nav_query.h"
#include "navigation/nav_scene_queries.h"
#include "navigation/navigation_service.h"

namespace orrery {
namespace {

// Memory label under which every array of the move pool below is initialised.
constexpr MemoryLabel kTempLabel = 1;

// One pool per call, its storage from the per-thread temporary label.
struct ScopedMovePool {
    NavNodePool pool{};
    ScopedMovePool() {
        // These numbers repeat the array sizes set below: 64 nodes, 64 next entries and 32 first
        // entries. Change both sets together, since the pool is handed on as a plain struct that
        // carries its limits in these fields.
        pool.maxNodes = 64;
        pool.hashSize = 32;
        pool.nodeCount = 0;
        LabeledArray_Init(pool.nodes, kTempLabel);
        LabeledArray_Init(pool.first, kTempLabel);
        LabeledArray_Init(pool.next, kTempLabel);
        LabeledArray_Resize(pool.nodes, 64);
        LabeledArray_Resize(pool.first, 32);
        LabeledArray_Resize(pool.next, 64);
        // Every entry of both index arrays starts at the empty marker, in step with a nodeCount of
        // 0.
        for (uint32_t& slot : pool.first) slot = kNavNodeEmptySlot;
        for (uint32_t& slot : pool.next) slot = kNavNodeEmptySlot;
    }
    ~ScopedMovePool() {
        LabeledArray_Free(pool.next);
        LabeledArray_Free(pool.first);
        LabeledArray_Free(pool.nodes);
    }
};

// Moves one location in place. It changes only if the move succeeds and reports at least one
// visited polygon; otherwise it keeps its old polygon and position, and the caller gets no status.
void MoveOne(NavQuery* query, NavLocation* location, const Vector3f* target, int32_t areaMask,
             NavNodePool* pool) {
    const NavQueryFilter filter = NavQueryFilter_Make(nullptr, areaMask, -1);
    PolygonRef visited[kNavMoveVisitedCapacity];
    int32_t visitedCount = 0;
    Vector3f result{};
    const NavStatus status = NavQuery_MoveAlongSurface(query, location->polygon, &location->position, target,
                                                       &filter, &result, visited, &visitedCount, pool);
    if (!NavStatus_Succeeded(status) || visitedCount <= 0) return;
    // The count is cut to the buffer size so that the index visitedCount - 1 stays inside visited.
    if (visitedCount > kNavMoveVisitedCapacity) visitedCount = kNavMoveVisitedCapacity;
    location->polygon = visited[visitedCount - 1];
    // The polygon is assigned before this call because the projection target is read from it;
    // result is then put onto that polygon.
    NavQuery_ProjectToPolygon(query, &location->position, location->polygon, &result);
}

// The returned pointer is either the caller's array or scratch, so scratch must outlive every use
// of it. Without settings, scratch receives the default costs.
const float* CostsOrSettings(const float* costs, float* scratch) {
    return costs != nullptr ? costs : NavSettings_CopyAreaCosts(g_navigationSettings, scratch);
}

}  // namespace

// Starts a search that the calls below carry on. On a missing query or mesh it returns before the
// filter is written, so an earlier filter stays as it was.
NavStatus NavQuery_BeginPathSearch(NavQuery* query, const NavLocation* start, const NavLocation* end,
                                   int32_t areaMask, const float* costs) {
    float scratch[kNavAreaCount];
    const float* used = CostsOrSettings(costs, scratch);
    // A null query is answered like one without a mesh.
    if (query == nullptr || query->mesh == nullptr) return kNavFailure;
    // The filter is kept in the query, not in a local, so the address passed on stays valid after
    // this function returns.
    query->filter = NavQueryFilter_Make(used, areaMask, -1);
    return NavQuery_StartPathSearch(query, start->polygon, end->polygon, &start->position, &end->position,
                                    &query->filter);
}

NavStatus NavQuery_PathSearchCallA(NavQuery* query, int32_t iterations, int32_t* done) {
    return NavQuery_ContinuePathSearch(query, iterations, done);
}

NavStatus NavQuery_PathSearchCallB(NavQuery* query) { return NavQuery_FinishPathSearch(query); }

// The count starts at 0 and a negative capacity is passed on as 0, so a reader that writes nothing
// yields 0.
int32_t NavQuery_GetPathResult(NavQuery* query, PolygonRef* buffer, int32_t capacity) {
    if (query == nullptr) return 0;
    int32_t count = 0;
    NavQuery_ReadPathResult(query, buffer, &count, capacity < 0 ? 0 : capacity);
    return count;
}

// Entry i of locations, targets and areaMasks belong together, so each array needs count entries.
// A failed move leaves its own entry unchanged and the loop goes on with the next.
void NavQuery_MoveLocations(NavQuery* query, NavLocation* locations, const Vector3f* targets,
                            const int32_t* areaMasks, int32_t count) {
    if (query == nullptr) return;
    // Built after the null check and shared by all moves of the batch, so its arrays are allocated
    // once, not once per location.
    ScopedMovePool pool;
    for (int32_t i = 0; i < count; ++i) MoveOne(query, &locations[i], &targets[i], areaMasks[i], &pool.pool);
}

void NavQuery_MoveLocationsSameMask(NavQuery* query, NavLocation* locations, const Vector3f* targets,
                                    int32_t count, int32_t areaMask) {
    if (query == nullptr) return;
    ScopedMovePool pool;
    for (int32_t i = 0; i < count; ++i) MoveOne(query, &locations[i], &targets[i], areaMask, &pool.pool);
}

// Works on a copy, so location is left alone and may even be the same object as out. With a null
// query, out receives the input unchanged.
void NavQuery_MoveLocation(NavQuery* query, const NavLocation* location, const Vector3f* target,
                           int32_t areaMask, NavLocation* out) {
    NavLocation copy = *location;
    if (query != nullptr) {
        ScopedMovePool pool;
        MoveOne(query, &copy, target, areaMask, &pool.pool);
    }
    *out = copy;
}

// Fills every field of out that it uses on success and on failure alike, so the caller may read
// the record without looking at the status first.
NavStatus NavQuery_Raycast(NavQuery* query, const NavLocation* start, const Vector3f* target,
                           int32_t areaMask, const float* costs, NavHit* out, PolygonRef* pathBuffer,
                           int32_t* pathCount, int32_t pathCapacity) {
    float scratch[kNavAreaCount];
    const NavQueryFilter filter = NavQueryFilter_Make(CostsOrSettings(costs, scratch), areaMask, -1);
    NavStatus status;
    NavRayInfo info{};
    if (query == nullptr || query->mesh == nullptr) {
        status = kNavFailure;
    } else if ((NavMesh_GetPolygonAreaMask(query->mesh, start->polygon) & static_cast<uint32_t>(areaMask)) ==
               0) {
        status = kNavFailure | kNavInvalidParam;  // the start polygon may not be used
    } else {
        status = NavQuery_RaycastService(query, start->polygon, &start->position, target, &filter, &info,
                                         pathBuffer, pathCount, pathCapacity < 0 ? 0 : pathCapacity);
    }
    if (NavStatus_Succeeded(status)) {
        // The end point is interpolated from start to target: from x 0 to x 8 with t 0.25 it is 0
        // * 0.75 + 8 * 0.25 = 2.
        const float t = info.t;
        const Vector3f p{start->position.x * (1 - t) + target->x * t,
                         start->position.y * (1 - t) + target->y * t,
                         start->position.z * (1 - t) + target->z * t};
        NavQuery_ProjectToPolygon(query, &out->position, info.endPolygon, &p);
        out->normal = info.normal;
        out->distance = info.distance;
        // The mask comes from hitPolygon, while the position above was projected onto endPolygon;
        // the two can differ.
        out->mask = static_cast<int32_t>(NavMesh_GetPolygonAreaMask(query->mesh, info.hitPolygon));
        out->hit = t < 1 ? 1 : 0;
    } else {
        out->position = {kNavNoPosition, kNavNoPosition, kNavNoPosition};
        out->normal = {0, 0, 0};
        out->distance = std::numeric_limits<float>::infinity();
        out->mask = 0;
        out->hit = 0;
    }
    return status;
}

}  // namespace orrery
