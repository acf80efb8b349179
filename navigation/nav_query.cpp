/*
 * Manages script-owned query objects and answers questions about single polygons. Creation takes
 * the mesh pointer from its source and enters the query in the held-object record; destruction
 * undoes this and frees the node storage. The polygon functions check the query and the reference
 * as far as they need, pass the geometry to the navigation service or read tiles and link records
 * directly, and turn the result into a status, a truth value or plain output data.
 */
#include "navigation/nav_query.h"

#include <cstring>

#include "navigation/navigation_service.h"

namespace orrery {

// With equal costs of 1, no area is favoured over another.
const float kNavDefaultAreaCosts[kNavAreaCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Takes the pointer by reference so that the owner's copy becomes null. It releases only the
// object itself; arrays inside it must be freed first.
template <class Pointer>
void FreeLabeledObject(Pointer*& p, MemoryLabel label) {
    MemoryLabel_Release(p, label, __FILE__, __LINE__);
    p = nullptr;
}

void DestroyPool(NavNodePool*& pool) {
    if (pool == nullptr) return;
    // The three arrays are reached through the pool, so they go before it.
    LabeledArray_Free(pool->next);
    LabeledArray_Free(pool->first);
    LabeledArray_Free(pool->nodes);
    FreeLabeledObject(pool, kNavPoolLabel);
}

// The tile named by bits 20-47 of a non-zero reference, type bits unread.
const NavTile* TransformedTile(const NavQuery* query, PolygonRef ref) {
    if (query == nullptr || query->mesh == nullptr || ref == 0) return nullptr;
    const uint32_t tile = PolygonRef_Tile(ref);
    // The range check must come before the tile is indexed.
    if (tile >= query->mesh->tileCount) return nullptr;
    const NavTile& t = query->mesh->tiles[tile];
    // A differing salt means the reference was made for an earlier use of this tile slot. An
    // untransformed tile also gives null, which callers answer with the identity matrix.
    if (t.salt != PolygonRef_Salt(ref) || t.transformed == 0) return nullptr;
    return &t;
}

int32_t NonNegative(int32_t value) { return value < 0 ? 0 : value; }

}  // namespace

NavQueryFilter NavQueryFilter_Make(const float* costs, int32_t areaMask, int32_t agentTypeId) {
    NavQueryFilter filter;
    // Copies 32 floats, so a non-null costs must point to at least that many. The filter keeps no
    // pointer to the caller's array.
    std::memcpy(filter.areaCosts, costs ? costs : kNavDefaultAreaCosts, sizeof(filter.areaCosts));
    filter.areaMask = areaMask;
    filter.agentTypeId = agentTypeId;
    return filter;
}

// source is read straight away and must not be null; only the mesh pointer behind it is taken, not
// the source itself.
NavQuery* NavQuery_Create(NavMesh* const* source, uint32_t nodeCount) {
    void* memory = AllocLabeled(LabelledAllocator_Instance(), sizeof(NavQuery), 8, kNavQueryLabel, 0,
                                __FILE__, __LINE__);
    if (memory == nullptr) return nullptr;
    NavQuery* query = NavQuery_Construct(memory, *source, nodeCount);
    // Paired with HeldObject_Leave in NavQuery_Destroy.
    HeldObject_Enter(query);
    return query;
}

void NavQuery_Destroy(NavQuery* query) {
    if (query == nullptr) return;
    // Leaves the record while the query is still allocated, before its parts are freed.
    HeldObject_Leave(query);
    DestroyPool(query->nodePoolA);
    DestroyPool(query->nodePoolB);
    if (query->nodeQueue != nullptr) {
        // The heap holds pointers to nodes, so only the array is freed here, not the nodes.
        LabeledArray_Free(query->nodeQueue->heap);
        FreeLabeledObject(query->nodeQueue, kNavPoolLabel);
    }
    MemoryLabel_Release(query, kNavQueryLabel, __FILE__, __LINE__);
}

void NavWorld_GetMesh(NavMesh** out) {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr) {
        *out = nullptr;
        return;
    }
    // The mesh is created on first request; later calls return the one the manager holds.
    if (manager->navMesh == nullptr) NavigationManager_CreateMesh(manager);
    *out = manager->navMesh;
}

