/*
 * Turns compact handles into records of the navigation tables and carries out the link and data
 * instance operations on them. Each resolver compares the handle's index with its table's size
 * before it reads the record, then compares the generation or salt, so a handle kept after its
 * record was reused yields null or false. The link operations go from handle to slot, and from the
 * slot's polygon reference to the mesh or the link service. They share g_navigationManager, whose
 * slot table also holds the list of free slots.
 */
#include "navigation/nav_handles.h"

#include "navigation/nav_query.h"
#include "navigation/navigation_service.h"

namespace orrery {

NavigationManager* g_navigationManager = nullptr;

// Resolving the agent first proves that the slot is below slotCount, which is what makes indexing
// the parallel traversal array valid.
LinkTraversalRecord* AgentHandle_ResolveTraversal(const AgentCrowd* crowd, PackedComponentHandle handle) {
    if (AgentHandle_Resolve(crowd, handle) == nullptr || crowd->traversals == nullptr) return nullptr;
    return &crowd->traversals[AgentHandle_Slot(handle)];
}

// Writes out only on success. For example, 0x0003000000700004 splits into salt 3, tile 7, type 0
// and index 4. Zero is refused explicitly, since it would otherwise decode to polygon 0 of tile 0
// and match a tile whose salt is 0.
bool PolygonRef_ResolveGround(const NavMesh* mesh, PolygonRef ref, NavGroundPolygon* out) {
    if (mesh == nullptr || ref == 0 || PolygonRef_Type(ref) == kPolygonTypeLink) return false;
    const uint32_t tile = PolygonRef_Tile(ref);
    if (tile >= mesh->tileCount) return false;
    const NavTile& t = mesh->tiles[tile];
    // The header must be known to exist before polygonCount is read from it below.
    if (t.salt != PolygonRef_Salt(ref) || t.header == nullptr) return false;
    const uint32_t index = PolygonRef_Index(ref);
    if (index >= t.header->polygonCount) return false;
    *out = {&t, index};
    return true;
}

// The tile bits play no part for a link. A zero reference has type 0 and so is refused by the type
// test.
NavLinkRecord* PolygonRef_ResolveLink(const NavMesh* mesh, PolygonRef ref) {
    if (mesh == nullptr || PolygonRef_Type(ref) != kPolygonTypeLink) return nullptr;
    const uint32_t index = PolygonRef_Index(ref);
    if (index >= mesh->linkRecordCount) return nullptr;
    NavLinkRecord* record = &mesh->linkRecords[index];
    return record->salt == PolygonRef_Salt(ref) ? record : nullptr;
}

// The matrix is read by columns, so m[0], m[4] and m[8] produce x. With no rotation and origin
// (10, 0, 0), vertex (1, 2, 3) becomes (11, 2, 3). On an untransformed tile the origin is ignored.
Vector3f NavTile_WorldCorner(const NavTile& tile, const NavPoly& poly, uint32_t i) {
    Vector3f v = tile.vertices[poly.indices[i]];
    if (tile.transformed == 0) return v;
    float m[16];
    Quaternion_ToMatrix(tile.rotation, m);
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + tile.origin.x,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + tile.origin.y,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + tile.origin.z};
}

// Returns 0 for the zero reference and -1 for one that doesn't resolve. A link reference with a
// stale salt falls through to the ground lookup, which refuses type 1, so it also ends at -1.
int32_t NavQuery_GetPolygonAgentType(const NavQuery* query, const PolygonRef* ref) {
    if (query == nullptr || query->mesh == nullptr) return -1;
    if (*ref == 0) return 0;
    if (const NavLinkRecord* link = PolygonRef_ResolveLink(query->mesh, *ref)) return link->agentTypeId;
    NavGroundPolygon ground;
    if (PolygonRef_ResolveGround(query->mesh, *ref, &ground)) return ground.tile->header->agentTypeId;
    return -1;
}

// Only decodes bits and doesn't check that the polygon exists. The answer without a mesh equals
// kPolygonTypeLink, so a result of 1 alone doesn't prove a link.
int32_t NavQuery_GetPolygonType(const NavQuery* query, const PolygonRef* ref) {
    if (query == nullptr || query->mesh == nullptr) return 1;
    return static_cast<int32_t>(PolygonRef_Type(*ref));
}

