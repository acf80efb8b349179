// Handles and shared records of the navigation module.
//
// Scripts and components name agents, mesh polygons, link instances and data
// instances by compact handles. Every accessor checks its handle against the
// table it indexes before it reads anything; a handle of the wrong kind, out
// of range or of another generation (or salt) is answered with the
// accessor's default and never reaches a record.
//
// The records are created and filled by the navigation engine service
// (navigation/navigation_service.h); this module reads them and writes only
// the few fields its operations name. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/identity/held_objects.h"

namespace orrery {

class EngineObject;

using PolygonRef = uint64_t;
using PackedComponentHandle = uint64_t;

// ---- Agents ------------------------------------------------------------------

struct AgentRecord {
    Vector3f surfacePosition;
    Vector3f pathTarget;
    LabeledArray<PolygonRef> corridor;
    int32_t pathStamp;           // 0 = none
    const uint32_t* pathSource;  // the current stamp pathStamp is compared with
    Vector3f firstCorner;
    int32_t cornerCount;
    Vector3f moveBase;
    Vector3f writableVector;
    Vector3f readVectorA;
    Vector3f readVectorB;
    Vector3f requestedTarget;
    uint8_t state;  // 2 = traversing a link
    uint8_t flags;  // kAgentFlagRequestPending, kAgentFlagStopped
    uint32_t generation;
};
inline constexpr uint8_t kAgentStateOnLink = 2;
inline constexpr uint8_t kAgentFlagRequestPending = 1u << 2;
inline constexpr uint8_t kAgentFlagStopped = 1u << 3;

struct LinkTraversalRecord {
    Vector3f linkStart;
    Vector3f linkEnd;
    PolygonRef linkRef;  // non-zero while a traversal is under way
};

struct AgentCrowd {
    uint32_t slotCount = 0;
    AgentRecord* slots = nullptr;
    LinkTraversalRecord* traversals = nullptr;  // entry i belongs to slot i
    float tuningScalarMirror = 0;
    int32_t tuningCountMirror = 0;
};

// Agent handle: kind bits 0-3 (1 = live agent), slot bits 4-35, generation
// bits 36-51.
inline constexpr uint64_t kAgentHandleKind = 1;
inline constexpr uint64_t AgentHandle_Make(uint32_t slot, uint16_t generation) {
    return kAgentHandleKind | (uint64_t{slot} << 4) | (uint64_t{generation} << 36);
}
inline constexpr uint32_t AgentHandle_Slot(uint64_t handle) { return static_cast<uint32_t>(handle >> 4); }

// The record the handle names, or null: handle non-zero, kind 1, slot below
// slotCount, generation equal - in that order, so nothing past the slot
// array is read. The slot is also the index of the traversal record. Inline:
// every navigation accessor runs it first.
inline AgentRecord* AgentHandle_Resolve(const AgentCrowd* crowd, PackedComponentHandle handle) {
    // A zero handle has kind 0, so the kind test covers it.
    if (crowd == nullptr || (handle & 0xF) != kAgentHandleKind) return nullptr;
    const uint32_t slot = AgentHandle_Slot(handle);
    if (slot >= crowd->slotCount) return nullptr;
    AgentRecord* record = &crowd->slots[slot];
    return record->generation == ((handle >> 36) & 0xFFFF) ? record : nullptr;
}
LinkTraversalRecord* AgentHandle_ResolveTraversal(const AgentCrowd* crowd, PackedComponentHandle handle);

// ---- Mesh --------------------------------------------------------------------

// PolygonRef: index bits 0-15, type bits 16-19 (1 = link record), tile bits
// 20-47, salt bits 48-63.
inline constexpr uint32_t kPolygonTypeLink = 1;
inline constexpr PolygonRef PolygonRef_Make(uint32_t salt, uint32_t tile, uint32_t type, uint32_t index) {
    return (uint64_t{salt & 0xFFFF} << 48) | (uint64_t{tile & 0x0FFFFFFF} << 20) |
           (uint64_t{type & 0xF} << 16) | (index & 0xFFFF);
}
inline constexpr uint32_t PolygonRef_Index(PolygonRef ref) { return static_cast<uint32_t>(ref & 0xFFFF); }
inline constexpr uint32_t PolygonRef_Type(PolygonRef ref) { return static_cast<uint32_t>((ref >> 16) & 0xF); }
inline constexpr uint32_t PolygonRef_Tile(PolygonRef ref) {
    return static_cast<uint32_t>((ref >> 20) & 0x0FFFFFFF);
}
inline constexpr uint32_t PolygonRef_Salt(PolygonRef ref) { return static_cast<uint32_t>(ref >> 48); }

inline constexpr uint32_t kNavLinkEnd = 0xFFFFFFFFu;

struct NavTileHeader {
    int32_t agentTypeId;
    uint32_t polygonCount;
};

inline constexpr int kNavPolyMaxVertices = 6;
struct NavPoly {
    uint16_t indices[kNavPolyMaxVertices];
    uint8_t vertexCount;
};

struct NavLink {
    PolygonRef target;
    uint32_t next;  // kNavLinkEnd ends the list
    uint8_t edge;
    uint8_t unused[3];
};
static_assert(sizeof(NavLink) == 16);

struct NavTile {
    uint32_t salt;
    const NavTileHeader* header;  // null: the tile holds no data
    const uint32_t* firstLink;    // per polygon
    const NavPoly* polygons;
    const Vector3f* vertices;
    float rotation[4];  // quaternion (x, y, z, w)
    Vector3f origin;
    uint32_t transformed;  // non-zero: vertices are tile-local
};

struct NavLinkRecord {
    int32_t agentTypeId;
    Vector3f startPoint;
    Vector3f startLeft, startRight;
    Vector3f endPoint;
    Vector3f endLeft, endRight;
    float width;  // > 0: a wide link
    uint32_t activated;
    uint16_t linkKind;
    uint32_t ownerInstanceId;
    uint32_t firstLink;
    uint32_t salt;
};

struct NavMeshDependency {
    uint64_t words[2];
};
static_assert(sizeof(NavMeshDependency) == 16);

// Scripts hold the mesh by address; it is entered while it lives.
inline constexpr HeldKind kNavMeshHeld{"navigation mesh"};
struct NavMesh {
    static constexpr const HeldKind& kHeldByScripts = kNavMeshHeld;
    NavMesh() { HeldObject_Enter(this); }
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;
    ~NavMesh() { HeldObject_Leave(this); }
    uint32_t tileCount = 0;
    const NavTile* tiles = nullptr;
    const NavLink* links = nullptr;
    uint32_t linkRecordCount = 0;
    NavLinkRecord* linkRecords = nullptr;
    LabeledArray<NavMeshDependency> dependencies;
};

// (tile, polygon index) of a ground polygon: ref non-zero, type not 1, tile
// below tileCount, salt equal, header present, index below polygonCount.
struct NavGroundPolygon {
    const NavTile* tile;
    uint32_t index;
};
bool PolygonRef_ResolveGround(const NavMesh* mesh, PolygonRef ref, NavGroundPolygon* out);
// The link record of a type-1 ref: index below linkRecordCount, salt equal.
NavLinkRecord* PolygonRef_ResolveLink(const NavMesh* mesh, PolygonRef ref);

// Corner i of a ground polygon in world space (R * v + origin on a
// transformed tile). Callers check i < vertexCount.
Vector3f NavTile_WorldCorner(const NavTile& tile, const NavPoly& poly, uint32_t i);

// ---- Link and data instances ---------------------------------------------------

struct LinkInstanceSlot {
    uint32_t generation;
    uint32_t nextFree;
    PolygonRef link;
};
static_assert(sizeof(LinkInstanceSlot) == 16);

// {slot bits 0-15, generation bits 16-31}.
using LinkInstanceHandle = uint32_t;
inline constexpr LinkInstanceHandle LinkInstanceHandle_Make(uint32_t slot, uint32_t generation) {
    return (slot & 0xFFFF) | ((generation & 0xFFFF) << 16);
}

struct DataInstanceEntry {
    LabeledArray<PolygonRef> polygonRefs;  // tiles and links the instance put into the mesh
    uint32_t ownerInstanceId = 0;
};

struct NavBuildOperation;
// Pending asynchronous builds, in queue order.
struct NavBuildQueue {
    LabeledArray<NavBuildOperation*> operations;
};

struct NavigationManager {
    float tuningScalar = 0;
    int32_t tuningCount = 0;
    uint32_t linkFreeHead = 0;
    uint32_t linkSlotCount = 0;
    LinkInstanceSlot* linkSlots = nullptr;
    AgentCrowd* crowd = nullptr;
    void* auxiliary = nullptr;
    NavBuildQueue* buildQueue = nullptr;
    NavMesh* navMesh = nullptr;
    std::unordered_map<int32_t, DataInstanceEntry> dataInstances;
};

// The one navigation manager; set before any binding runs (null: none).
extern NavigationManager* g_navigationManager;

// ---- Queries on references -------------------------------------------------------

struct NavQuery;
int32_t NavQuery_GetPolygonAgentType(const NavQuery* query, const PolygonRef* ref);
int32_t NavQuery_GetPolygonType(const NavQuery* query, const PolygonRef* ref);

bool LinkInstance_IsValid(LinkInstanceHandle handle);
// The instance id of the owner of the link (0 when none or invalid).
uint32_t LinkInstance_GetOwnerId(LinkInstanceHandle handle);
bool LinkInstance_SetOwner(LinkInstanceHandle handle, const int32_t* ownerId);
// Forwards to the link service; the arguments are the binding's.
LinkInstanceHandle LinkInstance_Add(const void* description, int32_t agentTypeId, int32_t ownerId);
void LinkInstance_Remove(LinkInstanceHandle handle);
bool LinkInstance_IsOccupied(LinkInstanceHandle handle);
bool LinkInstance_HasArea(LinkInstanceHandle handle);
void LinkInstance_SetActivated(LinkInstanceHandle handle, bool activated);

bool DataInstance_IsValid(int32_t id);
uint32_t DataInstance_GetOwnerId(int32_t id);
bool DataInstance_SetOwner(int32_t id, const int32_t* ownerId);

}  // namespace orrery