void NavMesh_AddDependency(NavMesh* mesh, const NavMeshDependency* record) {
    if (mesh == nullptr) return;
    LabeledArray_PushBack(mesh->dependencies, *record);
}

bool NavQuery_IsValidPolygon(const NavQuery* query, const PolygonRef* ref) {
    if (query == nullptr || query->mesh == nullptr) return false;
    return NavMesh_IsValidPolygon(query->mesh, *ref);
}

NavStatus NavQuery_GetClosestPoint(NavQuery* query, const PolygonRef* ref, const Vector3f* point,
                                   Vector3f* out) {
    // A reference that is not valid fails here, and out is left unwritten.
    if (!NavQuery_IsValidPolygon(query, ref)) return kNavFailure;
    return NavQuery_ClosestPointOnPolygon(query, *ref, point, out);
}

bool NavQuery_IsPointOnPolygon(NavQuery* query, const Vector3f* point, const PolygonRef* ref) {
    if (!NavQuery_IsValidPolygon(query, ref)) return false;
    Vector3f closest{};
    if (!NavStatus_Succeeded(NavQuery_ClosestPointOnPolygon(query, *ref, point, &closest))) return false;
    const float dx = closest.x - point->x, dy = closest.y - point->y, dz = closest.z - point->z;
    // The distance is squared, so the limit of 1e-6 means 0.001 units. A point 0.0005 away gives
    // 2.5e-7 and passes; one 0.002 away gives 4e-6 and does not. A NaN coordinate also answers
    // false.
    return kNavOnPolygonEpsilon >= dx * dx + dy * dy + dz * dz;
}

void NavQuery_MapLocation(NavQuery* query, const Vector3f* point, const Vector3f* extents,
                          int32_t agentTypeId, int32_t areaMask, NavLocation* out) {
    // Starts from zero and is copied out at the end, so a null query yields polygon 0 at the
    // origin.
    NavLocation result{};
    if (query != nullptr) {
        const NavQueryFilter filter = NavQueryFilter_Make(nullptr, areaMask, agentTypeId);
        NavQuery_FindNearestPolygon(query, point, extents, &filter, true, &result.polygon, &result.position);
    }
    *out = result;
}

// The references go to the service unchecked by this function; only a null query is stopped here.
bool NavQuery_PolygonPairPoints(NavQuery* query, const PolygonRef* refA, const PolygonRef* refB,
                                Vector3f* outA, Vector3f* outB) {
    if (query == nullptr) return false;
    return NavStatus_Succeeded(NavQuery_PairPointsService(query, *refA, *refB, outA, outB));
}

void NavQuery_GetTileToWorld(const NavQuery* query, const PolygonRef* ref, float* out16) {
    const NavTile* tile = TransformedTile(query, *ref);
    if (tile == nullptr) {
        std::memcpy(out16, kIdentity, sizeof(kIdentity));
        return;
    }
    // The rotation is written first and the translation then goes into elements 12 to 14; in the
    // other order the matrix conversion could overwrite it.
    Quaternion_ToMatrix(tile->rotation, out16);
    out16[12] = tile->origin.x;
    out16[13] = tile->origin.y;
    out16[14] = tile->origin.z;
    out16[15] = 1;
}

void NavQuery_GetWorldToTile(const NavQuery* query, const PolygonRef* ref, float* out16) {
    const NavTile* tile = TransformedTile(query, *ref);
    if (tile == nullptr) {
        std::memcpy(out16, kIdentity, sizeof(kIdentity));
        return;
    }
    // The opposite of the matrix from NavQuery_GetTileToWorld, with the same identity fallback, so
    // the two stay a matching pair.
    Matrix_InverseRigid(out16, &tile->origin, tile->rotation);
}

