// NavQuery: a script's own query object over the navigation mesh, with its
// search-node storage and the filter of its current path search; and the
// queries that look at single polygons (validity, closest points, nearest
// polygon, tile matrices, vertices and neighbours). The heavy geometry is the
// navigation service's; these validate, post-process and report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "navigation/nav_handles.h"

namespace orrery {

// Result word of the queries.
using NavStatus = uint32_t;
inline constexpr NavStatus kNavFailure = 0x80000000u;
inline constexpr NavStatus kNavSuccess = 0x40000000u;
inline constexpr NavStatus kNavBufferTooSmall = 0x10u;
inline constexpr NavStatus kNavInvalidParam = 0x08u;
inline constexpr bool NavStatus_Succeeded(NavStatus status) { return (status & kNavSuccess) != 0; }

inline constexpr int kNavAreaCount = 32;

struct NavQueryFilter {
    float areaCosts[kNavAreaCount];
    int32_t areaMask;
    int32_t agentTypeId;  // -1: any agent type
};
static_assert(sizeof(NavQueryFilter) == 136);

// The costs of filters that take none.
extern const float kNavDefaultAreaCosts[kNavAreaCount];
NavQueryFilter NavQueryFilter_Make(const float* costs, int32_t areaMask, int32_t agentTypeId);

// 24 bytes in script arrays: reference, position, 4 unused.
struct NavLocation {
    PolygonRef polygon;
    Vector3f position;
    uint32_t unused;
};
static_assert(sizeof(NavLocation) == 24);
static_assert(offsetof(NavLocation, position) == 8);

struct NavNode {
    PolygonRef polygon;
    uint32_t parent;
    uint32_t state;
    float cost;
    float total;
};

inline constexpr uint32_t kNavNodeEmptySlot = 0xFFFFFFFFu;

struct NavNodePool {
    int32_t maxNodes;
    int32_t hashSize;
    int32_t nodeCount;
    LabeledArray<NavNode> nodes;
    LabeledArray<uint32_t> first;
    LabeledArray<uint32_t> next;
};

struct NavNodeQueue {
    LabeledArray<NavNode*> heap;
};

// From NavQuery_Create to NavQuery_Destroy.
inline constexpr HeldKind kNavQueryHeld{"navigation query"};
struct NavQuery {
    static constexpr const HeldKind& kHeldByScripts = kNavQueryHeld;
    NavMesh* mesh;      // first word: a NavQuery* reads as a pointer to the mesh pointer
    void* searchState;  // the service's
    NavQueryFilter filter;
    NavNodePool* nodePoolA;
    NavNodePool* nodePoolB;
    NavNodeQueue* nodeQueue;
};
static_assert(offsetof(NavQuery, mesh) == 0);

inline constexpr MemoryLabel kNavQueryLabel = 84;
inline constexpr MemoryLabel kNavPoolLabel = 85;
// Squared distance within which a point counts as on its polygon.
inline constexpr float kNavOnPolygonEpsilon = 1e-6f;

// source: anything whose first word is the mesh pointer (a NavQuery, a NavMesh**).
NavQuery* NavQuery_Create(NavMesh* const* source, uint32_t nodeCount);
void NavQuery_Destroy(NavQuery* query);

void NavWorld_GetMesh(NavMesh** out);
void NavMesh_AddDependency(NavMesh* mesh, const NavMeshDependency* record);

bool NavQuery_IsValidPolygon(const NavQuery* query, const PolygonRef* ref);
NavStatus NavQuery_GetClosestPoint(NavQuery* query, const PolygonRef* ref, const Vector3f* point,
                                   Vector3f* out);
bool NavQuery_IsPointOnPolygon(NavQuery* query, const Vector3f* point, const PolygonRef* ref);
void NavQuery_MapLocation(NavQuery* query, const Vector3f* point, const Vector3f* extents,
                          int32_t agentTypeId, int32_t areaMask, NavLocation* out);
bool NavQuery_PolygonPairPoints(NavQuery* query, const PolygonRef* refA, const PolygonRef* refB,
                                Vector3f* outA, Vector3f* outB);
void NavQuery_GetTileToWorld(const NavQuery* query, const PolygonRef* ref, float* out16);
void NavQuery_GetWorldToTile(const NavQuery* query, const PolygonRef* ref, float* out16);
NavStatus NavQuery_GetPolygonGeometry(const NavQuery* query, const PolygonRef* ref, int32_t maxVertices,
                                      int32_t maxNeighbours, Vector3f* outVertices, PolygonRef* outNeighbours,
                                      uint8_t* outEdgeCodes, int32_t* outVertexCount,
                                      int32_t* outNeighbourCount);

// ---- Path search, surface moves, ray casts ------------------------------------

struct NavHit {
    Vector3f position;
    Vector3f normal;
    float distance;
    int32_t mask;  // area bits of the polygon hit
    int32_t hit;   // 1 when something was hit
};
static_assert(sizeof(NavHit) == 36);

struct NavRayInfo {
    float t;  // 0 at the start; >= 1: the target was reached
    Vector3f normal;
    float distance;
    uint32_t unused;
    PolygonRef endPolygon;
    PolygonRef hitPolygon;
};

// Position of a failed ray cast, on every axis.
inline constexpr float kNavNoPosition = -1.0e30f;
inline constexpr int kNavMoveVisitedCapacity = 16;

NavStatus NavQuery_BeginPathSearch(NavQuery* query, const NavLocation* start, const NavLocation* end,
                                   int32_t areaMask, const float* costs);
NavStatus NavQuery_PathSearchCallA(NavQuery* query, int32_t iterations, int32_t* done);
NavStatus NavQuery_PathSearchCallB(NavQuery* query);
int32_t NavQuery_GetPathResult(NavQuery* query, PolygonRef* buffer, int32_t capacity);
void NavQuery_MoveLocations(NavQuery* query, NavLocation* locations, const Vector3f* targets,
                            const int32_t* areaMasks, int32_t count);
void NavQuery_MoveLocationsSameMask(NavQuery* query, NavLocation* locations, const Vector3f* targets,
                                    int32_t count, int32_t areaMask);
void NavQuery_MoveLocation(NavQuery* query, const NavLocation* location, const Vector3f* target,
                           int32_t areaMask, NavLocation* out);
NavStatus NavQuery_Raycast(NavQuery* query, const NavLocation* start, const Vector3f* target,
                           int32_t areaMask, const float* costs, NavHit* out, PolygonRef* pathBuffer,
                           int32_t* pathCount, int32_t pathCapacity);

}  // namespace orrery