namespace {

// Handle 0x00090003 names slot 3 at generation 9. The slot's counter is 32 bits wide but the
// handle carries 16, so only the low halves are compared.
LinkInstanceSlot* ResolveLinkSlot(LinkInstanceHandle handle) {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr || manager->linkSlots == nullptr) return nullptr;
    const uint32_t slot = handle & 0xFFFF;
    if (slot >= manager->linkSlotCount) return nullptr;
    LinkInstanceSlot* record = &manager->linkSlots[slot];
    return (record->generation & 0xFFFF) == (handle >> 16) ? record : nullptr;
}

}  // namespace

bool LinkInstance_IsValid(LinkInstanceHandle handle) { return ResolveLinkSlot(handle) != nullptr; }

uint32_t LinkInstance_GetOwnerId(LinkInstanceHandle handle) {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr || manager->navMesh == nullptr) return 0;
    const LinkInstanceSlot* slot = ResolveLinkSlot(handle);
    if (slot == nullptr) return 0;
    const NavLinkRecord* link = PolygonRef_ResolveLink(manager->navMesh, slot->link);
    return link != nullptr ? link->ownerInstanceId : 0;
}

bool LinkInstance_SetOwner(LinkInstanceHandle handle, const int32_t* ownerId) {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr || manager->navMesh == nullptr) return false;
    const LinkInstanceSlot* slot = ResolveLinkSlot(handle);
    if (slot == nullptr) return false;
    NavMesh_SetPolygonOwner(manager->navMesh, slot->link, ownerId);
    return true;
}

LinkInstanceHandle LinkInstance_Add(const void* description, int32_t agentTypeId, int32_t ownerId) {
    return NavLinks_Add(g_navigationManager, description, agentTypeId, ownerId);
}

void LinkInstance_Remove(LinkInstanceHandle handle) {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr || manager->navMesh == nullptr) return;
    LinkInstanceSlot* slot = ResolveLinkSlot(handle);
    if (slot == nullptr) return;
    // Must come before the slot is changed, because slot->link is still needed to name the
    // polygon.
    NavMesh_RemoveLinkPolygon(manager->navMesh, slot->link);
    // A removal never brings a slot back to generation 0.
    ++slot->generation;
    // From 0xFFFF the counter steps to 0x10000, whose low half is 0, so it restarts at 1.
    if ((slot->generation & 0xFFFF) == 0) slot->generation = 1;
    slot->link = 0;
    // Pushes the slot onto the front of the free list. With head 1, removing slot 3 leaves its
    // nextFree at 1 and the head at 3.
    slot->nextFree = manager->linkFreeHead;
    manager->linkFreeHead = static_cast<uint32_t>(slot - manager->linkSlots);
}

bool LinkInstance_IsOccupied(LinkInstanceHandle handle) {
    const LinkInstanceSlot* slot = ResolveLinkSlot(handle);
    // A resolved slot implies that the manager exists, so no separate test is needed.
    return slot != nullptr && NavLinks_IsOccupied(g_navigationManager, slot->link);
}

bool LinkInstance_HasArea(LinkInstanceHandle handle) {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr || manager->navMesh == nullptr) return false;
    const LinkInstanceSlot* slot = ResolveLinkSlot(handle);
    if (slot == nullptr || slot->link == 0) return false;
    return NavMesh_GetPolygonAreaMask(manager->navMesh, slot->link) != 0;
}

void LinkInstance_SetActivated(LinkInstanceHandle handle, bool activated) {
    const LinkInstanceSlot* slot = ResolveLinkSlot(handle);
    if (slot == nullptr || slot->link == 0) return;
    NavLinks_SetActivated(g_navigationManager, slot->link, activated);
}

bool DataInstance_IsValid(int32_t id) {
    NavigationManager* manager = g_navigationManager;
    return manager != nullptr && manager->dataInstances.find(id) != manager->dataInstances.end();
}

// An entry without an owner also gives 0; DataInstance_IsValid tells the two cases apart.
uint32_t DataInstance_GetOwnerId(int32_t id) {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr) return 0;
    auto it = manager->dataInstances.find(id);
    return it == manager->dataInstances.end() ? 0 : it->second.ownerInstanceId;
}

// Updates the entry and then every polygon the instance put into the mesh, so both report the same
// owner. An unknown id changes nothing.
bool DataInstance_SetOwner(int32_t id, const int32_t* ownerId) {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr) return false;
    auto it = manager->dataInstances.find(id);
    if (it == manager->dataInstances.end()) return false;
    it->second.ownerInstanceId = static_cast<uint32_t>(*ownerId);
    for (PolygonRef ref : it->second.polygonRefs) NavMesh_SetPolygonOwner(manager->navMesh, ref, ownerId);
    return true;
}

}  // namespace orrery