// Reports a polygon's vertices and neighbours, for surface polygons and links alike. Both counts
// are the full totals, even when the buffers hold fewer, so a caller can ask for the counts first
// and then size its buffers. The output buffers may be null, but the two count pointers may not.
NavStatus NavQuery_GetPolygonGeometry(const NavQuery* query, const PolygonRef* ref, int32_t maxVertices,
                                      int32_t maxNeighbours, Vector3f* outVertices, PolygonRef* outNeighbours,
                                      uint8_t* outEdgeCodes, int32_t* outVertexCount,
                                      int32_t* outNeighbourCount) {
    if (query == nullptr || query->mesh == nullptr) return kNavFailure;
    const NavMesh* mesh = query->mesh;
    // A script's negative maximum writes nothing.
    maxVertices = NonNegative(maxVertices);
    // Without this, a negative maximum would make n negative and slip past the buffer test below.
    maxNeighbours = NonNegative(maxNeighbours);
    const bool isLink = PolygonRef_Type(*ref) == kPolygonTypeLink;
    NavStatus status;
    int32_t n = 0;
    uint32_t linkIndex;
    if (isLink) {
        const NavLinkRecord* link = PolygonRef_ResolveLink(mesh, *ref);
        if (link == nullptr) return kNavFailure | kNavInvalidParam;
        *outVertexCount = 4;
        if (outVertices != nullptr) {
            n = maxVertices < 4 ? maxVertices : 4;
            const Vector3f wide[4] = {link->startLeft, link->startRight, link->endLeft, link->endRight};
            // A link without width repeats its start and end point, so it still reports four
            // vertices.
            const Vector3f thin[4] = {link->startPoint, link->startPoint, link->endPoint, link->endPoint};
            const Vector3f* points = link->width > 0 ? wide : thin;
            for (int32_t i = 0; i < n; ++i) outVertices[i] = points[i];
        }
        status = kNavSuccess;
        linkIndex = link->firstLink;
    } else {
        const NavTile* tile = nullptr;
        const NavPoly* poly = nullptr;
        status = NavMesh_GetTileAndPolygon(mesh, *ref, &tile, &poly);
        // The service's own failure bits are kept and the parameter bit is added; the counts are
        // not written.
        if (status & kNavFailure) return status | kNavInvalidParam;
        *outVertexCount = poly->vertexCount;
        if (outVertices != nullptr) {
            // Six vertices with a maximum of 4 write 4 and report a count of 6.
            n = maxVertices < poly->vertexCount ? maxVertices : poly->vertexCount;
            for (int32_t i = 0; i < n; ++i)
                outVertices[i] = NavTile_WorldCorner(*tile, *poly, static_cast<uint32_t>(i));
        }
        // The pointer difference is the polygon's index in its tile, which also indexes the tile's
        // list heads.
        linkIndex = tile->firstLink[poly - tile->polygons];
    }
    // n is 0 when no vertices were asked for, so a call for the counts alone is not marked as too
    // small.
    if (*outVertexCount > n && n > 0) status |= kNavBufferTooSmall;
    *outNeighbourCount = 0;
    const bool anyOutput = outNeighbours != nullptr || outEdgeCodes != nullptr;
    // Follows the chain of link indices to its end marker, going on after the buffers are full so
    // that the total is right.
    for (; linkIndex != kNavLinkEnd; linkIndex = mesh->links[linkIndex].next) {
        const NavLink& link = mesh->links[linkIndex];
        if (*outNeighbourCount < maxNeighbours) {
            // The edge code is doubled when either side is a link: edge 1 is reported as 2, but as
            // 1 between two surface polygons.
            const int factor = isLink || PolygonRef_Type(link.target) == kPolygonTypeLink ? 2 : 1;
            if (outNeighbours != nullptr) outNeighbours[*outNeighbourCount] = link.target;
            if (outEdgeCodes != nullptr)
                outEdgeCodes[*outNeighbourCount] = static_cast<uint8_t>(link.edge * factor);
        } else if (anyOutput) {
            // Neighbours that do not fit matter only if the caller gave a buffer for them.
            status |= kNavBufferTooSmall;
        }
        // Counts this neighbour whether or not it was written.
        ++*outNeighbourCount;
    }
    return status;
}

}  // namespace orrery
